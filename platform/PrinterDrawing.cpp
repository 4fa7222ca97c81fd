#include "platform/Printer.h"

#include <QPainter>
#include <QPrinter>

// What the printer does the same on every system: Qt's painter on Qt's printer.

namespace markora {

QtPrinter::QtPrinter() = default;

QtPrinter::~QtPrinter() {
    Abort();
}

QPrinter& QtPrinter::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void QtPrinter::SetMapping(const PageMapping& mapping) {
    if (!painter_) return;
    painter_->setTransform(QTransform::fromScale(mapping.PixelsPerUnitX, mapping.PixelsPerUnitY));
}

void QtPrinter::StretchPicture(const TRect& rect, const QImage& picture) {
    if (!painter_) return;
    // Qt would put the picture's own size in place of a negative width or
    // height; the rectangle is drawn as given instead, mirrored on that axis.
    const StretchPlacement place = PlaceStretched(rect);
    if (place.Box.IsEmpty()) return; // a width or height of 0: an empty page
    // Sharp pixels as on the screen: no interpolation, and no lossy compression
    // of screen text and lines on the way to the spooler.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setRenderHint(QPainter::LosslessImageRendering, true);
    painter_->save();
    painter_->translate(place.MirrorX ? place.Box.Right : place.Box.Left,
                        place.MirrorY ? place.Box.Bottom : place.Box.Top);
    painter_->scale(place.MirrorX ? -1 : 1, place.MirrorY ? -1 : 1);
    painter_->drawImage(QRectF(0, 0, place.Box.Width(), place.Box.Height()), picture,
                        QRectF(picture.rect()));
    painter_->restore();
}

void QtPrinter::Abort() {
    if (!painter_) return;
    printer_->abort();
    painter_->end();
    painter_.reset();
}

} // namespace markora
