#pragma once

#include "canvas/Bitmap.h"

#include <QString>

#include <memory>

namespace markora {

// Copies the primary screen into a picture, device pixel for device pixel.
class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    // Fills target on success. On failure target is left untouched and error says
    // why, so a failed capture can never pass for a black screen.
    virtual bool Capture(TBitmap& target, QString& error) = 0;
};

// Through Qt's screen grab of the primary screen.
std::unique_ptr<IScreenCapture> MakeQtScreenCapture();

// The primary screen's size in device pixels, and its ratio of device to
// logical pixels (1 on an unscaled desktop).
struct ScreenMetrics {
    int Width = 0, Height = 0;
    double DevicePixelRatio = 1.0;
    int LogicalLeft = 0, LogicalTop = 0, LogicalWidth = 0, LogicalHeight = 0;
};
ScreenMetrics PrimaryScreenMetrics();

// Copies a QImage into a picture, reusing the picture's buffer when the size is
// unchanged. Returns false (and leaves target alone) for a null or empty image.
bool CopyImageToBitmap(const QImage& image, TBitmap& target);

} // namespace markora
