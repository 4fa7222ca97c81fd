#include "platform/PortalCapture.h"

#include "platform/DesktopPicture.h"
#include "platform/PortalPicture.h"
#include "platform/Session.h"
#include "platform/X11Capture.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace markora {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString NoPortalText() {
    return QStringLiteral(
        "Der Bildschirminhalt konnte nicht gelesen werden: Unter Wayland liest das "
        "Programm den Bildschirm über den Desktop-Dienst für Bildschirmfotos "
        "(xdg-desktop-portal), und dieser ist nicht verfügbar.");
}

// A token no other request of this process or of another run used: the portal
// derives the request's object path from it.
QString NewHandleToken() {
    static quint32 counter = 0;
    return QStringLiteral("markora_%1_%2")
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The portal's unique name on the bus now: only it may answer the request, so
// that another client's Response, naming some file of the user's, is never
// taken for the portal's. A portal that is not running yet is started through
// the bus's activation, as the call itself would start it.
QString PortalOwner(const QDBusConnection& bus, int timeoutMs, QString& failure) {
    const auto askBus = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, timeoutMs);
    };
    QDBusMessage owner = askBus(QStringLiteral("GetNameOwner"), {kPortalService});
    if (owner.type() != QDBusMessage::ReplyMessage) {
        const QDBusMessage started =
            askBus(QStringLiteral("StartServiceByName"), {kPortalService, QVariant(uint(0))});
        if (started.type() != QDBusMessage::ReplyMessage) {
            failure = started.errorMessage();
            return {};
        }
        owner = askBus(QStringLiteral("GetNameOwner"), {kPortalService});
    }
    const QString name = owner.type() == QDBusMessage::ReplyMessage
                             ? owner.arguments().value(0).toString()
                             : QString();
    if (name.isEmpty()) failure = owner.errorMessage();
    return name;
}

// GNOME asks once whether programs may take screenshots and keeps the answer in
// the permission store, for every unsandboxed program at once (app id ""). After
// a Deny each request ends with code 2, the code of any other failure, without
// asking again: only the stored answer tells the two apart. The store is not
// started for this: where it is not running, it refused nothing.
bool ScreenshotsRefusedByDesktop(const QDBusConnection& bus, int timeoutMs) {
    QDBusMessage lookup = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), QStringLiteral("Lookup"));
    lookup << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    lookup.setAutoStartService(false);
    const QDBusMessage reply = bus.call(lookup, QDBus::Block, std::min(timeoutMs, 5000));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const auto answers = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().at(0));
    return answers.value(QString()).contains(QStringLiteral("no"));
}

QString RefusedByDesktopText() {
    return QStringLiteral(
        "Der Desktop hat das Bildschirmfoto verweigert: Seine Frage, ob Anwendungen "
        "Bildschirmfotos aufnehmen dürfen, wurde abgelehnt, und er merkt sich diese Antwort. "
        "Der Bildschirm wurde nicht eingefroren.\n\n"
        "Um es später zu erlauben, diesen Befehl in einem Terminal ausführen und dann "
        "erneut Start wählen:\n"
        "gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
        "--object-path /org/freedesktop/impl/portal/PermissionStore --method "
        "org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true "
        "screenshot \"\" \"['yes']\"");
}

} // namespace

// Receives the request's Response signal; QtDBus connects signals only to slots.
class PortalResponseReceiver : public QObject {
    Q_OBJECT
  public:
    bool Answered = false;
    uint Code = 2;
    QVariantMap Results;
  signals:
    void Done();
  public slots:
    void Response(uint code, const QVariantMap& results) {
        if (Answered) return;
        Answered = true;
        Code = code;
        Results = results;
        emit Done();
    }
};

