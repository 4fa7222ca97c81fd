// The dialogs' places on a real X server, read back with xwininfo and xprop
// rather than from Qt, which only knows what it asked for. Run by
// tests/e2e/dialog_centring.sh under Xvfb, with and without a window manager,
// one row per process: a window's first showing in a program is the one whose
// frame nobody knows yet.
#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "dialogs/MeldForm.h"
#include "support/PrintDialogFakes.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

using namespace markora;

namespace {

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window as the X server has it: the client area, and the frame around it
// that the window manager announces (none without one).
struct Placement {
    bool viewable = false;
    QRect client;
    QMargins frame;
    QRect outer() const { return client.marginsAdded(frame); }
};

Placement Where(const QWidget& w) {
    const QString id = QString::number(w.winId());
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto number = [&info](const char* label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    Placement p;
    p.viewable = info.contains(QStringLiteral("IsViewable"));
    p.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                     number("Width"), number("Height"));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString extents = Run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const auto m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (m.hasMatch())
        p.frame = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
    return p;
}

QString Describe(const Placement& p) {
    const QRect o = p.outer();
    return QStringLiteral("client %1,%2 %3x%4, frame %5,%6 %7x%8")
        .arg(p.client.x())
        .arg(p.client.y())
        .arg(p.client.width())
        .arg(p.client.height())
        .arg(o.x())
        .arg(o.y())
        .arg(o.width())
        .arg(o.height());
}

// The frame's centre on the screen's centre, within 2 pixels on each axis;
// doubled so that odd sizes need no halves.
bool Centred(const Placement& p, const QRect& screen) {
    const QRect o = p.outer();
    return p.viewable && std::abs(2 * o.x() + o.width() - (2 * screen.x() + screen.width())) <= 4 &&
           std::abs(2 * o.y() + o.height() - (2 * screen.y() + screen.height())) <= 4;
}

// One dialog of each kind with what it needs to show, and how it is shown and
// hidden: the message window shows through its one operation.
struct Dialog {
    std::unique_ptr<QWidget> widget;
    std::function<void()> show;
};

Dialog Make(const QString& which) {
    Dialog d;
    if (which == QLatin1String("printDialog")) {
        d.widget = std::make_unique<TDruckForm>(
            std::make_unique<NoPrinter>(), std::make_unique<NoWait>(),
            std::make_unique<NoMessages>(), [] { return QImage(1280, 800, QImage::Format_RGB32); });
    } else if (which == QLatin1String("settingsDialog")) {
        d.widget = std::make_unique<TEinstellungenForm>();
    } else if (which == QLatin1String("infoBox")) {
        d.widget = std::make_unique<TInfoBox>();
    } else if (which == QLatin1String("messageWindow")) {
        auto meld = std::make_unique<TMeldForm>();
        TMeldForm* form = meld.get();
        d.show = [form] {
            form->ShowMessageText(QStringLiteral("Printing is beeing prepared.||Please wait."));
        };
        d.widget = std::move(meld);
    }
    if (!d.show) {
        QWidget* w = d.widget.get();
        d.show = [w] { w->show(); };
    }
    return d;
}

} // namespace

class DialogCentringTest : public QObject {
    Q_OBJECT
  private slots:
    void firstAndSecondShowingCentredAlike_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("printDialog") << QStringLiteral("printDialog");
        QTest::newRow("settingsDialog") << QStringLiteral("settingsDialog");
        QTest::newRow("infoBox") << QStringLiteral("infoBox");
        QTest::newRow("messageWindow") << QStringLiteral("messageWindow");
    }

    void firstAndSecondShowingCentredAlike() {
        QFETCH(QString, which);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Dialog d = Make(which);
        QVERIFY(d.widget);

        Placement shown[2];
        for (Placement& p : shown) {
            d.show();
            // The window manager frames and places the window after it is mapped:
            // wait until it has settled centred, or report where it stayed.
            QTRY_VERIFY2_WITH_TIMEOUT(Centred(p = Where(*d.widget), screen),
                                      qPrintable(Describe(p)), 10000);
            d.widget->hide();
            QTRY_VERIFY_WITH_TIMEOUT(!Where(*d.widget).viewable, 10000);
        }
        const QPoint apart = shown[1].client.topLeft() - shown[0].client.topLeft();
        QVERIFY2(std::abs(apart.x()) <= 2 && std::abs(apart.y()) <= 2,
                 qPrintable(Describe(shown[0]) + QStringLiteral(" then ") + Describe(shown[1])));
    }
};

QTEST_MAIN(DialogCentringTest)
#include "DialogCentringTest.moc"
