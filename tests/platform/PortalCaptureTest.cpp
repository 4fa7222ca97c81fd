#include "platform/PortalCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace markora;

namespace {

constexpr int kWidth = 64, kHeight = 40;

ScreenMetrics Screen() {
    ScreenMetrics m;
    m.Width = m.LogicalWidth = kWidth;
    m.Height = m.LogicalHeight = kHeight;
    return m;
}

// Every pixel tells its place, and none is black.
QImage Numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(40 + x * 3, 40 + y * 5, 200));
    return img;
}

// A private bus with no activatable services, so the real portal installed on
// the machine can never answer in the fake's place.
class PrivateBus {
  public:
    bool Start(const QString& dir) {
        const QString config = dir + QStringLiteral("/bus.conf");
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" +
            dir.toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n");
        f.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return false;
        while (!daemon_.canReadLine())
            if (!daemon_.waitForReadyRead(10000)) return false;
        Address = QString::fromUtf8(daemon_.readLine()).trimmed();
        return !Address.isEmpty();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    QString Address;

  private:
    QProcess daemon_;
};

class PortalCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(PictureDir()));
        ASSERT_TRUE(bus_.Start(dir_.path())) << "dbus-daemon did not start";
        ASSERT_TRUE(Numbered(kWidth, kHeight).save(dir_.path() + QStringLiteral("/screen.png")));
        static int n = 0;
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            bus_.Address, QStringLiteral("markora_test_%1").arg(++n)));
        ASSERT_TRUE(connection_->isConnected());
    }
    void TearDown() override {
        if (portal_.state() != QProcess::NotRunning) {
            portal_.kill();
            portal_.waitForFinished(2000);
        }
        if (connection_) QDBusConnection::disconnectFromBus(connection_->name());
    }

    QString PictureDir() const { return dir_.path() + QStringLiteral("/pictures"); }
    QString LogPath() const { return dir_.path() + QStringLiteral("/calls.log"); }

    void StartPortal(const char* mode, const QString& picture = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address);
        env.insert(QStringLiteral("TMPDIR"), PictureDir()); // where the fake writes its files
        portal_.setProcessEnvironment(env);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // the system interpreter: it has the D-Bus bindings
        portal_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(FAKE_PORTAL), QString::fromLatin1(mode),
                       picture.isEmpty() ? dir_.path() + QStringLiteral("/screen.png") : picture,
                       LogPath()});
        ASSERT_TRUE(portal_.waitForStarted(5000));
        while (!portal_.canReadLine())
            ASSERT_TRUE(portal_.waitForReadyRead(15000)) << "fake portal did not start";
        ASSERT_EQ(portal_.readLine().trimmed(), QByteArray("ready"));
    }

    QList<QJsonObject> Calls() const {
        QList<QJsonObject> calls;
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly)) return calls;
        while (!f.atEnd())
            calls << QJsonDocument::fromJson(f.readLine()).object();
        return calls;
    }

    QStringList LeftoverFiles() const { return QDir(PictureDir()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    PrivateBus bus_;
    QProcess portal_;
    std::unique_ptr<QDBusConnection> connection_;
};

TEST_F(PortalCaptureTest, goodAnswerGivesTheScreenAndRemovesTheFile) {
    for (const char* mode : {"good", "early"}) {
        SCOPED_TRACE(mode);
        StartPortal(mode);
        PortalScreenCapture capture(*connection_, 5000);
        QString error;
        ASSERT_TRUE(capture.Grab(Screen(), error)) << error.toStdString();
        TBitmap picture;
        capture.CopyTo(picture);
        ASSERT_EQ(picture.Width(), kWidth);
        ASSERT_EQ(picture.Height(), kHeight);
        const QImage expected = Numbered(kWidth, kHeight);
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 9)
                ASSERT_EQ(picture.PixelAt(x, y) & 0xffffff, expected.pixel(x, y) & 0xffffff)
                    << x << "," << y;
        EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
        portal_.kill();
        portal_.waitForFinished(2000);
    }
}

