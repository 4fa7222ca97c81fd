/*
 * Turns drawing calls into changed pixels of one bitmap and tells the listener which rectangle
 * changed. Lines and box figures are first collected as spans clipped to the picture, then written
 * in one pass by ApplySpans, whose bounds go to Changed. Text bypasses the spans: Qt paints it
 * straight into the bitmap's QImage, which shares the same pixels. Pen, brush, font, pen position
 * and alignment persist between calls, so callers set them beforehand.
 */
#include "canvas/Canvas.h"

#include "canvas/Bitmap.h"
#include "canvas/Raster.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace markora {

QFont ToQFont(const TFont& f) {
    QFont q(f.Name);
    // Size 0 gives a height of 0, and Qt needs a pixel size above zero.
    q.setPixelSize(std::max(1, f.PixelHeight()));
    q.setBold(f.Style & fsBold);
    q.setItalic(f.Style & fsItalic);
    q.setUnderline(f.Style & fsUnderline);
    q.setStrikeOut(f.Style & fsStrikeOut);
    // Full hinting keeps glyph advances on whole pixels, so TextWidth is what
    // TextOut paints.
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

namespace {

// The rasterisers need ordered corners: (10, 8) and (2, 3) become columns 2 to 9 and rows 3 to 7.
TRect Normalised(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

} // namespace

int TFont::PixelHeight() const {
    const int s = std::abs(Size);
    // Adding half the divisor rounds to nearest: size 8 gives (768 + 36) / 72 = 11. A negative
    // size counts by its magnitude.
    return (s * 96 + 36) / 72;
}

void TCanvas::Changed(const TRect& r) {
    if (!r.IsEmpty() && OnChange) OnChange(r);
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    // The pen moves before the early return, so a clear pen or suppressed inversion still leaves
    // the next line starting at the right point.
    penPos_ = {x, y};
    if (Pen.Style == psClear || bitmap_.Empty() || (SuppressInversion && Pen.Mode == pmNot)) return;
    SpanSet spans({0, 0, bitmap_.Width(), bitmap_.Height()});
    if (Pen.Width <= 1)
        RasterThinLine(spans, from.X, from.Y, x, y);
    else
        RasterWideLine(spans, from.X, from.Y, x, y, Pen.Width);
    Changed(ApplySpans(bitmap_, spans, Pen.Mode, PixelFromColor(Pen.Color)));
}

void TCanvas::BoxFigure(int x1, int y1, int x2, int y2, const BoxRasterisers& r) {
    if (bitmap_.Empty()) return;
    const TRect box = Normalised(x1, y1, x2, y2);
    const TRect clip{0, 0, bitmap_.Width(), bitmap_.Height()};
    TRect changed;
    // The fill is a plain copy whatever the pen mode, so a pmNot figure undoes itself when redrawn
    // only with a clear brush. It comes first so that the outline lands on top.
    if (Brush.Style == bsSolid) {
        SpanSet fill(clip);
        r.Filled(fill, box);
        changed = ApplySpans(bitmap_, fill, pmCopy, PixelFromColor(Brush.Color));
    }
    if (Pen.Style != psClear && !(SuppressInversion && Pen.Mode == pmNot)) {
        SpanSet spans(clip);
        if (Pen.Width <= 1)
            r.Thin(spans, box);
        else
            r.Wide(spans, box, Pen.Width);
        changed = changed.United(ApplySpans(bitmap_, spans, Pen.Mode, PixelFromColor(Pen.Color)));
    }
    Changed(changed);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    BoxFigure(x1, y1, x2, y2, {RasterFilledRectangle, RasterThinRectangle, RasterWideRectangle});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    BoxFigure(x1, y1, x2, y2, {RasterFilledEllipse, RasterThinEllipse, RasterWideEllipse});
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(ToQFont(Font)).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) const {
    // The height of the font's character cell, whatever the text: lines of one
    // font share it, as a box sized for "X" fits any text.
    return QFontMetrics(ToQFont(Font)).height();
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    if (bitmap_.Empty() || text.isEmpty()) return;
    const QFont font = ToQFont(Font);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    int left = x;
    // TA_CENTER (6) contains the bit 2 tested below, so it must be checked first.
    if ((textAlign_ & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (textAlign_ & 2) // TA_RIGHT
        left = x - w;
    int top = y;
    if (textAlign_ & 8) // TA_BOTTOM
        top = y - h;
    else if ((textAlign_ & 24) == 24) // TA_BASELINE
        top = y - fm.ascent();
    QPainter p(&bitmap_.Image());
    if (Brush.Style == bsSolid)
        p.fillRect(left, top, w, h, QColor::fromRgb(PixelFromColor(Brush.Color)));
    p.setFont(font);
    p.setPen(QColor::fromRgb(PixelFromColor(Font.Color)));
    // Qt places text by its baseline, hence the ascent added to the cell's top.
    p.drawText(left, top + fm.ascent(), text);
    // Painting ends before the listener runs, so it can use the picture freely.
    p.end();
    // Glyphs may overhang their advance (bold and italic faces); widen the change.
    const int slack = h / 2 + 2;
    Changed(TRect{left - slack, top, left + w + slack, top + h}.Intersected(
        {0, 0, bitmap_.Width(), bitmap_.Height()}));
}

} // namespace markora
