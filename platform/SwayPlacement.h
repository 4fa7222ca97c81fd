#pragma once

#include <QPoint>
#include <QString>

namespace markora {

// sway places floating windows itself, ignoring the positions X11 and Wayland
// clients ask for, and centres an XWayland window again whenever it changes
// its size. On sway (SWAYSOCK set) this moves this process's floating window
// titled title so that its frame's top left corner is at topLeft, pulled left
// and up as far as needed to keep the whole frame (sway's border and title bar
// included) on the output. Elsewhere, or when sway does not answer, nothing
// happens and false is returned.
bool PlaceOnSway(const QString& title, QPoint topLeft);
bool IsSwaySession();

} // namespace markora
