#include "platform/WindowFrame.h"

#include <QWidget>

namespace markora {

// The window manager's frame reaches Qt through the X server, so Qt's
// frameGeometry() is what the screen shows once the window is framed.
QRect OuterFrame(const QWidget& window) {
    return window.frameGeometry();
}

} // namespace markora
