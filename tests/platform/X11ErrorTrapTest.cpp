#include "platform/X11ErrorTrap.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <vector>

using namespace markora;

namespace {

// Real X errors from a private X server.
test::PrivateXServer* server = nullptr;

// The handler that was there before any trap: counts what reaches it.
std::atomic<int> errorsBefore{0};
std::atomic<Display*> lastDisplayBefore{nullptr};
int RecordError(Display* display, XErrorEvent*) {
    errorsBefore.fetch_add(1);
    lastDisplayBefore.store(display);
    return 0;
}

class XErrorTrapTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        XInitThreads(); // the threads' case uses Xlib from several threads
        server = new test::PrivateXServer;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (server->Name().empty()) GTEST_SKIP() << "no Xvfb to provoke X errors on";
        XSetErrorHandler(RecordError);
        errorsBefore = 0;
        lastDisplayBefore = nullptr;
    }
    void TearDown() override {
        for (Display* d : opened_)
            XCloseDisplay(d);
    }
    Display* Open() {
        Display* d = XOpenDisplay(server->Name().c_str());
        if (d) opened_.push_back(d);
        return d;
    }
    // The handler now in place, left as it was.
    static XErrorHandler Current() {
        const XErrorHandler now = XSetErrorHandler(RecordError);
        XSetErrorHandler(now);
        return now;
    }

  private:
    std::vector<Display*> opened_;
};

// A request about a drawable that does not exist: BadDrawable.
void AskGeometryOfNothing(Display* d) {
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(d, XAllocID(d), &root, &x, &y, &w, &h, &border, &depth);
}

// The capture's own read, into a segment attached to the server, of a
// rectangle past the root's edge: BadMatch.
struct Segment {
    XImage* image = nullptr;
    XShmSegmentInfo info{};
    Display* display = nullptr;
    Segment(Display* d, int w, int h) : display(d) {
        if (!XShmQueryExtension(d)) return;
        const int s = DefaultScreen(d);
        image = XShmCreateImage(d, DefaultVisual(d, s), DefaultDepth(d, s), ZPixmap, nullptr, &info,
                                w, h);
        info.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
        info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        XShmAttach(d, &info);
        XSync(d, False);
        shmctl(info.shmid, IPC_RMID, nullptr);
    }
    ~Segment() {
        if (!image) return;
        XShmDetach(display, &info);
        XSync(display, False);
        shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
    }
};

void ReadPastTheRootsEdge(Display* d, Segment& segment) {
    XShmGetImage(d, DefaultRootWindow(d), segment.image, DisplayWidth(d, DefaultScreen(d)) - 8, 0,
                 AllPlanes);
}

TEST_F(XErrorTrapTest, CatchesItsConnectionsFirstErrorAndPassesOtherConnectionsOn) {
    Display* mine = Open();
    Display* other = Open();
    ASSERT_TRUE(mine && other);
    Segment segment(mine, 64, 64);
    ASSERT_TRUE(segment.image);
    {
        XErrorTrap trap(mine);
        EXPECT_EQ(trap.Error(), 0) << "no request failed yet";
        ReadPastTheRootsEdge(mine, segment);
        EXPECT_EQ(trap.ErrorSoFar(), BadMatch) << "the read waits for its reply";
        AskGeometryOfNothing(mine);
        EXPECT_EQ(trap.Error(), BadMatch) << "the first error tells why";
        // Another connection's error is not this trap's.
        AskGeometryOfNothing(other);
        XSync(other, False);
        EXPECT_EQ(errorsBefore.load(), 1);
        EXPECT_EQ(lastDisplayBefore.load(), other);
    }
    EXPECT_EQ(Current(), &RecordError);
    AskGeometryOfNothing(mine);
    XSync(mine, False);
    EXPECT_EQ(errorsBefore.load(), 2) << "after the trap the handler before has it";
}

// The capture's trap and its toucher's overlap in any order: the one that
// ends first must not take the handler from the one still at work.
TEST_F(XErrorTrapTest, OverlappingTrapsEndingInEitherOrder) {
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "last ends first");
        Display* a = Open();
        Display* b = Open();
        ASSERT_TRUE(a && b);
        auto first = std::make_unique<XErrorTrap>(a);
        auto second = std::make_unique<XErrorTrap>(b);
        std::unique_ptr<XErrorTrap>& ending = firstEndsFirst ? first : second;
        std::unique_ptr<XErrorTrap>& staying = firstEndsFirst ? second : first;
        Display* stayingDisplay = firstEndsFirst ? b : a;
        ending.reset();
        AskGeometryOfNothing(stayingDisplay);
        EXPECT_EQ(staying->Error(), BadDrawable);
        EXPECT_EQ(errorsBefore.load(), 0);
        staying.reset();
        EXPECT_EQ(Current(), &RecordError);
    }
}

// Threads on connections of their own, as the capture and its toucher, each
// trapping a real error or none many times over: each sees its own and no
// other, nothing reaches the handler before, and it is back at the end.
TEST_F(XErrorTrapTest, ThreadsTrapTheirOwnErrorsAtOnce) {
    constexpr int kThreads = 4, kRounds = 300;
    std::vector<Display*> displays;
    for (int i = 0; i < kThreads; ++i) {
        displays.push_back(Open());
        ASSERT_TRUE(displays.back());
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            Display* d = displays[std::size_t(i)];
            const bool failing = i % 2 == 0;
            for (int round = 0; round < kRounds; ++round) {
                XErrorTrap trap(d);
                if (failing)
                    AskGeometryOfNothing(d);
                else
                    XNoOp(d);
                if (trap.Error() != (failing ? BadDrawable : 0)) wrong.fetch_add(1);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(errorsBefore.load(), 0);
    EXPECT_EQ(Current(), &RecordError);
}

} // namespace
