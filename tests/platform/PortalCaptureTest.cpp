#include "platform/PortalCapture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

    void StartPortal(const char* mode, const QString& picture = {}, const QString& spoofUri = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.Address);
        env.insert(QStringLiteral("TMPDIR"), PictureDir()); // where the fake writes its files
        portal_.setProcessEnvironment(env);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // the system interpreter: it has the D-Bus bindings
        portal_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(FAKE_PORTAL), QString::fromLatin1(mode),
                       picture.isEmpty() ? dir_.path() + QStringLiteral("/screen.png") : picture,
                       LogPath(), spoofUri});
        ASSERT_TRUE(portal_.waitForStarted(5000));
        while (!portal_.canReadLine())
            ASSERT_TRUE(portal_.waitForReadyRead(15000)) << "fake portal did not start";
        ASSERT_EQ(portal_.readLine().trimmed(), QByteArray("ready"));
    }

    // The fake's log lines that hold key: "handle_token" for the calls,
    // "answered_on" for its answers, "closed" for withdrawn requests.
    QList<QJsonObject> Logged(const char* key) const {
        QList<QJsonObject> entries;
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly)) return entries;
        while (!f.atEnd()) {
            const QJsonObject entry = QJsonDocument::fromJson(f.readLine()).object();
            if (entry.contains(QLatin1String(key))) entries << entry;
        }
        return entries;
    }
    QList<QJsonObject> Calls() const { return Logged("handle_token"); }

    QStringList LeftoverFiles() const { return QDir(PictureDir()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    PrivateBus bus_;
    QProcess portal_;
    std::unique_ptr<QDBusConnection> connection_;
};

struct AnswerCase {
    const char* Name;
    const char* Mode;
    bool OnPredictedPath; // where the fake's answers went
};

const AnswerCase kAnswers[] = {
    {"good", "good", true},
    {"early", "early", true},
    // Older portals answer on the path they return, which the client learns only
    // from the reply: only a subscription made then hears the answer.
    {"answerOnAnotherPath", "otherpath", false},
    // Another client's Response, naming a picture of the user's own, comes
    // first; the capture waits for the portal's and leaves that file alone.
    {"answerFromAnotherClientFirst", "spoofed", true},
};

class PortalAnswerTest : public PortalCaptureTest,
                         public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PortalAnswerTest, givesTheScreenAndRemovesTheFile) {
    const AnswerCase& c = GetParam();
    // The same size as the screen, so that taking it would pass every check.
    const QString victim = dir_.path() + QStringLiteral("/victim.png");
    QImage red(kWidth, kHeight, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(victim));
    StartPortal(c.Mode, {}, QUrl::fromLocalFile(victim).toString());
    PortalScreenCapture capture(*connection_, 10000);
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
    EXPECT_TRUE(QFile::exists(victim));
    const auto answers = Logged("answered_on");
    ASSERT_FALSE(answers.isEmpty());
    for (const auto& a : answers)
        EXPECT_EQ(a.value(QStringLiteral("answered_on")) == a.value(QStringLiteral("predicted")),
                  c.OnPredictedPath)
            << a.value(QStringLiteral("answered_on")).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.Name); });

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
    // GNOME after a Deny: the same code as a failure, told apart by the stored answer
    {"deniedByTheDesktop", "denied", "Der Desktop hat das Bildschirmfoto verweigert"},
    {"failedWhileOnlyAnotherProgramIsDenied", "otherdenied", "nicht aufnehmen"},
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
            closed = !Logged("closed").isEmpty();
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

// The user whose files the capture may read and remove: "nobody" when the
// tests run as root (root reads a file of mode 000 and owns what it makes),
// else the user running them.
struct TestUser {
    uid_t Uid;
    gid_t Gid;
};

TestUser UnprivilegedUser() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    const struct passwd* nobody = getpwnam("nobody");
    return nobody ? TestUser{nobody->pw_uid, nobody->pw_gid} : TestUser{65534, 65534};
}

// Runs the rest of a scope with the user's effective ids, and back as root
// afterwards; the bus connection, made before, stays usable.
class AsUser {
  public:
    explicit AsUser(const TestUser& user)
        : gid_(getegid()), active_(geteuid() == 0 && user.Uid != 0) {
        failed_ = active_ && (setegid(user.Gid) != 0 || seteuid(user.Uid) != 0);
    }
    ~AsUser() {
        if (active_ && seteuid(0) == 0) setegid(gid_);
    }
    bool Failed() const { return failed_; }

