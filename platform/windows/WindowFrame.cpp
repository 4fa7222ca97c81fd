#include "platform/windows/WindowFrame.h"
#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <dwmapi.h>

namespace markora {

QMargins VisibleFrameMargins(const std::optional<RECT>& visibleBounds, const RECT& windowRect,
                             const RECT& clientOnScreen, qreal ratio) {
    // Windows 10 and 11 count invisible resize borders (7 px at 96 dpi, left,
    // right and bottom) into the window rectangle; only DWM knows where the
    // drawn frame ends. Without DWM (Wine answers E_NOTIMPL) the whole window
    // rectangle is drawn.
    const RECT& outer =
        visibleBounds && !IsRectEmpty(&*visibleBounds) ? *visibleBounds : windowRect;
    if (ratio <= 0) ratio = 1;
    const auto logical = [ratio](LONG pixels) { return qRound(pixels / ratio); };
    return {logical(clientOnScreen.left - outer.left), logical(clientOnScreen.top - outer.top),
            logical(outer.right - clientOnScreen.right),
            logical(outer.bottom - clientOnScreen.bottom)};
}

// Qt 6.4 takes an estimate of Windows 10's invisible borders off the frame it
// reports, also under Wine, whose frame has none: there frameGeometry() is the
// client area's width and a window placed by it has its frame's right border
// beyond the screen's edge. The system's own rectangles say where the frame is.
QRect OuterFrame(const QWidget& window) {
    const QRect qtFrame = window.frameGeometry();
    // Only Qt's Windows platform makes real windows; the id of another (the
    // tests' offscreen one) is no window handle. A window not made yet has no
    // frame to ask about.
    const auto handle = reinterpret_cast<HWND>(window.internalWinId());
    if (!handle || QGuiApplication::platformName() != QLatin1String("windows")) return qtFrame;
    RECT windowRect{}, client{};
    POINT origin{0, 0};
    if (!GetWindowRect(handle, &windowRect) || !GetClientRect(handle, &client) ||
        !ClientToScreen(handle, &origin))
        return qtFrame;
    OffsetRect(&client, origin.x, origin.y);
    std::optional<RECT> visible;
    RECT bounds{};
    if (SUCCEEDED(
            DwmGetWindowAttribute(handle, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)))
        visible = bounds;
    // The process is per-monitor DPI aware, so all three are in device pixels
    // and the frame scales with the window's ratio around Qt's client area.
    return window.geometry().marginsAdded(
        VisibleFrameMargins(visible, windowRect, client, window.devicePixelRatioF()));
}

} // namespace markora
