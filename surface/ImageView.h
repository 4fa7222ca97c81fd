#pragma once

#include "canvas/Bitmap.h"
#include "surface/DrawingSurface.h"

#include <QWidget>

#include <functional>

namespace markora {

// Img1: shows a picture pixel for pixel from its top-left corner and reports
// mouse events in picture coordinates. Only the dirty region is repainted.
class TImage : public QWidget {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent = nullptr);

    void SetPicture(TBitmap* picture);
    // Device pixels per logical pixel of the screen: picture pixels are device
    // pixels, so a scaled desktop shows the frozen screen unscaled.
    void SetDevicePixelRatio(double ratio) { ratio_ = ratio; }
    double DevicePixelRatio() const { return ratio_; }

    // Marks a picture rectangle dirty (painted at the next paint event).
    void InvalidateRect(const TRect& r);
    // Paints a picture rectangle at once.
    void RefreshRect(const TRect& r);

    QPoint ToPicture(QPointF logical) const;

    // Mouse events in picture coordinates; buttons and modifiers held after the
    // event, as the press includes and the release excludes its button.
    std::function<void(TShiftState, int, int)> OnMouseDown;
    std::function<void(TShiftState, int, int)> OnMouseMove;
    std::function<void(TShiftState, int, int)> OnMouseUp;

    static TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    // Pixels painted so far, for measuring that events repaint only what changed.
    long long PaintedPixels() const { return paintedPixels_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRect ToLogical(const TRect& r) const;

    TBitmap* picture_ = nullptr;
    double ratio_ = 1.0;
    long long paintedPixels_ = 0;
};

} // namespace markora
