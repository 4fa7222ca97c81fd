// The whole program started in this process, in a Wayland session that leaves
// the Qt platform to us, on Qt's offscreen platform (a -platform option wins
// over the environment, so no display is needed).
#include "app/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace markora {
namespace {

std::optional<QByteArray> platformWhileMade;
std::optional<QByteArray> platformWhileRunning;
bool loopRan = false;

std::optional<QByteArray> QtPlatformVariable() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return std::nullopt;
    return qgetenv("QT_QPA_PLATFORM");
}

// Runs inside the application object's constructor; the timer fires once the
// program's event loop runs, and ends it.
void ObserveThePlatformVariable() {
    platformWhileMade = QtPlatformVariable();
    QTimer::singleShot(0, [] {
        platformWhileRunning = QtPlatformVariable();
        loopRan = true;
        QCoreApplication::exit(0);
    });
}

// A socket where a Wayland compositor would listen, so that the start finds a
// Wayland display and goes on.
class FakeWaylandSocket {
  public:
    explicit FakeWaylandSocket(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 4) == 0;
    }
    ~FakeWaylandSocket() { ::close(fd_); }
    bool Listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
};

// The program asks for xcb under Wayland for the application object alone:
// the help browser and whatever else it starts must see the user's
// environment, where QT_QPA_PLATFORM was not set.
TEST(ProgramStart, TheQtPlatformChoiceIsPutBackOnceTheApplicationExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wayland = dir.filePath(QStringLiteral("wayland-test"));
    FakeWaylandSocket socket(wayland);
    ASSERT_TRUE(socket.Listening());
    QDir(dir.path()).mkpath(QStringLiteral("home"));
    QDir(dir.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(wayland));
    qputenv("DISPLAY", ":999"); // XWayland's, as the session announces it
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus"))));
    qunsetenv("WAYLAND_SOCKET");
    qunsetenv("SWAYSOCK");
    qunsetenv("QT_QPA_PLATFORM");
    qAddPreRoutine(ObserveThePlatformVariable);

    char program[] = "markora";
    char option[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {program, option, platform, nullptr};
    EXPECT_EQ(RunProgram(3, argv), 0);
    ASSERT_TRUE(platformWhileMade.has_value())
        << "the application object was made without a choice";
    EXPECT_EQ(*platformWhileMade, QByteArray("xcb;wayland"));
    ASSERT_TRUE(loopRan) << "the event loop never ran";
    EXPECT_FALSE(platformWhileRunning.has_value())
        << "QT_QPA_PLATFORM is still " << platformWhileRunning.value_or("").constData();
}

} // namespace
} // namespace markora
