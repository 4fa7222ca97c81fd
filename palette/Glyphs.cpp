/*
 * Paints the small tool pictures with QPainter and hands them out as icons that are drawn on
 * demand. An icon from ToolIcon holds only a glyph value; when shown, its engine asks DrawnIcon,
 * which fills one slot of a shared cache through ToolGlyph, and ToolGlyph runs the painter found
 * in kGlyphs at the glyph's own index. The cache has no lock, so drawing belongs on the GUI
 * thread, once the application object exists. DrawToolGlyphs fills the same cache ahead of need,
 * which also serves icons handed out earlier.
 */
#include "palette/Glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace markora {

namespace {

const QColor kInk(40, 40, 40);

void Swatch(QPainter& p, QColor c, bool transparent) {
    if (transparent) {
        // a highlighter stroke over a bit of text: the colour shows the text through
        p.setPen(QPen(kInk, 1));
        // Three lines, at y = 5, 9 and 13, drawn before the colour so that it lies over them.
        for (int y = 5; y <= 13; y += 4)
            p.drawLine(3, y, 14, y);
        // The colour came by value, so the shared constants keep their full opacity. An alpha of
        // 150 out of 255 is about 59 percent, which leaves the ink lines visible.
        c.setAlpha(150);
        p.fillRect(QRectF(2, 3, 14, 12), c);
    } else {
        p.setPen(QPen(kInk, 1));
        p.setBrush(c);
        // The half-pixel offsets put the 1 pixel outline exactly on pixel columns and rows 2 and
        // 15; whole numbers would smear it over two under antialiasing.
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
    }
}

void Arrow(QPainter& p, QPointF from, QPointF to, bool both) {
    p.drawLine(from, to);
    // Draws two barbs of length 6 from the tip, each turned 28 degrees off the direction back to
    // the tail. QLineF keeps its first point when length or angle change, so the tip must come
    // first. For a shaft from (3, 15) to (15, 3) the way back is at 225 degrees and the barbs lie
    // at 253 and 197.
    auto head = [&](QPointF tip, QPointF tail) {
        QLineF l(tip, tail);
        l.setLength(6);
        QLineF a = l, b = l;
        a.setAngle(l.angle() + 28);
        b.setAngle(l.angle() - 28);
        p.drawLine(a);
        p.drawLine(b);
    };
    head(to, from);
    if (both) head(from, to);
}

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

// The round caps add half the width at each end: at width 8 the stroke runs from x = 0 to 18, the
// full picture. These widths serve the picture only and are not the pen widths in kWidthSteps.
void WidthStroke(QPainter& p, double width) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 9), QPointF(14, 9));
}

