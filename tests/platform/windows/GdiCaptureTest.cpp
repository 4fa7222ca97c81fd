// The GDI capture under Wine on an X display of its own (wine-desktop): a
// window of known pixels, painted through GDI, comes back pixel for pixel.
#include "platform/windows/GdiCapture.h"
#include "canvas/Bitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace markora {
namespace {

constexpr int kPatternWidth = 37, kPatternHeight = 23;

// Every pixel of the pattern differs from its neighbours in every channel, so
// a row or column out of place, swapped channels or a wrong stride all show.
COLORREF PatternAt(int x, int y) {
    return RGB((x * 7 + y * 3) & 255, (y * 13 + 40) & 255, (x * 5 + y * 11 + 90) & 255);
}

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        for (int y = 0; y < kPatternHeight; ++y)
            for (int x = 0; x < kPatternWidth; ++x)
                SetPixelV(dc, x, y, PatternAt(x, y));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

// A borderless topmost window showing the pattern at left, top.
class PatternWindow {
  public:
    PatternWindow(int left, int top) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = PatternProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MarkoraCapturePattern";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName,
                                  L"pattern", WS_POPUP | WS_VISIBLE, left, top, kPatternWidth,
                                  kPatternHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
        UpdateWindow(window_);
    }
    ~PatternWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    void Pump() const {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

  private:
    HWND window_ = nullptr;
};

ScreenMetrics PrimaryScreen() {
    ScreenMetrics m;
    m.Width = m.LogicalWidth = GetSystemMetrics(SM_CXSCREEN);
    m.Height = m.LogicalHeight = GetSystemMetrics(SM_CYSCREEN);
    return m;
}

// The first place where the picture differs from the pattern at left, top;
// empty when it shows it exactly.
std::string PatternMismatch(const TBitmap& picture, int left, int top) {
    for (int y = 0; y < kPatternHeight; ++y)
        for (int x = 0; x < kPatternWidth; ++x) {
            const COLORREF c = PatternAt(x, y);
            const Pixel want = kOpaque | Pixel(GetRValue(c)) << 16 | Pixel(GetGValue(c)) << 8 |
                               Pixel(GetBValue(c));
            const Pixel got = picture.PixelAt(left + x, top + y);
            if (got != want) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d of the pattern: %08x, not %08x", x, y,
                              unsigned(got), unsigned(want));
                return text;
            }
        }
    return {};
}

// The pattern at the screen's top right corner, where an odd width shows
// first, and inside it.
struct PlaceCase {
    const char* Name;
    bool RightEdge;
    int Left, Top;
};

class GdiCapturePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(GdiCapturePlaces, ReadsThePixelsOfTheScreen) {
    const ScreenMetrics screen = PrimaryScreen();
    const PlaceCase& c = GetParam();
    const int left = c.RightEdge ? screen.Width - kPatternWidth : c.Left;
    const PatternWindow pattern(left, c.Top);
    ASSERT_NE(pattern.Handle(), nullptr);
    auto capture = MakeGdiCapture();
    TBitmap picture;
    QString error;
    std::string mismatch = "never read";
    // The X server shows the window a moment after Wine maps it.
    for (int attempt = 0; attempt < 100 && !mismatch.empty(); ++attempt) {
        pattern.Pump();
        Sleep(50);
        ASSERT_TRUE(capture->Capture(picture, screen, error)) << error.toStdString();
        ASSERT_EQ(picture.Width(), screen.Width);
        ASSERT_EQ(picture.Height(), screen.Height);
        mismatch = PatternMismatch(picture, left, c.Top);
    }
    EXPECT_EQ(mismatch, "");
}

INSTANTIATE_TEST_SUITE_P(Places, GdiCapturePlaces,
                         ::testing::Values(PlaceCase{"topRightCorner", true, 0, 0},
                                           PlaceCase{"inside", false, 101, 67}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(GdiCapture, TheScreenHereHasAnOddWidth) {
    // What the right-edge case above stands on (wine-desktop's screen).
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) % 2, 1);
}

TEST(GdiCapture, TheBitmapIs32BitWithUnpaddedRows) {
    ScreenDib dib;
    ASSERT_TRUE(dib.Resize(1001, 3));
    EXPECT_EQ(dib.BitsPerPixel(), 32);
    EXPECT_EQ(dib.Stride(), 1001 * 4);
    EXPECT_FALSE(dib.Resize(0, 10));
}

TEST(GdiCapture, AScreenThatIsNoLongerThereFailsAndKeepsNothing) {
    ScreenMetrics gone = PrimaryScreen();
    gone.Width += 2; // the monitor at the corner is another size now
    auto capture = MakeGdiCapture();
    TBitmap picture;
    picture.SetSize(3, 2);
    picture.Fill(0xff123456u);
    QString error;
    EXPECT_FALSE(capture->Capture(picture, gone, error));
    EXPECT_EQ(error, QStringLiteral("Der Bildschirm ist nicht mehr vorhanden."));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.PixelAt(2, 1), 0xff123456u);
}

} // namespace
} // namespace markora
