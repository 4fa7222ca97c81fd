#pragma once

#include "platform/ScreenCapture.h"

#include <memory>

namespace markora {

// A screen-sized 32-bit device-independent bitmap, top row first, that GDI
// copies the screen into and the capture keeps from one freeze to the next.
class ScreenDib {
  public:
    ScreenDib() = default;
    ~ScreenDib();
    ScreenDib(const ScreenDib&) = delete;
    ScreenDib& operator=(const ScreenDib&) = delete;

    // Makes it width x height (kept when the size is unchanged); false when
    // GDI has no memory for it.
    bool Resize(int width, int height);
    // Copies the screen rectangle at left, top (physical pixels of the virtual
    // screen) of the bitmap's size into it; false when GDI refuses.
    bool ReadScreen(int left, int top);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes from one row to the next, as GDI laid them out.
    int Stride() const { return stride_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    const unsigned char* Bits() const { return bits_; }

  private:
    void Release();

    void* bitmap_ = nullptr; // HBITMAP
    unsigned char* bits_ = nullptr;
    int width_ = 0, height_ = 0, stride_ = 0, bitsPerPixel_ = 0;
};

// The process reads the screen in its own physical pixels: per-monitor aware
// (version 2 where Windows has it, looked up at run time; else system aware).
void MakeProcessDpiAware();

// Reads a screen from the screen's device context with BitBlt (SRCCOPY) into a
// kept ScreenDib.
std::unique_ptr<IScreenCapture> MakeGdiCapture();

} // namespace markora
