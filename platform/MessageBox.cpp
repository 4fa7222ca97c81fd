#include "platform/MessageBox.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace markora {

namespace {

// QMessageBox takes its final size only as it is shown, and Qt then centres it
// over its parent; the screen's centre can be set only after that, and before
// the window appears, so it does not jump.
class ScreenCentredMessageBox : public QMessageBox {
  public:
    ScreenCentredMessageBox(Icon icon, const QString& caption, const QString& text,
                            StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, caption, text, buttons, parent),
          centring_(new ScreenCentring(this, ScreenCentring::When::EveryShowing)) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centring_->CentreAgain();
    }

  private:
    ScreenCentring* centring_;
};

// The frame of the last window the window manager framed. Before a window of
// its own has been framed it is the best guess there is; with no window manager
// it stays empty, which is then right.
QMargins& LastKnownFrame() {
    static QMargins frame;
    return frame;
}

QScreen* ScreenFor(const QWidget* window) {
    if (const QWidget* parent = window->parentWidget())
        if (QScreen* s = parent->screen()) return s;
    if (QScreen* s = QGuiApplication::screenAt(QCursor::pos())) return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

ScreenCentring::ScreenCentring(QWidget* window, When when)
    : QObject(window), window_(window), when_(when) {
    window->installEventFilter(this);
}

QMargins ScreenCentring::CurrentFrame() const {
    const QWindow* w = window_->windowHandle();
    const QMargins frame = w ? w->frameMargins() : QMargins();
    return frame.isNull() ? LastKnownFrame() : frame;
}

void ScreenCentring::Centre(const QMargins& frame) {
    QScreen* screen = ScreenFor(window_);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect outer(QPoint(), window_->size().grownBy(frame));
    outer.moveCenter(area.center());
    // A window larger than the screen keeps its title bar on it.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    // Placed by the client area's corner: a place given for the frame is read by
    // Qt and the window manager alike only once both know the frame.
    const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
    placedWith_ = frame;
    // Placed explicitly also where it already is: QDialog would centre a window
    // not marked as placed again at its next showing, by its own guess of the frame.
    window_->setGeometry(QRect(client, window_->size()));
}

void ScreenCentring::CentreAgain() {
    Centre(CurrentFrame());
}

void ScreenCentring::FrameMaybeKnown() {
    if (!awaitingFrame_ || !window_->isVisible()) return;
    const QWindow* w = window_->windowHandle();
    const QMargins frame = w ? w->frameMargins() : QMargins();
    if (frame.isNull()) return; // not framed yet, or never: no window manager
    LastKnownFrame() = frame;
    awaitingFrame_ = false;
    if (frame != placedWith_) Centre(frame);
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* e) {
    // The window manager maps a window only once it has framed it, so its first
    // exposure is when the frame can be read; a window it moves gets a move.
    if (watched == window_->windowHandle()) {
        if (e->type() == QEvent::Expose) FrameMaybeKnown();
        return false;
    }
    if (watched != window_) return false;
    switch (e->type()) {
    case QEvent::Show:
        // A spontaneous showing is the window coming back from being minimised.
        if (e->spontaneous()) break;
        if (QWindow* w = window_->windowHandle(); w && watchedHandle_ != w) {
            w->installEventFilter(this);
            watchedHandle_ = w;
        }
        if (when_ == When::EveryShowing || !shownBefore_) {
            // A hidden window has been given back by the window manager, and
            // with it its frame: the frame last seen is the one to expect.
            Centre(CurrentFrame());
            awaitingFrame_ = true;
        }
        shownBefore_ = true;
        break;
    case QEvent::Move:
    case QEvent::Resize:
        FrameMaybeKnown();
        break;
    case QEvent::Hide:
        awaitingFrame_ = false;
        break;
    default:
        break;
    }
    return false;
}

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