  private:
    gid_t gid_;
    bool active_;
    bool failed_ = false;
};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Exists(const QString& path) { // the entry itself, a dangling link or FIFO included
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// What the portal's answer names.
enum class Named {
    Fifo,
    LinkToOwnPicture,
    OtherUsersPicture,
    DotDotPath,
    EncodedDotDotPath,
    RelativePath,
    UnreadableOwnFile,
    GarbageOwnFile,
    OwnPictureFromAnotherClient,
};

struct HostileCase {
    const char* Name;
    Named What;
    const char* ErrorPart;
    bool Kept; // the named entry is still there afterwards
};

const HostileCase kHostile[] = {
    // Opening a FIFO to read waits for a writer: it must be refused without a wait.
    {"fifo", Named::Fifo, "keine gewöhnliche Datei", true},
    {"symlinkToOwnPicture", Named::LinkToOwnPicture, "symbolische Verknüpfung", true},
    {"otherUsersPicture", Named::OtherUsersPicture, "anderen Benutzer", true},
    {"dotDotPath", Named::DotDotPath, "kein eindeutiger absoluter Pfad", true},
    {"encodedDotDotPath", Named::EncodedDotDotPath, "kein eindeutiger absoluter Pfad", true},
    {"relativePath", Named::RelativePath, "kein eindeutiger absoluter Pfad", true},
    // The user's own files are the portal's, removed even where they cannot be read.
    {"unreadableOwnFile", Named::UnreadableOwnFile, "konnte nicht gelesen werden", false},
    {"garbageOwnFile", Named::GarbageOwnFile, "konnte nicht gelesen werden", false},
    {"answerFromAnotherClient", Named::OwnPictureFromAnotherClient, "nicht innerhalb", true},
};

class PortalHostileFileTest : public PortalCaptureTest,
                              public ::testing::WithParamInterface<HostileCase> {};

TEST_P(PortalHostileFileTest, refusedWithAMessageAndNothingOfOthersRemoved) {
    const HostileCase& c = GetParam();
    if (c.What == Named::OtherUsersPicture && geteuid() != 0)
        GTEST_SKIP() << "only root can make a file owned by another user";
    const TestUser user = UnprivilegedUser();
    const auto own = [&](const QString& path) {
        return lchown(QFile::encodeName(path).constData(), user.Uid, user.Gid) == 0;
    };
    // The pictures folder is the user's, as /tmp or ~/Pictures would be: a
    // wrong removal there would succeed.
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    ASSERT_TRUE(own(PictureDir()));
    const QString ownPicture = PictureDir() + QStringLiteral("/own.png");
    ASSERT_TRUE(Numbered(kWidth, kHeight).save(ownPicture));
    ASSERT_TRUE(own(ownPicture));
    const QByteArray ownBytes = ReadFile(ownPicture);

    QString named = PictureDir() + QStringLiteral("/named.png");
    QString uri = QUrl::fromLocalFile(named).toString();
    const char* mode = "uri";
    switch (c.What) {
    case Named::Fifo:
        ASSERT_EQ(mkfifo(QFile::encodeName(named).constData(), 0600), 0);
        ASSERT_TRUE(own(named));
        break;
    case Named::LinkToOwnPicture:
        ASSERT_TRUE(QFile::link(ownPicture, named));
        ASSERT_TRUE(own(named));
        break;
    case Named::OtherUsersPicture: // root's, in the user's folder
        ASSERT_TRUE(Numbered(kWidth, kHeight).save(named));
        break;
    case Named::DotDotPath:
        named = ownPicture;
        uri = QStringLiteral("file://") + PictureDir() + QStringLiteral("/../pictures/own.png");
        break;
    case Named::EncodedDotDotPath:
        named = ownPicture;
        uri = QStringLiteral("file://") + PictureDir() + QStringLiteral("/%2E%2E/pictures/own.png");
        break;
    case Named::RelativePath:
        named = ownPicture;
        uri = QStringLiteral("file:own.png");
        break;
    case Named::UnreadableOwnFile:
        ASSERT_TRUE(Numbered(kWidth, kHeight).save(named));
        ASSERT_TRUE(own(named));
        ASSERT_EQ(chmod(QFile::encodeName(named).constData(), 0), 0);
        break;
    case Named::GarbageOwnFile: {
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture here\n");
        f.close();
        ASSERT_TRUE(own(named));
        break;
    }
    case Named::OwnPictureFromAnotherClient:
        named = ownPicture;
        mode = "spoofedonly";
        break;
    }
    if (QByteArray(mode) == "uri")
        StartPortal(mode, uri);
    else
        StartPortal(mode, {}, uri);

    PortalScreenCapture capture(*connection_, 3000);
    QString error;
    bool grabbed = true;
    {
        AsUser asUser(user);
        ASSERT_FALSE(asUser.Failed()) << "cannot become uid " << user.Uid;
        grabbed = capture.Grab(Screen(), error);
    }
    EXPECT_FALSE(grabbed);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.ErrorPart))) << error.toStdString();
    TBitmap earlier;
    earlier.SetSize(3, 2);
    earlier.Fill(0xff123456u);
    capture.CopyTo(earlier);
    EXPECT_EQ(earlier.Width(), 3);
    EXPECT_EQ(earlier.PixelAt(1, 1), 0xff123456u);
    EXPECT_EQ(Exists(named), c.Kept);
    EXPECT_TRUE(ReadFile(ownPicture) == ownBytes) << "the user's own picture was touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalHostileFileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.Name); });