PortalAnswer RequestPortalScreenshot(const QDBusConnection& constBus, const QString& parentWindow,
                                     int timeoutMs) {
    PortalAnswer answer;
    QDBusConnection bus = constBus;
    if (!bus.isConnected()) {
        answer.Error = NoPortalText();
        return answer;
    }
    QString ownerFailure;
    const QString portal = PortalOwner(bus, timeoutMs, ownerFailure);
    if (portal.isEmpty()) {
        answer.Error = NoPortalText() + QStringLiteral("\n(") + ownerFailure + QLatin1Char(')');
        return answer;
    }
    const QString token = NewHandleToken();
    // The request's path is known before the call: subscribing first catches an
    // answer that arrives before the call itself returns.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath =
        kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    PortalResponseReceiver receiver;
    QEventLoop loop;
    QObject::connect(&receiver, &PortalResponseReceiver::Done, &loop, &QEventLoop::quit);
    const auto subscribe = [&](const QString& path) {
        return bus.connect(portal, path, kRequestInterface, QStringLiteral("Response"), &receiver,
                           SLOT(Response(uint, QVariantMap)));
    };
    if (!subscribe(requestPath)) {
        answer.Error = NoPortalText();
        return answer;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << parentWindow << options;

    QString callError;
    QString extraPath;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            callError = reply.error().message();
            loop.quit();
            return;
        }
        // Portals older than the predicted path answer on the path they return.
        const QString path = reply.value().path();
        if (path != requestPath && !receiver.Answered && subscribe(path)) extraPath = path;
    });
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(timeoutMs);
    // Timers and the bus run, the user's clicks and keys wait: no second Start
    // and no drawing can begin while the screen is being read.
    if (!receiver.Answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const auto unsubscribe = [&](const QString& path) {
        bus.disconnect(portal, path, kRequestInterface, QStringLiteral("Response"), &receiver,
                       SLOT(Response(uint, QVariantMap)));
    };
    unsubscribe(requestPath);
    if (!extraPath.isEmpty()) unsubscribe(extraPath);

    if (receiver.Answered) {
        if (receiver.Code == 0) {
            answer.Uri = receiver.Results.value(QStringLiteral("uri")).toString();
            answer.Ok = !answer.Uri.isEmpty();
            if (!answer.Ok)
                answer.Error = QStringLiteral(
                    "Der Desktop-Dienst für Bildschirmfotos hat kein Bild geliefert.");
        } else if (ScreenshotsRefusedByDesktop(bus, timeoutMs)) {
            answer.Error = RefusedByDesktopText();
        } else if (receiver.Code == 1) {
            answer.Error =
                QStringLiteral("Das Bildschirmfoto wurde abgelehnt oder abgebrochen; der "
                               "Bildschirm wurde nicht eingefroren.");
        } else {
            answer.Error =
                QStringLiteral("Der Desktop-Dienst für Bildschirmfotos konnte den Bildschirm "
                               "nicht aufnehmen.");
        }
        return answer;
    }
    if (!callError.isEmpty()) {
        answer.Error = NoPortalText() + QStringLiteral("\n(") + callError + QLatin1Char(')');
        return answer;
    }
    if (timedOut) {
        // Withdraw the request, so that no picture file is written after we gave up.
        bus.call(QDBusMessage::createMethodCall(kPortalService,
                                                extraPath.isEmpty() ? requestPath : extraPath,
                                                kRequestInterface, QStringLiteral("Close")),
                 QDBus::NoBlock);
        answer.Error =
            QStringLiteral("Der Desktop-Dienst für Bildschirmfotos hat nicht innerhalb von %1 s "
                           "geantwortet.")
                .arg(timeoutMs / 1000.0, 0, 'g', 3);
        return answer;
    }
    answer.Error = NoPortalText();
    return answer;
}

QImage TakePortalPicture(const QString& uri, QString& error) {
    return TakePortalPicture(uri, PortalPictureByteLimit(DesktopDeviceSize(PrimaryScreenMetrics())),
                             error);
}

QRect DesktopLogicalRect(const ScreenMetrics& screen) {
    QRect box(screen.LogicalLeft, screen.LogicalTop, screen.LogicalWidth, screen.LogicalHeight);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : QGuiApplication::screens())
            box |= s->geometry();
    return box;
}

QSize DesktopDeviceSize(const ScreenMetrics& screen) {
    double ratio = screen.DevicePixelRatio;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : QGuiApplication::screens())
            ratio = std::max(ratio, s->devicePixelRatio());
    const QRect desktop = DesktopLogicalRect(screen);
    return {int(std::ceil(desktop.width() * ratio)), int(std::ceil(desktop.height() * ratio))};
}

PortalScreenCapture::PortalScreenCapture(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

QString PortalScreenCapture::ParentWindowHandle() const {
    // Only an X11 window has a handle that can be named here; under Qt's wayland
    // platform the request goes without a parent.
    if (!parent_ || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:%1").arg(quintptr(parent_->winId()), 0, 16);
}

bool PortalScreenCapture::Grab(const ScreenMetrics& screen, QString& error) {
    shot_ = QImage();
    const PortalAnswer answer = RequestPortalScreenshot(bus_, ParentWindowHandle(), timeoutMs_);
    if (!answer.Ok) {
        error = answer.Error;
        return false;
    }
    const QImage desktop = TakePortalPicture(
        answer.Uri, PortalPictureByteLimit(DesktopDeviceSize(screen)), error, &kept_);
    if (desktop.isNull()) return false;
    const DesktopPictureMapping mapping =
        MapDesktopPicture(desktop.size(), DesktopLogicalRect(screen), screen);
    shot_ = ExtractScreen(desktop, mapping);
    if (shot_.isNull()) {
        error = QStringLiteral("Das Bildschirmfoto (%1 x %2 Pixel) passt nicht zum Bildschirm "
                               "(%3 x %4 Pixel).")
                    .arg(desktop.width())
                    .arg(desktop.height())
                    .arg(screen.Width)
                    .arg(screen.Height);
        return false;
    }
    return true;
}

void PortalScreenCapture::CopyTo(TBitmap& target) {
    CopyImageToBitmap(shot_, target);
    shot_ = QImage();
}

// The portal in a Wayland session, the X server's shared memory with Qt's grab
// as fallback elsewhere.
std::unique_ptr<IScreenCapture> MakeSessionCapture() {
    if (IsWaylandSession(ReadSessionEnvironment())) return std::make_unique<PortalScreenCapture>();
    return MakeX11ShmCapture(MakeQtScreenCapture());
}

} // namespace markora

#include "PortalCapture.moc"
