#include "platform/X11Stacking.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace markora {

namespace {

// Qt's wayland platform hands a window's parent to the compositor only when the
// window is mapped, so a visible window is mapped anew to carry the change.
void SetWaylandTransientFor(QWidget* window, QWidget* owner) {
    QWindow* handle = window->windowHandle();
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (!handle || handle->transientParent() == ownerHandle) return;
    handle->setTransientParent(ownerHandle);
    if (window->isVisible()) {
        window->hide();
        window->show();
    }
}

} // namespace

void SetTransientFor(QWidget* window, QWidget* owner) {
    if (!window) return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        SetWaylandTransientFor(window, owner);
        return;
    }
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    Display* display = x11->display();
    const auto id = static_cast<::Window>(window->winId());
    if (owner)
        XSetTransientForHint(display, id, static_cast<::Window>(owner->winId()));
    else
        XDeleteProperty(display, id, XInternAtom(display, "WM_TRANSIENT_FOR", False));
    XFlush(display);
}

} // namespace markora
