#include "platform/MessageBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace markora {

namespace {

// QMessageBox takes its final size only as it is shown, and Qt then centres it
// over its parent; the screen's centre can be set only after that, and before
// the window appears, so it does not jump.
class ScreenCentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (QScreen* s = screen()) move(pos() + s->geometry().center() - frameGeometry().center());
    }
};

} // namespace

void ShowErrorMessage(QWidget* parent, const QString& caption, const QString& text) {
    ScreenCentredMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void QtMessages::ShowErrorBox(const std::string& text) {
    ShowErrorMessage(parent_, QStringLiteral("Fehler"), QString::fromStdString(text));
}

void QtMessages::ShowApplicationError(const std::string& text) {
    ShowErrorMessage(parent_, QGuiApplication::applicationDisplayName(),
                     QString::fromStdString(text));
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
