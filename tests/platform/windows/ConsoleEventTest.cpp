// The console's handler runs on a thread Windows starts for each event: it
// hands the end to the GUI thread and, for a closed console, whose process
// Windows ends once the handler returns, holds the process until the
// program's end has run. Wine's console never calls it for a close, so it is
// called here as Windows would, from a thread of its own.
#include "platform/windows/ConsoleEvent.h"
#include "platform/EndSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>

using namespace markora;

namespace {

// Runs the GUI thread's loop until the condition holds or 10 s have passed.
template <typename Condition> bool LoopUntil(Condition condition) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

struct Seen {
    std::atomic<int> Arrived{0}, EndingNow{0};
    bool OnGuiThread = true;

    void Watch(EndSignalWatch& watch) {
        QObject::connect(&watch, &EndSignalWatch::Arrived, [this] {
            OnGuiThread = OnGuiThread && QThread::currentThread() == qApp->thread();
            ++Arrived;
        });
        QObject::connect(&watch, &EndSignalWatch::EndingNow, [this] {
            OnGuiThread = OnGuiThread && QThread::currentThread() == qApp->thread();
            ++EndingNow;
        });
    }
};

std::future<BOOL> FromItsOwnThread(DWORD event) {
    return std::async(std::launch::async, [event] { return OnConsoleEvent(event); });
}

} // namespace

TEST(ConsoleEvent, CtrlCAndBreakAskTheGuiThreadAndReturnAtOnce) {
    for (DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
        SCOPED_TRACE(event);
        auto watch = std::make_unique<EndSignalWatch>();
        Seen seen;
        seen.Watch(*watch);
        std::future<BOOL> handled = FromItsOwnThread(event);
        // Handled, without the GUI thread's help: it is not running its loop.
        ASSERT_EQ(handled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_TRUE(handled.get());
        EXPECT_TRUE(LoopUntil([&] { return seen.Arrived > 0; }));
        EXPECT_TRUE(seen.OnGuiThread);
        EXPECT_EQ(seen.EndingNow, 0);
    }
}

TEST(ConsoleEvent, AClosedConsoleWaitsForTheProgramsEnd) {
    auto watch = std::make_unique<EndSignalWatch>();
    Seen seen;
    seen.Watch(*watch);
    std::future<BOOL> handled = FromItsOwnThread(CTRL_CLOSE_EVENT);
    ASSERT_TRUE(LoopUntil([&] { return seen.Arrived > 0; }));
    EXPECT_TRUE(seen.OnGuiThread);
    // The program is still ending: returning now would let Windows end it.
    EXPECT_EQ(handled.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    watch.reset(); // the program's end has run
    ASSERT_EQ(handled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(handled.get());
    EXPECT_EQ(seen.EndingNow, 0);
}

// A program that does not come to rest (a native dialog's loop) still has
// its settings written before Windows ends it, and the handler does not
// outlast the time Windows gives it.
TEST(ConsoleEvent, AClosedConsoleEndsAProgramThatNeverRestsAtOnce) {
    auto watch = std::make_unique<EndSignalWatch>();
    Seen seen;
    seen.Watch(*watch);
    std::future<BOOL> handled = FromItsOwnThread(CTRL_CLOSE_EVENT);
    EXPECT_TRUE(LoopUntil([&] { return seen.EndingNow > 0; }));
    EXPECT_TRUE(seen.OnGuiThread);
    ASSERT_EQ(handled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(handled.get());
}

TEST(ConsoleEvent, LeftToTheNextHandlerWithoutAWatch) {
    EXPECT_FALSE(OnConsoleEvent(CTRL_C_EVENT));
    {
        EndSignalWatch watch;
        // What a windowed program is told through its windows instead.
        EXPECT_FALSE(OnConsoleEvent(CTRL_LOGOFF_EVENT));
        EXPECT_FALSE(OnConsoleEvent(CTRL_SHUTDOWN_EVENT));
    }
    EXPECT_FALSE(OnConsoleEvent(CTRL_CLOSE_EVENT));
}
