#pragma once

class QWidget;

namespace markora {

// Marks window as belonging to owner (WM_TRANSIENT_FOR), or to nobody when owner
// is null, on an X11 desktop; elsewhere nothing. Window managers keep such a
// window above its owner, even when the owner covers the whole screen and has
// the focus, which lifts it above ordinary "stay on top" windows.
void SetTransientFor(QWidget* window, QWidget* owner);

} // namespace markora
