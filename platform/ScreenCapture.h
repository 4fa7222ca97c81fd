#pragma once

#include "canvas/Bitmap.h"

#include <QString>

#include <memory>

class QWidget;

namespace markora {

// A screen's size in device pixels, its ratio of device to logical pixels (1 on
// an unscaled desktop), and its place and size on the desktop in logical pixels.
struct ScreenMetrics {
    int Width = 0, Height = 0;
    double DevicePixelRatio = 1.0;
    int LogicalLeft = 0, LogicalTop = 0, LogicalWidth = 0, LogicalHeight = 0;
};

// Copies one screen into a picture, device pixel for device pixel, in
// two steps: Grab reads the screen into the capture's own kept memory while the
// tool window is hidden, CopyTo makes the picture from it once the tool window
// is back, so that it is off the screen no longer than the read itself.
class IScreenCapture {
  public:
    virtual ~IScreenCapture() = default;
    // Reads the screen that screen describes. On failure error says why; nothing
    // is kept, so a failed capture can never pass for a black screen.
    virtual bool Grab(const ScreenMetrics& screen, QString& error) = 0;
    // Copies the last successful grab into target, reusing target's buffer when
    // the size is unchanged.
    virtual void CopyTo(TBitmap& target) = 0;
    // The picture that CopyTo will fill, which a capture may read the screen
    // straight into, so that no screen-sized copy and buffer of its own are
    // needed: Grab then writes into that picture's pixels, CopyTo only
    // finishes them. The picture must outlive the capture or be emptied first.
    virtual void ReadStraightInto(TBitmap* picture) { (void)picture; }
    // Makes ready, in the background, what the first Grab would otherwise make
    // and touch for the first time itself. Called once, in the event loop:
    // before the first freeze, or, when the program freezes the screen by
    // itself at once, after that freeze is over, so that its work keeps
    // nobody waiting. By then the picture to read straight into, if any, has
    // been named. A Grab before it works as well, if more slowly.
    virtual void PrepareAhead() {}
    // The window over which the system may ask the user whether the screen may
    // be read (the tool window); a capture that never asks ignores it.
    virtual void SetParentWindow(const QWidget* window) { (void)window; }

    bool Capture(TBitmap& target, const ScreenMetrics& screen, QString& error) {
        if (!Grab(screen, error)) return false;
        CopyTo(target);
        return true;
    }
};

// How long after the program starts the memory of the first freeze is
// prepared in the background: once the tool window is on screen (65-170 ms on
// a loaded 2-core machine), and before a Start that comes early, pressed as
// soon as the window shows, which then finds it ready or in the making. At
// 800 ms such a Start paid every first touch itself: 380 ms instead of 90 at
// 4K. A freeze the program starts by itself (AutoOpen, a --toggle start) has
// the pictures' memory prepared at once, at the first activation, and the
// capture's once that freeze is over.
constexpr int kPrepareAfterStartMs = 250;

// Through Qt's screen grab of the screen the metrics describe.
std::unique_ptr<IScreenCapture> MakeQtScreenCapture();

ScreenMetrics PrimaryScreenMetrics();

// The capture for this session and system.
std::unique_ptr<IScreenCapture> MakeSessionCapture();

// Copies a QImage into a picture, reusing the picture's buffer when the size is
// unchanged. Returns false (and leaves target alone) for a null or empty image.
bool CopyImageToBitmap(const QImage& image, TBitmap& target);

} // namespace markora
