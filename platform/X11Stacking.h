#pragma once

#include <optional>

class QWidget;

namespace markora {

// Marks window as belonging to owner (WM_TRANSIENT_FOR on X11, the toplevel's
// parent under Qt's wayland platform), or to nobody when owner is null.
// Window managers and compositors keep such a window above its owner, even when
// the owner covers the whole screen and has the focus, which lifts it above
// ordinary "stay on top" windows; on Wayland it is the only way to stay above.
void SetTransientFor(QWidget* window, QWidget* owner);

// Whether window is above other in the X server's stack, frames included: what
// decides which of the two the screen shows where they overlap. Nothing
// (std::nullopt) where that cannot be told: no X server, a window not made or
// not mapped, or a Wayland session, whose compositor stacks XWayland's windows
// on screen in its own order.
std::optional<bool> IsStackedAbove(QWidget* window, QWidget* other);

} // namespace markora
