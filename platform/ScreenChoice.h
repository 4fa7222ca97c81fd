#pragma once

#include "common/Types.h"
#include "platform/ScreenCapture.h"

#include <vector>

class QScreen;

namespace markora {

// Which screen holds the pointer, from the screens' rectangles on the desktop
// (logical pixels, half-open). A pointer on the line where two screens side by
// side meet belongs to the one that starts there. Where screens overlap (mirrored
// outputs) the primary wins, otherwise the first in order. A pointer outside
// every screen (in a gap left by scaled screens, or past the desktop's edge)
// gives the primary. -1 when there are no screens.
int ScreenIndexAt(const std::vector<TRect>& screens, int primary, TPoint pointer);

// The part of the X root window that shows a screen, in device pixels, cut to
// the root window; empty when nothing of the screen is on it (the screens
// changed since the metrics were taken).
TRect CaptureRectOnRoot(const ScreenMetrics& screen, int rootWidth, int rootHeight);

// Where a window frameWidth logical pixels wide goes to sit in the screen's top
// right corner.
TPoint TopRightPlace(const ScreenMetrics& screen, int frameWidth);

// The metrics of a Qt screen; all zero for none.
ScreenMetrics MetricsOf(const QScreen* screen);
// The screen the metrics were taken from, if it is still there as it was.
QScreen* ScreenWithMetrics(const ScreenMetrics& metrics);
// The screen that holds the pointer now, by ScreenIndexAt.
QScreen* ScreenUnderPointer();

} // namespace markora
