#include "platform/InstanceLock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace markora;

namespace {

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
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->TryAcquire()); // asking again keeps it
    InstanceLock second(QStringLiteral("Guard"));
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_EQ(second.Path(), first->Path());
    // another name or another display is another lock
    EXPECT_TRUE(InstanceLock(QStringLiteral("Other")).TryAcquire());
    first.reset();
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceLockTest, AKilledHolderBlocksNobody) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held(QStringLiteral("Guard"));
        const char ok = held.TryAcquire() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_FALSE(InstanceLock(QStringLiteral("Guard")).TryAcquire());
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(InstanceLock(QStringLiteral("Guard")).TryAcquire());
    close(ready[0]);
    close(ready[1]);
}

} // namespace