TEST_F(PortalCaptureTest, asksWithoutInteractionAndAUniqueTokenEachTime) {
    StartPortal("good");
    PortalScreenCapture capture(*connection_, 5000);
    QString error;
    ASSERT_TRUE(capture.Grab(Screen(), error)) << error.toStdString();
    ASSERT_TRUE(capture.Grab(Screen(), error)) << error.toStdString();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2);
    for (const auto& call : calls) {
        EXPECT_FALSE(call.value(QStringLiteral("interactive")).toBool(true));
        EXPECT_FALSE(call.value(QStringLiteral("handle_token")).toString().isEmpty());
    }
    EXPECT_NE(calls[0].value(QStringLiteral("handle_token")),
              calls[1].value(QStringLiteral("handle_token")));
    EXPECT_TRUE(LeftoverFiles().isEmpty());
}

struct FailureCase {
    const char* Name;
    const char* Mode; // nullptr: no portal on the bus at all
    const char* ErrorPart;
};

const FailureCase kFailures[] = {
    {"cancelled", "cancelled", "abgebrochen"},
    {"failed", "failed", "nicht aufnehmen"},
    {"answerWithoutUri", "nouri", "kein Bild"},
    {"uriToMissingFile", "missingfile", "nicht vorhanden"},
    {"neverAnswers", "silent", "nicht innerhalb"},
    {"noScreenshotInterface", "nointerface", "xdg-desktop-portal"},
    {"noPortal", nullptr, "xdg-desktop-portal"},
};

class PortalFailureTest : public PortalCaptureTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PortalFailureTest, givesAClearErrorAndNoPicture) {
    const FailureCase& c = GetParam();
    if (c.Mode) StartPortal(c.Mode);
    // a short timeout keeps the silent portal's case quick
    PortalScreenCapture capture(*connection_, 400);
    QString error;
    EXPECT_FALSE(capture.Grab(Screen(), error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.ErrorPart))) << error.toStdString();
    // The earlier picture stays as it was: nothing black, nothing half-made.
    TBitmap earlier;
    earlier.SetSize(3, 2);
    earlier.Fill(0xff123456u);
    capture.CopyTo(earlier);
    EXPECT_EQ(earlier.Width(), 3);
    EXPECT_EQ(earlier.PixelAt(1, 1), 0xff123456u);
    EXPECT_TRUE(LeftoverFiles().isEmpty());
    if (QByteArray(c.Mode ? c.Mode : "") == "silent") {
        // the request is withdrawn, so no file is written after we gave up
        // The fake logs the Close when its interpreter gets to it: on a loaded
        // machine that can take seconds, so wait on the log, not a fixed time.
        bool closed = false;
        for (QDeadlineTimer deadline(15000); !closed && !deadline.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (const auto& call : Calls())
                closed |= call.value(QStringLiteral("closed")).toBool();
        }
        EXPECT_TRUE(closed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PortalCaptureTest, pictureOfAnotherShapeIsRefusedAndRemoved) {
    const QString odd = dir_.path() + QStringLiteral("/odd.png");
    ASSERT_TRUE(Numbered(50, 50).save(odd));
    StartPortal("good", odd);
    PortalScreenCapture capture(*connection_, 5000);
    QString error;
    EXPECT_FALSE(capture.Grab(Screen(), error));
    EXPECT_TRUE(error.contains(QStringLiteral("passt nicht"))) << error.toStdString();
    EXPECT_TRUE(LeftoverFiles().isEmpty());
}

TEST_F(PortalCaptureTest, pictureAtDoubleScaleIsMappedToTheScreen) {
    const QString big = dir_.path() + QStringLiteral("/big.png");
    ASSERT_TRUE(Numbered(2 * kWidth, 2 * kHeight).save(big));
    StartPortal("good", big);
    PortalScreenCapture capture(*connection_, 5000);
    QString error;
    ASSERT_TRUE(capture.Grab(Screen(), error)) << error.toStdString();
    TBitmap picture;
    capture.CopyTo(picture);
    EXPECT_EQ(picture.Width(), kWidth);
    EXPECT_EQ(picture.Height(), kHeight);
}

} // namespace

// QtDBus delivers its replies and signals through an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