// Three 5K screens side by side: 177 MB of pixels, more than Qt lets a picture
// take by default.
TEST_F(PortalCaptureTest, desktopOfThreeFiveKScreensFreezes) {
    constexpr int w = 15360, h = 2880;
    QImage wide(w, h, QImage::Format_RGB32);
    wide.fill(qRgb(20, 120, 220));
    wide.setPixel(0, 0, qRgb(255, 0, 0));
    wide.setPixel(w - 1, h - 1, qRgb(0, 255, 0));
    wide.setPixel(w / 2, h / 2, qRgb(255, 255, 0));
    const QString path = dir_.path() + QStringLiteral("/wide.png");
    ASSERT_TRUE(wide.save(path));
    wide = QImage();
    StartPortal("good", path);
    ScreenMetrics screen;
    screen.Width = screen.LogicalWidth = w;
    screen.Height = screen.LogicalHeight = h;
    PortalScreenCapture capture(*connection_, 10000);
    QString error;
    ASSERT_TRUE(capture.Grab(screen, error)) << error.toStdString();
    TBitmap picture;
    capture.CopyTo(picture);
    ASSERT_EQ(picture.Width(), w);
    ASSERT_EQ(picture.Height(), h);
    EXPECT_EQ(picture.PixelAt(0, 0) & 0xffffff, 0xff0000u);
    EXPECT_EQ(picture.PixelAt(w - 1, h - 1) & 0xffffff, 0x00ff00u);
    EXPECT_EQ(picture.PixelAt(w / 2, h / 2) & 0xffffff, 0xffff00u);
    EXPECT_EQ(picture.PixelAt(1, 0) & 0xffffff, 0x1478dcu);
    EXPECT_TRUE(LeftoverFiles().isEmpty());
}

struct LimitCase {
    const char* Name;
    QSize Desktop; // in device pixels, as Qt reports them
    QSize Picture;
    bool Fits;
};

const LimitCase kLimits[] = {
    {"threeFiveKScreens", {15360, 2880}, {15360, 2880}, true},
    // Qt's wayland platform reports the ratio 2: the picture is the desktop.
    {"eightKAtScale2Native", {7680, 4320}, {7680, 4320}, true},
    // XWayland reports 1 on a doubled output: the picture is twice as wide and high.
    {"eightKAtScale2XWayland", {3840, 2160}, {7680, 4320}, true},
    {"smallDesktopAtScale3XWayland", {1280, 720}, {3840, 2160}, true},
    {"bombOnASmallDesktop", {1280, 800}, {30000, 30000}, false},
    {"bombOnAWideDesktop", {15360, 2880}, {100000, 100000}, false},
    {"hugeDesktopSizeDoesNotOverflow", {2147483647, 2147483647}, {1920, 1080}, true},
};

class PortalPictureLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PortalPictureLimitTest, desktopPicturesFitAndBombsDoNot) {
    const LimitCase& c = GetParam();
    const qint64 pictureBytes = qint64(c.Picture.width()) * c.Picture.height() * 4;
    EXPECT_EQ(pictureBytes <= PortalPictureByteLimit(c.Desktop), c.Fits)
        << PortalPictureByteLimit(c.Desktop);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalPictureLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.Name); });

