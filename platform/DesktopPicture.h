#pragma once

#include "platform/ScreenCapture.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace markora {

// Where a screen lies in a picture of the whole desktop, such as the desktop
// portal hands out: the picture covers the bounding box of all screens in
// logical coordinates, at the compositor's scale, which need not be the scale
// Qt reports for the screen (XWayland reports 1 on a doubled output; Qt's
// wayland platform rounds a scale of 1.5 up to 2).
struct DesktopPictureMapping {
    bool Ok = false;
    QRect Source;        // the screen's part of the picture, in picture pixels
    QSize Target;        // the screen in device pixels: one picture pixel per screen pixel
    bool Scaled = false; // false: Source is copied as it is, its last row and
                         // column repeated where Target is a pixel or two larger
};

// desktop is the bounding box of all screens in logical coordinates. A picture
// that fits neither the desktop nor the screen alone maps to nothing.
DesktopPictureMapping MapDesktopPicture(QSize picture, QRect desktop, const ScreenMetrics& screen);

// The screen's picture cut out of the desktop picture as the mapping says, in
// Format_RGB32; a null image when the mapping failed. A picture that is the
// screen as it is comes back itself, sharing its pixels, in RGB32 or ARGB32.
QImage ExtractScreen(const QImage& picture, const DesktopPictureMapping& mapping);

} // namespace markora
