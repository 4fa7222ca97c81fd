#include "platform/windows/GdiCapture.h"

#include <windows.h>

#include <cstring>

namespace markora {

ScreenDib::~ScreenDib() {
    Release();
}

void ScreenDib::Release() {
    if (bitmap_) DeleteObject(static_cast<HBITMAP>(bitmap_));
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = stride_ = bitsPerPixel_ = 0;
}

bool ScreenDib::Resize(int width, int height) {
    if (bitmap_ && width == width_ && height == height_) return true;
    Release();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // Negative: the top row first, as the pictures keep their rows.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // 32 bits, BI_RGB: blue, green, red and an unused byte, which is the
    // pictures' own 0xAARRGGBB in memory; rows need no padding at any width.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return false;
    }
    DIBSECTION section{};
    GetObjectW(bitmap, sizeof section, &section);
    bitmap_ = bitmap;
    bits_ = static_cast<unsigned char*>(bits);
    width_ = width;
    height_ = height;
    stride_ = int(section.dsBm.bmWidthBytes);
    bitsPerPixel_ = int(section.dsBm.bmBitsPixel);
    return true;
}

bool ScreenDib::ReadScreen(int left, int top) {
    if (!bitmap_) return false;
    const HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const HDC memory = CreateCompatibleDC(screen);
    bool ok = false;
    if (memory) {
        const HGDIOBJ before = SelectObject(memory, static_cast<HBITMAP>(bitmap_));
        ok = BitBlt(memory, 0, 0, width_, height_, screen, left, top, SRCCOPY) != 0;
        // The bits are read by the CPU next: GDI may still be writing them.
        GdiFlush();
        SelectObject(memory, before);
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return ok;
}

void MakeProcessDpiAware() {
    // Qt 6 asks for per-monitor awareness version 2 itself when its
    // application starts; this makes the capture independent of that. A second
    // call fails with ERROR_ACCESS_DENIED and leaves the awareness as it is.
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto setContext = user32 ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                                         GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                                   : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, from Windows 10 1703 on.
    if (setContext &&
        (setContext(reinterpret_cast<HANDLE>(-4)) || GetLastError() == ERROR_ACCESS_DENIED))
        return;
    SetProcessDPIAware();
}

namespace {

class GdiScreenCapture final : public IScreenCapture {
  public:
    bool Grab(const ScreenMetrics& screen, QString& error) override {
        grabbed_ = false;
        if (screen.Width <= 0 || screen.Height <= 0) {
            error = QStringLiteral("Es ist kein Bildschirm vorhanden.");
            return false;
        }
        // Qt keeps a screen's top left corner at its physical place on the
        // virtual screen and divides only the size by the ratio, so the
        // corner finds the monitor, whose rectangle is in physical pixels.
        const POINT corner{screen.LogicalLeft, screen.LogicalTop};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        const HMONITOR handle = MonitorFromPoint(corner, MONITOR_DEFAULTTONULL);
        if (!handle || !GetMonitorInfoW(handle, &monitor) ||
            monitor.rcMonitor.right - monitor.rcMonitor.left != screen.Width ||
            monitor.rcMonitor.bottom - monitor.rcMonitor.top != screen.Height) {
            error = QStringLiteral("Der Bildschirm ist nicht mehr vorhanden.");
            return false;
        }
        if (!dib_.Resize(screen.Width, screen.Height) ||
            !dib_.ReadScreen(monitor.rcMonitor.left, monitor.rcMonitor.top)) {
            error = QStringLiteral("Der Bildschirminhalt konnte nicht gelesen werden.");
            return false;
        }
        grabbed_ = true;
        return true;
    }

    void CopyTo(TBitmap& target) override {
        if (!grabbed_) return;
        target.SetSize(dib_.Width(), dib_.Height());
        target.SetDepth(24);
        for (int y = 0; y < dib_.Height(); ++y) {
            const auto* src =
                reinterpret_cast<const Pixel*>(dib_.Bits() + std::size_t(y) * dib_.Stride());
            Pixel* dst = target.ScanLine(y);
            // GDI leaves the fourth byte undefined: the screen shows no alpha.
            for (int x = 0; x < dib_.Width(); ++x)
                dst[x] = src[x] | kOpaque;
        }
        grabbed_ = false;
    }

  private:
    ScreenDib dib_;
    bool grabbed_ = false;
};

} // namespace

std::unique_ptr<IScreenCapture> MakeGdiCapture() {
    MakeProcessDpiAware();
    return std::make_unique<GdiScreenCapture>();
}

// On Windows every session's screen is read through GDI.
std::unique_ptr<IScreenCapture> MakeSessionCapture() {
    return MakeGdiCapture();
}

} // namespace markora
