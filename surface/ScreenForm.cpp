#include "surface/ScreenForm.h"

#include "platform/ScreenCapture.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

namespace markora {

namespace {
TShiftState ShiftOf(Qt::KeyboardModifiers m) {
    return TImage::ShiftStateOf(QGuiApplication::mouseButtons(), m);
}
} // namespace

TScreenForm::TScreenForm(TToolState& tools, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), tools_(tools), drawing_(tools),
      img1_(new TImage(this)) {
    setObjectName(QStringLiteral("ScreenForm"));
    setWindowTitle(QStringLiteral("Markora"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    img1_->setObjectName(QStringLiteral("Img1"));
    img1_->SetPicture(&drawing_.Picture());
    img1_->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        drawing_.Img1MouseDown(b, s, x, y);
    };
    img1_->OnMouseMove = [this](TShiftState s, int x, int y) { drawing_.Img1MouseMove(s, x, y); };
    img1_->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) {
        drawing_.Img1MouseUp(b, s, x, y);
    };
    drawing_.Picture().Canvas().OnChange = [this](const TRect& r) { img1_->InvalidateRect(r); };
    drawing_.Refresh = [this](const TRect& r) { img1_->RefreshRect(r); };
}

void TScreenForm::ApplyPointerStyle() {
    const int mode = PointerMode ? PointerMode() : 1;
    img1_->setCursor(mode == 2 ? Qt::BlankCursor : Qt::ArrowCursor);
}

void TScreenForm::ShowCovering() {
    const ScreenMetrics m = PrimaryScreenMetrics();
    const QRect area(m.LogicalLeft, m.LogicalTop, m.LogicalWidth, m.LogicalHeight);
    img1_->SetDevicePixelRatio(m.DevicePixelRatio);
    // Set explicitly: without a window manager, maximising gives a small window.
    setGeometry(area);
    img1_->setGeometry(0, 0, area.width(), area.height());
    if (isVisible()) {
        RepaintAll();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TScreenForm::RepaintAll() { img1_->update(); }

void TScreenForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TScreenForm::FormShow() {
    ApplyPointerStyle();
    img1_->resize(size());
}

void TScreenForm::closeEvent(QCloseEvent* event) {
    event->accept(); // the surface hides
    if (tools_.FreezeState != FreezeStates::Finishing && OnClosedByUser) OnClosedByUser();
}

void TScreenForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event->key(), ShiftOf(event->modifiers()));
    QWidget::keyPressEvent(event);
}

void TScreenForm::keyReleaseEvent(QKeyEvent* event) {
    FormKeyUp(event->key(), ShiftOf(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

void TScreenForm::FormKeyDown(int, TShiftState shift) {
    // Re-track the current point in place, now under the Shift constraint; the
    // left button of the last mouse event keeps a drag a drag.
    if (shift.Contains(TShiftState::ssShift))
        drawing_.TrackPointer(shift | drawing_.LastMouseShift, drawing_.CurX, drawing_.CurY);
}

void TScreenForm::FormKeyUp(int key, TShiftState shift) {
    if (key != Qt::Key_Shift) return;
    const QPoint p = img1_->ToPicture(img1_->mapFromGlobal(QCursor::pos()));
    drawing_.TrackPointer(shift | drawing_.LastMouseShift, p.x(), p.y());
}

void TScreenForm::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_) popupMenu_->popup(event->globalPos());
}

} // namespace markora
