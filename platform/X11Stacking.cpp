#include "platform/X11Stacking.h"

#include "platform/Session.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, FreeReply>;

// Asked through xcb, whose checked replies hand an error (a window that went
// away meanwhile) to the caller: Xlib would hand it to the process-wide error
// handler.
TreeReply QueryTree(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    TreeReply reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
    std::free(error);
    return reply;
}

// The root's child that holds window: the window itself without a window
// manager, its frame under a reparenting one.
std::optional<xcb_window_t> TopOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t& root) {
    // A window manager nests a client a few levels deep at most; the bound
    // only guards against a tree that changes under the walk.
    for (int depth = 0; depth < 32; ++depth) {
        const TreeReply tree = QueryTree(c, window);
        if (!tree || tree->parent == XCB_WINDOW_NONE) return std::nullopt;
        root = tree->root;
        if (tree->parent == tree->root) return window;
        window = tree->parent;
    }
    return std::nullopt;
}

bool ShownOnScreen(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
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

std::optional<bool> IsStackedAbove(QWidget* window, QWidget* other) {
    if (!window || !other || !window->windowHandle() || !other->windowHandle()) return std::nullopt;
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        IsWaylandSession(ReadSessionEnvironment()))
        return std::nullopt;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto otherId = static_cast<xcb_window_t>(other->winId());
    if (!ShownOnScreen(c, id) || !ShownOnScreen(c, otherId)) return std::nullopt;
    xcb_window_t root = XCB_WINDOW_NONE;
    const std::optional<xcb_window_t> top = TopOf(c, id, root);
    const std::optional<xcb_window_t> otherTop = TopOf(c, otherId, root);
    if (!top || !otherTop || *top == *otherTop) return std::nullopt;
    const TreeReply tree = QueryTree(c, root);
    if (!tree) return std::nullopt;
    // The root's children come bottom first.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int at = -1;
    int otherAt = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == *top) at = i;
        if (children[i] == *otherTop) otherAt = i;
    }
    if (at < 0 || otherAt < 0) return std::nullopt;
    return at > otherAt;
}

} // namespace markora
