#include "platform/X11Capture.h"
#include "canvas/Bitmap.h"
#include "platform/ScreenCapture.h"
#include "platform/X11ErrorTrap.h"
#include "support/PrivateXServer.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace markora;

namespace {

Display* QtDisplay() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The capture's thread meets X errors on its connection (its own reads can be
// refused) while the thread that touches a freshly prepared segment reads the
// screen on a connection of its own, also inside a trap: each trap must see
// its own errors, the handler before must be back afterwards, and the capture
// must still read the screen. A capture each round, since only the first
// preparation starts the toucher.
TEST(X11CaptureTest, ErrorsOnTheCaptureThreadWhileTheToucherReads) {
    Display* display = QtDisplay();
    ASSERT_TRUE(display);
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, 0x336699);
    XClearWindow(display, root);
    XSync(display, False);
    const XErrorHandler before = XSetErrorHandler(nullptr);
    XSetErrorHandler(before);

    int missed = 0;
    for (int round = 0; round < 60; ++round) {
        const auto capture = MakeX11ShmCapture(nullptr);
        TBitmap picture;
        capture->ReadStraightInto(&picture);
        capture->PrepareAhead();
        for (int i = 0; i < 20; ++i) {
            XErrorTrap trap(display);
            Window r;
            int x, y;
            unsigned w, h, border, depth;
            XGetGeometry(display, XAllocID(display), &r, &x, &y, &w, &h, &border, &depth);
            if (trap.Error() != BadDrawable) ++missed;
        }
        QString error;
        const ScreenMetrics screen = PrimaryScreenMetrics();
        ASSERT_TRUE(capture->Grab(screen, error)) << error.toStdString();
        capture->CopyTo(picture);
        ASSERT_EQ(picture.Width(), screen.Width);
        ASSERT_EQ(picture.PixelAt(10, 10), 0xff336699u) << "round " << round;
    }
    EXPECT_EQ(missed, 0) << "errors that no trap saw";
    const XErrorHandler after = XSetErrorHandler(before);
    EXPECT_EQ(after, before);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test::PrivateXServer server;
    if (server.Name().empty()) {
        std::fprintf(stderr, "no Xvfb to read a screen from\n");
        return 1;
    }
    qputenv("DISPLAY", server.Name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