// One painter per glyph, each row under its name and the rows in the names'
// order, so that a glyph is drawn by its own row's painter. Each starts with the
// ink pen, antialiased, on a transparent picture.
using GlyphPainter = void (*)(QPainter&);
struct GlyphRow {
    Glyph Name;
    GlyphPainter Paint;
};
// The lambdas capture nothing and so convert to plain function pointers, which lets the table be
// constexpr and its order be checked while compiling.
constexpr auto kGlyphs = std::to_array<GlyphRow>({
    {Glyph::CoveringRed, [](QPainter& p) { Swatch(p, kRed, false); }},
    {Glyph::CoveringYellow, [](QPainter& p) { Swatch(p, kYellow, false); }},
    {Glyph::CoveringGreen, [](QPainter& p) { Swatch(p, kGreen, false); }},
    {Glyph::CoveringBlue, [](QPainter& p) { Swatch(p, kBlue, false); }},
    {Glyph::TransparentRed, [](QPainter& p) { Swatch(p, kRed, true); }},
    {Glyph::TransparentYellow, [](QPainter& p) { Swatch(p, kYellow, true); }},
    {Glyph::TransparentGreen, [](QPainter& p) { Swatch(p, kGreen, true); }},
    {Glyph::TransparentBlue, [](QPainter& p) { Swatch(p, kBlue, true); }},
    {Glyph::Width1, [](QPainter& p) { WidthStroke(p, 1.5); }},
    {Glyph::Width2, [](QPainter& p) { WidthStroke(p, 3); }},
    {Glyph::Width3, [](QPainter& p) { WidthStroke(p, 5); }},
    {Glyph::Width4, [](QPainter& p) { WidthStroke(p, 8); }},
    {Glyph::Clipboard,
     [](QPainter& p) {
         // Later shapes cover earlier ones, so the parts go from back to front.
         p.setBrush(QColor(200, 160, 100));
         p.drawRoundedRect(QRectF(3.5, 3.5, 11, 13), 1.5, 1.5);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(5.5, 6.5, 7, 8));
         p.setBrush(QColor(120, 120, 120));
         p.drawRect(QRectF(6.5, 2, 5, 3));
     }},
    {Glyph::Save,
     [](QPainter& p) {
         p.setBrush(QColor(60, 90, 160));
         p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1.5, 1.5);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(5, 3, 8, 5));
         p.setBrush(QColor(200, 200, 200));
         p.drawRect(QRectF(5, 10.5, 8, 5));
     }},
    {Glyph::Clear,
     [](QPainter& p) {
         p.setBrush(Qt::white);
         p.drawRect(QRectF(3.5, 2.5, 11, 13));
         p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(5, 5), QPointF(13, 13));
         p.drawLine(QPointF(13, 5), QPointF(5, 13));
     }},
    {Glyph::Eraser,
     [](QPainter& p) {
         p.save();
         // With the origin at the picture's centre, the rotation turns the shape in place and the
         // coordinates below are relative to that centre.
         p.translate(9, 9);
         p.rotate(-35);
         p.setBrush(QColor(240, 150, 170));
         p.drawRoundedRect(QRectF(-7, -3.5, 9, 7), 1, 1);
         p.setBrush(QColor(110, 150, 230));
         p.drawRoundedRect(QRectF(2, -3.5, 5, 7), 1, 1);
         p.restore();
     }},
    {Glyph::Undo,
     [](QPainter& p) {
         QPainterPath path(QPointF(5, 7));
         path.cubicTo(QPointF(10, 3), QPointF(16, 7), QPointF(13, 13));
         p.setBrush(Qt::NoBrush);
         p.drawPath(path);
         p.drawLine(QPointF(5, 7), QPointF(5, 2.5));
         p.drawLine(QPointF(5, 7), QPointF(9.5, 8));
     }},
    {Glyph::Pencil,
     [](QPainter& p) {
         p.save();
         p.translate(9, 9);
         // The point at (-8, 0) ends up near (3.3, 14.7), so the pencil points to the lower left.
         p.rotate(-45);
         p.setBrush(QColor(240, 200, 60));
         p.drawRect(QRectF(-5, -2, 9, 4));
         p.setBrush(QColor(230, 200, 160));
         p.drawPolygon(QPolygonF({QPointF(-5, -2), QPointF(-8, 0), QPointF(-5, 2)}));
         p.restore();
     }},
    {Glyph::Line, [](QPainter& p) { p.drawLine(QPointF(3, 15), QPointF(15, 3)); }},
    {Glyph::Rectangle, [](QPainter& p) { p.drawRect(QRectF(3, 4.5, 12, 9)); }},
    {Glyph::Arrow, [](QPainter& p) { Arrow(p, QPointF(3, 15), QPointF(15, 3), false); }},
    {Glyph::Printer,
     [](QPainter& p) {
         p.setBrush(Qt::white);
         p.drawRect(QRectF(5.5, 2.5, 7, 5));
         p.setBrush(QColor(150, 150, 150));
         p.drawRoundedRect(QRectF(2.5, 7.5, 13, 6), 1, 1);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(5.5, 11.5, 7, 4));
     }},
    {Glyph::Info,
     [](QPainter& p) {
         p.setBrush(QColor(40, 90, 200));
         p.setPen(Qt::NoPen);
         p.drawEllipse(QRectF(2, 2, 14, 14));
         // The disc was filled without a pen; without a new one the stroke and the dot would not
         // appear. The round cap makes the single point a dot 2 pixels wide.
         p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(9, 8), QPointF(9, 13));
         p.drawPoint(QPointF(9, 5));
     }},
    {Glyph::Text,
     [](QPainter& p) {
         QFont f(QStringLiteral("Liberation Serif"));
         // A size in pixels keeps the letter within the 18 pixel picture whatever the screen's
         // resolution in dots per inch.
         f.setPixelSize(16);
         f.setBold(true);
         p.setFont(f);
         p.drawText(QRect(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter, QStringLiteral("A"));
     }},
    {Glyph::Check,
     [](QPainter& p) {
         p.setPen(QPen(QColor(0, 160, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7, 13.5), QPointF(15, 4)}));
     }},
    {Glyph::Cross,
     [](QPainter& p) {
         p.setPen(QPen(QColor(210, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(4, 4), QPointF(14, 14));
         p.drawLine(QPointF(14, 4), QPointF(4, 14));
     }},
    {Glyph::DoubleArrow, [](QPainter& p) { Arrow(p, QPointF(3, 15), QPointF(15, 3), true); }},
    {Glyph::Ellipse,
     [](QPainter& p) {
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(2.5, 4.5, 13, 9));
     }},
});

