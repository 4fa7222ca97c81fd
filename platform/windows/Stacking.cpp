#include "platform/SwayPlacement.h"
#include "platform/X11Stacking.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace markora {

// An owned window (Qt's transient parent is the window's owner on Windows)
// stays above its owner in the z-order, also above a topmost full-screen one:
// the same promise as WM_TRANSIENT_FOR on X11.
void SetTransientFor(QWidget* window, QWidget* owner) {
    if (!window) return;
    QWindow* handle = window->windowHandle();
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (!handle) return;
    handle->setTransientParent(ownerHandle);
    // Qt hands the owner to Windows only when it shows the window; the tool
    // window is on screen already, so it is told here.
    SetWindowLongPtrW(reinterpret_cast<HWND>(window->winId()), GWLP_HWNDPARENT,
                      owner ? LONG_PTR(owner->winId()) : 0);
}

// Not told here: the owner relation above already keeps the tool window in
// front, so the tool window never needs to come forward again.
std::optional<bool> IsStackedAbove(QWidget*, QWidget*) {
    return std::nullopt;
}

// sway is a Linux compositor; a Windows desktop places windows where asked.
bool PlaceOnSway(const QString&, QPoint) {
    return false;
}

bool IsSwaySession() {
    return false;
}

} // namespace markora
