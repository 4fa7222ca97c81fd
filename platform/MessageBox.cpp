#include "platform/MessageBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

namespace markora {

void ShowErrorMessage(const QString& caption, const QString& text) {
    // No parent: a parentless box is centred on the screen, and it stays usable
    // while the full-screen drawing surface is up.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void QtMessages::ShowErrorBox(const std::string& text) {
    ShowErrorMessage(QStringLiteral("Fehler"), QString::fromStdString(text));
}

void QtMessages::ShowApplicationError(const std::string& text) {
    ShowErrorMessage(QGuiApplication::applicationDisplayName(), QString::fromStdString(text));
}

void QtWaitCursor::Show() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The save then blocks the event loop, and on X11 the cursor request would
    // wait in the output queue until the work is done. sync() sends it now
    // without running timers or input handlers meanwhile.
    QGuiApplication::sync();
}

void QtWaitCursor::Hide() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace markora