constexpr bool RowsFollowTheNames() {
    // The array takes its length from the rows, so a forgotten row makes it shorter instead of
    // leaving an empty painter at the end.
    if (kGlyphs.size() != std::size_t(kGlyphCount)) return false;
    for (std::size_t i = 0; i < kGlyphs.size(); ++i)
        if (kGlyphs[i].Name != Glyph(i)) return false;
    return true;
}
static_assert(RowsFollowTheNames(), "kGlyphs needs one row per Glyph, in the order of the names");

} // namespace

namespace {

// Guards both arrays that are indexed by glyph; an enum based on int can hold any int through a
// cast.
bool Named(Glyph glyph) {
    return int(glyph) >= 0 && int(glyph) < kGlyphCount;
}

} // namespace

QImage ToolGlyph(Glyph glyph) {
    QImage img(kGlyphSize, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared before the early return as well as
    // before painting.
    img.fill(Qt::transparent);
    if (!Named(glyph)) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    kGlyphs[std::size_t(glyph)].Paint(p);
    return img;
}

namespace {

// Each glyph drawn once, on the GUI thread, for every icon that shows it.
// Never destroyed: pixmaps must not outlive the application object.
const QIcon& DrawnIcon(Glyph glyph) {
    static QIcon* const drawn = new QIcon[kGlyphCount];
    if (!Named(glyph)) {
        static const QIcon* const empty = new QIcon(QPixmap::fromImage(ToolGlyph(glyph)));
        return *empty;
    }
    QIcon& icon = drawn[int(glyph)];
    // A null icon marks a slot not drawn yet, so each slot is painted once.
    if (icon.isNull()) icon = QIcon(QPixmap::fromImage(ToolGlyph(glyph)));
    return icon;
}

// An icon whose glyph is drawn when something first shows it. At start the
// toolbar is hidden and the menu closed; drawing its glyphs then (the text
// glyph loads a font of its own) would only delay the tool window's first
// paint. Everything else is the drawn icon's own answer.
class GlyphIconEngine final : public QIconEngine {
  public:
    explicit GlyphIconEngine(Glyph glyph) : glyph_(glyph) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        DrawnIcon(glyph_).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DrawnIcon(glyph_).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The size arrives multiplied by the scale, while QIcon::pixmap takes the unscaled size
        // and the ratio: 36 x 36 at scale 2 becomes 18 x 18 at ratio 2.
        return DrawnIcon(glyph_).pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DrawnIcon(glyph_).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // Answered from the constant, so that asking for sizes does not draw the glyph; isNull
        // likewise avoids the cache.
        return {QSize(kGlyphSize, kGlyphSize)};
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("markora-glyph"); }
    // A clone copies just the glyph value and shares the cached drawing; the caller owns it.
    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }

  private:
    Glyph glyph_;
};

} // namespace

QIcon ToolIcon(Glyph glyph) {
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph));
}

void DrawToolGlyphs() {
    for (const GlyphRow& row : kGlyphs)
        DrawnIcon(row.Name);
}

} // namespace markora
