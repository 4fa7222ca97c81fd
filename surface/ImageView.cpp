/*
 * Paints a bitmap, held by pointer, into a widget and hands mouse events on through callbacks in
 * picture pixels. Both directions go through ratio_, the picture pixels per logical pixel: painted
 * areas are divided by it, pointer positions multiplied. A change in the bitmap is not noticed
 * here; the caller reports it through InvalidateRect or RefreshRect.
 */
#include "surface/ImageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace markora {

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted from the picture
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends moves only while a button is held, and an outline could not
    // follow the idle pointer.
    setMouseTracking(true);
}

void TImage::SetPicture(TBitmap* picture) {
    picture_ = picture;
    update();
}

// Rounds outwards so that partly touched logical pixels are included: at ratio 1.5, Left 1 and
// Right 4 become 0 and 3.
QRect TImage::ToLogical(const TRect& r) const {
    if (ratio_ == 1.0) return QRect(r.Left, r.Top, r.Width(), r.Height());
    const int l = static_cast<int>(std::floor(r.Left / ratio_));
    const int t = static_cast<int>(std::floor(r.Top / ratio_));
    const int rr = static_cast<int>(std::ceil(r.Right / ratio_));
    const int b = static_cast<int>(std::ceil(r.Bottom / ratio_));
    return QRect(l, t, rr - l, b - t);
}

void TImage::InvalidateRect(const TRect& r) {
    if (!r.IsEmpty()) update(ToLogical(r));
}

void TImage::RefreshRect(const TRect& r) {
    // repaint() paints before it returns, while update() only queues the area and merges it with
    // others.
    if (!r.IsEmpty()) repaint(ToLogical(r));
}

// Floor, not truncation: at ratio 1 a pointer at -0.5 becomes -1, off the picture, where a bare
// cast would give 0.
QPoint TImage::ToPicture(QPointF logical) const {
    return QPoint(static_cast<int>(std::floor(logical.x() * ratio_)),
                  static_cast<int>(std::floor(logical.y() * ratio_)));
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect dirty = event->rect();
    if (!picture_ || picture_->Empty()) {
        p.fillRect(dirty, Qt::black);
        return;
    }
    QImage& image = picture_->Image();
    image.setDevicePixelRatio(ratio_);
    // Beyond the picture (a screen that grew since the freeze) stays black.
    const QRect pictureArea(0, 0, static_cast<int>(std::ceil(picture_->Width() / ratio_)),
                            static_cast<int>(std::ceil(picture_->Height() / ratio_)));
    // Goes rectangle by rectangle, so that two small distant changes do not repaint everything
    // between them.
    for (const QRect& r : event->region()) {
        const QRect inside = r & pictureArea;
        if (!inside.isEmpty()) {
            const QRectF source(inside.x() * ratio_, inside.y() * ratio_, inside.width() * ratio_,
                                inside.height() * ratio_);
            p.drawImage(QRectF(inside), image, source);
            paintedPixels_ += static_cast<long long>(inside.width()) * inside.height();
        }
        // Qt does not erase the background under WA_OpaquePaintEvent, so this remainder has to be
        // filled here.
        for (const QRect& outside : QRegion(r).subtracted(pictureArea))
            p.fillRect(outside, Qt::black);
    }
}

} // namespace markora

namespace markora {

TShiftState TImage::ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= TShiftState::ssShift;
    if (modifiers & Qt::AltModifier) bits |= TShiftState::ssAlt;
    if (modifiers & Qt::ControlModifier) bits |= TShiftState::ssCtrl;
    if (buttons & Qt::LeftButton) bits |= TShiftState::ssLeft;
    if (buttons & Qt::RightButton) bits |= TShiftState::ssRight;
    if (buttons & Qt::MiddleButton) bits |= TShiftState::ssMiddle;
    return TShiftState::FromBits(bits);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = ToPicture(event->position());
    if (OnMouseDown) OnMouseDown(ShiftStateOf(event->buttons(), event->modifiers()), p.x(), p.y());
    if (event->button() == Qt::RightButton) event->ignore(); // the context menu follows
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other.
    const QPoint p = ToPicture(event->position());
    // Qt sends this event in place of the second press, so the press callback has to run here too;
    // ssDouble is the only addition.
    if (OnMouseDown)
        OnMouseDown(ShiftStateOf(event->buttons(), event->modifiers()) |
                        TShiftState(TShiftState::ssDouble),
                    p.x(), p.y());
    if (event->button() == Qt::RightButton) event->ignore();
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = ToPicture(event->position());
    if (OnMouseMove) OnMouseMove(ShiftStateOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

// On a release, buttons() no longer contains the button let go. The left button's release
// therefore arrives without ssLeft, the condition on which Img1MouseUp ends a drag.
void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = ToPicture(event->position());
    if (OnMouseUp) OnMouseUp(ShiftStateOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

} // namespace markora
