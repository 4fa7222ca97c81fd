#include "platform/X11Stacking.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace markora {

void SetTransientFor(QWidget* window, QWidget* owner) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !window) return;
    Display* display = x11->display();
    const auto id = static_cast<::Window>(window->winId());
    if (owner)
        XSetTransientForHint(display, id, static_cast<::Window>(owner->winId()));
    else
        XDeleteProperty(display, id, XInternAtom(display, "WM_TRANSIENT_FOR", False));
    XFlush(display);
}

} // namespace markora
