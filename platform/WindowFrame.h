#pragma once

#include <QRect>

class QWidget;

namespace markora {

// The outer edge of a top-level window as the user sees it, in Qt's global
// logical pixels: the frame the system draws around the client area, where
// the system can say where it lies, else Qt's frameGeometry(). Qt's own idea
// of the frame may be off where the system draws it (Windows); a window placed
// against a screen edge must be placed by this one.
QRect OuterFrame(const QWidget& window);

} // namespace markora
