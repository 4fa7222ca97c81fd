// The tool window's outer frame at the top right on Qt's Windows platform,
// under Wine on an X display of its own (wine-desktop), and the frame's
// margins from the system's rectangles.
#include "palette/ToolForm.h"
#include "settings/SettingsVars.h"
#include "support/ToolWindowFakes.h"
#include "surface/ScreenForm.h"

#include <QApplication>

#include <gtest/gtest.h>

// Last: windows.h defines RGB and GetRValue as macros, which common/Types.h
// declares as functions.
#include "platform/windows/WindowFrame.h"

namespace markora {
namespace {

// Device pixels on the screen: left, top, right, bottom.
struct FrameRow {
    const char* Name;
    std::optional<RECT> Visible;
    RECT Window;
    RECT Client;
    qreal Ratio;
    QMargins Expected;
};

// The window rectangles as the system reports them for the tool window: a
// 52 x 23 client area under a tool window's small caption.
const FrameRow kFrameRows[] = {
    // Wine: no DWM, and the 4-pixel border Wine draws is all in the window
    // rectangle.
    {"withoutDwm", std::nullopt, {1860, 0, 1920, 47}, {1864, 20, 1916, 43}, 1.0, {4, 20, 4, 4}},
    // Windows 10 at 96 dpi: 7 invisible pixels left, right and below the
    // 1-pixel border; DWM's bounds end where the border does.
    {"invisibleBordersLeftOut",
     RECT{1860, 0, 1914, 56},
     {1853, 0, 1921, 63},
     {1861, 31, 1913, 54},
     1.0,
     {1, 31, 1, 2}},
    // A window not shown yet may get empty bounds from DWM.
    {"emptyDwmBoundsIgnored",
     RECT{0, 0, 0, 0},
     {1860, 0, 1920, 47},
     {1864, 20, 1916, 43},
     1.0,
     {4, 20, 4, 4}},
    // At 150 % the margins shrink to Qt's logical pixels, rounded.
    {"scaledToLogicalPixels",
     RECT{100, 50, 190, 130},
     {90, 50, 200, 140},
     {103, 92, 187, 127},
     1.5,
     {2, 28, 2, 2}},
};

class FrameMargins : public ::testing::TestWithParam<FrameRow> {};

TEST_P(FrameMargins, FromTheVisibleBoundsOrTheWindowRectangle) {
    const FrameRow& row = GetParam();
    EXPECT_EQ(VisibleFrameMargins(row.Visible, row.Window, row.Client, row.Ratio), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameMargins, ::testing::ValuesIn(kFrameRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// A screen of one colour, for the freeze that moves the window.
struct FlatCapture : IScreenCapture {
    bool Grab(const ScreenMetrics&, QString&) override { return true; }
    void CopyTo(TBitmap& target) override {
        target.SetSize(64, 48);
        target.Fill(0xff336699u);
    }
};

class ToolWindowFrame : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The frame is the Windows platform's; the offscreen one draws none.
        static int argc = 3;
        static char name[] = "test", option[] = "-platform", platform[] = "windows";
        static char* argv[] = {name, option, platform, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        Settings() = SettingsVariables{};
        tool_ = std::make_unique<TToolForm>(
            test::ServicesWith(std::make_unique<FlatCapture>(), errors_, &host_));
        surface_ = std::make_unique<TScreenForm>(tool_->State());
        tool_->AttachSurface(surface_.get());
    }
    void TearDown() override {
        surface_.reset();
        tool_.reset();
    }
    // The window rectangle against the primary monitor's top right corner: the
    // distance of the frame's right edge from the screen's, and its top.
    static void ExpectFlush(const QWidget& window, const char* when) {
        RECT frame{};
        ASSERT_TRUE(GetWindowRect(reinterpret_cast<HWND>(window.winId()), &frame));
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
        EXPECT_EQ(frame.right - monitor.rcMonitor.right, 0) << when;
        EXPECT_EQ(frame.top, monitor.rcMonitor.top) << when;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            Sleep(20);
        }
    }

    static inline QApplication* app_ = nullptr;
    QStringList errors_;
    test::RecordingHost host_;
    std::unique_ptr<TToolForm> tool_;
    std::unique_ptr<TScreenForm> surface_;
};

TEST_F(ToolWindowFrame, FlushAtTheTopRightFromTheFirstShow) {
    tool_->show();
    ExpectFlush(*tool_, "as it appears");
    Settle();
    tool_->FormActivate();
    Settle();
    ExpectFlush(*tool_, "after the first activation");
}

// Start moves the window to the top right of the screen frozen under the
// pointer, and Done back to where it was.
TEST_F(ToolWindowFrame, FlushOnTheScreenFrozenUnderThePointer) {
    tool_->show();
    tool_->FormActivate();
    Settings().ScreenUnderPointer = true;
    tool_->move(100, 150);
    Settle();
    tool_->StartFertigBtnClick();
    Settle();
    ASSERT_EQ(tool_->State().FreezeState, FreezeStates::Frozen)
        << errors_.join(u'\n').toStdString();
    ExpectFlush(*tool_, "while frozen");
    tool_->StartFertigBtnClick();
    Settle();
    EXPECT_EQ(tool_->pos(), QPoint(100, 150));
}

} // namespace
} // namespace markora
