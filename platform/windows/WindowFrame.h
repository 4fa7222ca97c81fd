#pragma once

#include <QMargins>

#include <optional>

#include <windows.h>

namespace markora {

// The margins of a window's visible frame around its client area, in Qt's
// logical pixels (device pixels divided by ratio): from the bounds DWM reports
// (visibleBounds) where it reports any, else from the window rectangle. All
// three rectangles are on the screen, in device pixels.
QMargins VisibleFrameMargins(const std::optional<RECT>& visibleBounds, const RECT& windowRect,
                             const RECT& clientOnScreen, qreal ratio);

} // namespace markora