QByteArray PngOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST(DecodePortalPicture, keepsToItsLimit) {
    QImage square(1024, 1024, QImage::Format_RGB32); // 4 MB of pixels
    square.fill(qRgb(1, 2, 3));
    const QByteArray png = PngOf(square);
    QString error;
    const QImage within = DecodePortalPicture(png, 8 << 20, QStringLiteral("a.png"), error);
    EXPECT_EQ(within.size(), square.size()) << error.toStdString();
    error.clear();
    EXPECT_TRUE(DecodePortalPicture(png, 2 << 20, QStringLiteral("a.png"), error).isNull());
    EXPECT_EQ(error, QStringLiteral("Das Bildschirmfoto a.png ist zu groß für diesen Bildschirm "
                                    "und wurde nicht gelesen."));
    error.clear();
    EXPECT_TRUE(
        DecodePortalPicture("no picture", 8 << 20, QStringLiteral("b.png"), error).isNull());
    EXPECT_EQ(error, QStringLiteral("Das Bildschirmfoto b.png konnte nicht gelesen werden."));
}

// Qt's allocation limit is one setting for the whole process: raised for the
// portal's picture, it must be back afterwards, whether the read succeeded or
// not, or every later picture of the program could take that much memory.
struct AllocationLimitCase {
    const char* Name;
    QByteArray (*Bytes)();
    bool Decoded;
};

QByteArray SmallPng() {
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(qRgb(1, 2, 3));
    return PngOf(square);
}

const AllocationLimitCase kAllocationLimits[] = {
    {"afterAPicture", SmallPng, true},
    {"afterAFileThatIsNoPicture", [] { return QByteArray("no picture"); }, false},
};

class AllocationLimitRestored : public ::testing::TestWithParam<AllocationLimitCase> {};

TEST_P(AllocationLimitRestored, isQtsOwnAgainAfterTheRead) {
    const AllocationLimitCase& c = GetParam();
    const int before = QImageReader::allocationLimit();
    // Neither Qt's default nor what the read sets, so only putting back shows it.
    constexpr int kMarker = 77;
    QImageReader::setAllocationLimit(kMarker);
    QString error;
    const QImage picture =
        DecodePortalPicture(c.Bytes(), qint64(512) << 20, QStringLiteral("a.png"), error);
    const int after = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(before);
    EXPECT_EQ(!picture.isNull(), c.Decoded) << error.toStdString();
    EXPECT_EQ(after, kMarker);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocationLimitRestored, ::testing::ValuesIn(kAllocationLimits),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file of the user's own beyond the limit is not the desktop's picture, and
// is not read; but the portal wrote it for this request, so it is removed all
// the same, or every Start would leave one more behind.
TEST(TakePortalPicture, fileOverTheByteLimitIsRefusedAndRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    const QByteArray png = SmallPng();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    QString error;
    const QImage picture =
        TakePortalPicture(QUrl::fromLocalFile(path).toString(), png.size() - 1, error);
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(error, QStringLiteral("Das Bildschirmfoto %1 ist zu groß für diesen Bildschirm und "
                                    "wurde nicht gelesen.")
                         .arg(path));
    EXPECT_FALSE(Exists(path)) << "the portal's file was left behind";
}

TEST(DecodePortalPicture, keptBuffersAreReusedButNeverWrittenUnderAHolder) {
    const auto png = [](QRgb colour) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        return PngOf(picture);
    };
    PortalPictureBuffers kept;
    QString error;
    const auto decode = [&](QRgb colour) {
        return DecodePortalPicture(png(colour), 8 << 20, QStringLiteral("a.png"), error, &kept);
    };
    QImage red = decode(qRgb(200, 0, 0));
    ASSERT_FALSE(red.isNull()) << error.toStdString();
    const uchar* memory = red.constBits();
    red = QImage();
    // Let go of: the next picture of that size takes the same memory.
    const QImage blue = decode(qRgb(0, 0, 200));
    EXPECT_EQ(blue.constBits(), memory);
    EXPECT_EQ(blue.pixel(63, 47), qRgb(0, 0, 200));
    // Still held: the next picture is not written over it.
    const QImage green = decode(qRgb(0, 200, 0));
    EXPECT_EQ(blue.pixel(63, 47), qRgb(0, 0, 200));
    EXPECT_EQ(green.pixel(63, 47), qRgb(0, 200, 0));
    // A file that is no picture gives no picture, not the last one again.
    EXPECT_TRUE(
        DecodePortalPicture("no picture", 8 << 20, QStringLiteral("b.png"), error, &kept).isNull());
}

} // namespace

// QtDBus delivers its replies and signals through an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
