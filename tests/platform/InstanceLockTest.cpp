#include "platform/InstanceLock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace markora;

namespace {

using Outcome = InstanceLock::Outcome;

// Each test in a private runtime folder of its own, for one display.
class InstanceLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QFile::setPermissions(folder_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", folder_.path().toLocal8Bit().constData(), 1);
        setenv("DISPLAY", ":77", 1);
    }
    QTemporaryDir folder_;
};

TEST_F(InstanceLockTest, ALiveHolderKeepsItUntilItLetsGo) {
    auto first = std::make_unique<InstanceLock>(QStringLiteral("Guard"));
    ASSERT_EQ(first->TryAcquire(), Outcome::Acquired);
    EXPECT_EQ(first->TryAcquire(), Outcome::Acquired); // asking again keeps it
    InstanceLock second(QStringLiteral("Guard"));
    EXPECT_EQ(second.TryAcquire(), Outcome::Held);
    EXPECT_EQ(second.Path(), first->Path());
    // another name or another display is another lock
    EXPECT_EQ(InstanceLock(QStringLiteral("Other")).TryAcquire(), Outcome::Acquired);
    first.reset();
    EXPECT_EQ(second.TryAcquire(), Outcome::Acquired);
}

TEST_F(InstanceLockTest, AKilledHolderBlocksNobody) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held(QStringLiteral("Guard"));
        const char ok = held.TryAcquire() == Outcome::Acquired ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(InstanceLock(QStringLiteral("Guard")).TryAcquire(), Outcome::Held);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(InstanceLock(QStringLiteral("Guard")).TryAcquire(), Outcome::Acquired);
    close(ready[0]);
    close(ready[1]);
}

// Spellings of DISPLAY and whether they name the local display 0 (one lock,
// one instance) or a session of its own.
struct Spelling {
    const char* testName;
    const char* display;
    bool localDisplayZero;
};

class DisplaySpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(DisplaySpelling, SharesTheLockOnlyWithTheSameDisplay) {
    const Spelling& row = GetParam();
    const QString folder = QStringLiteral("/run/user/1000");
    const QString local = InstanceLock::PathFor(folder, QStringLiteral("NoMultiMutex"), ":0");
    const QString path = InstanceLock::PathFor(folder, QStringLiteral("NoMultiMutex"),
                                               QString::fromUtf8(row.display));
    EXPECT_EQ(path == local, row.localDisplayZero) << path.toStdString();
    // Always one plain file in the folder, whatever the spelling holds.
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplaySpelling,
    ::testing::Values(
        Spelling{"bare", ":0", true}, Spelling{"withScreen", ":0.0", true},
        Spelling{"otherScreenOfTheServer", ":0.1", true}, Spelling{"unixHost", "unix:0", true},
        Spelling{"unixHostWithScreen", "unix:0.0", true}, Spelling{"unixProtocol", "unix/:0", true},
        Spelling{"leadingZero", ":00", true},
        // TCP to this machine is another connection, possibly
        // forwarded from elsewhere: it keeps its host.
        Spelling{"localhostOverTcp", "localhost:0", false},
        Spelling{"otherHost", "box.example:0", false}, Spelling{"otherDisplay", ":1", false},
        Spelling{"displayTen", ":10", false}, Spelling{"wayland", "wayland-0", false},
        Spelling{"socketPath", "/tmp/.X11-unix/X0", false}, Spelling{"noNumber", "unix:", false}),
    [](const auto& info) { return std::string(info.param.testName); });

TEST_F(InstanceLockTest, AnotherSpellingOfTheDisplayFindsTheRunningInstance) {
    InstanceLock first(QStringLiteral("Guard"));
    ASSERT_EQ(first.TryAcquire(), Outcome::Acquired);
    for (const char* spelling : {":77.0", "unix:77", "unix:77.0"}) {
        setenv("DISPLAY", spelling, 1);
        InstanceLock again(QStringLiteral("Guard"));
        EXPECT_EQ(again.TryAcquire(), Outcome::Held) << spelling;
        EXPECT_EQ(again.Path(), first.Path()) << spelling;
    }
}

// What may sit at the lock's path instead of a lock file: each is a failure to
// report, never taken for a running instance, and opening it never waits.
struct Obstacle {
    const char* testName;
    void (*make)(const QString& path);
    const char* reason;
};

class LockObstacle : public InstanceLockTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(LockObstacle, IsAFailureNamingThePathAndTheReason) {
    const Obstacle& row = GetParam();
    InstanceLock lock(QStringLiteral("Guard"));
    row.make(lock.Path());
    EXPECT_EQ(lock.TryAcquire(), Outcome::Failed);
    EXPECT_TRUE(lock.Error().startsWith(lock.Path() + QStringLiteral(": ")))
        << lock.Error().toStdString();
    EXPECT_TRUE(lock.Error().contains(QLatin1String(row.reason))) << lock.Error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, LockObstacle,
    ::testing::Values(
        Obstacle{"directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
                 "Is a directory"},
        // O_RDWR on a FIFO does not wait, but it is no lock file.
        Obstacle{"fifo",
                 [](const QString& p) { ASSERT_EQ(mkfifo(p.toLocal8Bit().constData(), 0600), 0); },
                 "not a regular file"},
        Obstacle{"linkLoop",
                 [](const QString& p) {
                     ASSERT_EQ(symlink(p.toLocal8Bit().constData(), p.toLocal8Bit().constData()),
                               0);
                 },
                 "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.testName); });

} // namespace
