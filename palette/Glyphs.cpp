#include "palette/Glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <iterator>

namespace markora {

namespace {

const QColor kInk(40, 40, 40);

void Swatch(QPainter& p, QColor c, bool transparent) {
    if (transparent) {
        // a highlighter stroke over a bit of text: the colour shows the text through
        p.setPen(QPen(kInk, 1));
        for (int y = 5; y <= 13; y += 4)
            p.drawLine(3, y, 14, y);
        c.setAlpha(150);
        p.fillRect(QRectF(2, 3, 14, 12), c);
    } else {
        p.setPen(QPen(kInk, 1));
        p.setBrush(c);
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
    }
}

void Arrow(QPainter& p, QPointF from, QPointF to, bool both) {
    p.drawLine(from, to);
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

void WidthStroke(QPainter& p, double width) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 9), QPointF(14, 9));
}

// One painter per glyph, by index: the rows of widths, colours, tools and
// commands name their glyph by its place here. Each starts with the ink pen,
// antialiased, on a transparent picture.
using GlyphPainter = void (*)(QPainter&);
const GlyphPainter kGlyphs[] = {
    // 0 to 3: the covering colours
    [](QPainter& p) { Swatch(p, kRed, false); },
    [](QPainter& p) { Swatch(p, kYellow, false); },
    [](QPainter& p) { Swatch(p, kGreen, false); },
    [](QPainter& p) { Swatch(p, kBlue, false); },
    // 4 to 7: the transparent colours
    [](QPainter& p) { Swatch(p, kRed, true); },
    [](QPainter& p) { Swatch(p, kYellow, true); },
    [](QPainter& p) { Swatch(p, kGreen, true); },
    [](QPainter& p) { Swatch(p, kBlue, true); },
    // 8 to 11: the widths
    [](QPainter& p) { WidthStroke(p, 1.5); },
    [](QPainter& p) { WidthStroke(p, 3); },
    [](QPainter& p) { WidthStroke(p, 5); },
    [](QPainter& p) { WidthStroke(p, 8); },
    [](QPainter& p) { // 12 clipboard
        p.setBrush(QColor(200, 160, 100));
        p.drawRoundedRect(QRectF(3.5, 3.5, 11, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 6.5, 7, 8));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(6.5, 2, 5, 3));
    },
    [](QPainter& p) { // 13 save: a disk
        p.setBrush(QColor(60, 90, 160));
        p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 10.5, 8, 5));
    },
    [](QPainter& p) { // 14 clear: a blank page with a sweep
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 11, 13));
        p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(13, 13));
        p.drawLine(QPointF(13, 5), QPointF(5, 13));
    },
    [](QPainter& p) { // 15 eraser
        p.save();
        p.translate(9, 9);
        p.rotate(-35);
        p.setBrush(QColor(240, 150, 170));
        p.drawRoundedRect(QRectF(-7, -3.5, 9, 7), 1, 1);
        p.setBrush(QColor(110, 150, 230));
        p.drawRoundedRect(QRectF(2, -3.5, 5, 7), 1, 1);
        p.restore();
    },
    [](QPainter& p) { // 16 undo: a curved arrow
        QPainterPath path(QPointF(5, 7));
        path.cubicTo(QPointF(10, 3), QPointF(16, 7), QPointF(13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.drawLine(QPointF(5, 7), QPointF(5, 2.5));
        p.drawLine(QPointF(5, 7), QPointF(9.5, 8));
    },
    [](QPainter& p) { // 17 pencil
        p.save();
        p.translate(9, 9);
        p.rotate(-45);
        p.setBrush(QColor(240, 200, 60));
        p.drawRect(QRectF(-5, -2, 9, 4));
        p.setBrush(QColor(230, 200, 160));
        p.drawPolygon(QPolygonF({QPointF(-5, -2), QPointF(-8, 0), QPointF(-5, 2)}));
        p.restore();
    },
    [](QPainter& p) { p.drawLine(QPointF(3, 15), QPointF(15, 3)); },      // 18 line
    [](QPainter& p) { p.drawRect(QRectF(3, 4.5, 12, 9)); },               // 19 rectangle
    [](QPainter& p) { Arrow(p, QPointF(3, 15), QPointF(15, 3), false); }, // 20 arrow
    [](QPainter& p) {                                                     // 21 printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(2.5, 7.5, 13, 6), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 11.5, 7, 4));
    },
    [](QPainter& p) { // 22 info
        p.setBrush(QColor(40, 90, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 8), QPointF(9, 13));
        p.drawPoint(QPointF(9, 5));
    },
    [](QPainter& p) { // 23 text
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, kGlyphSize, kGlyphSize), Qt::AlignCenter, QStringLiteral("A"));
    },
    [](QPainter& p) { // 24 check mark
        p.setPen(QPen(QColor(0, 160, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7, 13.5), QPointF(15, 4)}));
    },
    [](QPainter& p) { // 25 cross
        p.setPen(QPen(QColor(210, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    },
    [](QPainter& p) { Arrow(p, QPointF(3, 15), QPointF(15, 3), true); }, // 26 double arrow
    [](QPainter& p) {                                                    // 27 ellipse
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 4.5, 13, 9));
    },
};

constexpr int kGlyphCount = int(std::size(kGlyphs));

} // namespace

QImage ToolGlyph(int index) {
    QImage img(kGlyphSize, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (index < 0 || index >= kGlyphCount) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    kGlyphs[index](p);
    return img;
}

namespace {

// Each glyph drawn once, on the GUI thread, for every icon that shows it.
// Never destroyed: pixmaps must not outlive the application object.
const QIcon& DrawnIcon(int index) {
    static QIcon* const drawn = new QIcon[kGlyphCount];
    if (index < 0 || index >= kGlyphCount) {
        static const QIcon* const empty = new QIcon(QPixmap::fromImage(ToolGlyph(-1)));
        return *empty;
    }
    if (drawn[index].isNull()) drawn[index] = QIcon(QPixmap::fromImage(ToolGlyph(index)));
    return drawn[index];
}

// An icon whose glyph is drawn when something first shows it. At start the
// toolbar is hidden and the menu closed; drawing its glyphs then (the text
// glyph loads a font of its own) would only delay the tool window's first
// paint. Everything else is the drawn icon's own answer.
class GlyphIconEngine final : public QIconEngine {
  public:
    explicit GlyphIconEngine(int index) : index_(index) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        DrawnIcon(index_).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DrawnIcon(index_).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return DrawnIcon(index_).pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return DrawnIcon(index_).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kGlyphSize, kGlyphSize)};
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("markora-glyph"); }
    QIconEngine* clone() const override { return new GlyphIconEngine(index_); }

  private:
    int index_;
};

} // namespace

QIcon ToolIcon(int index) {
    return QIcon(new GlyphIconEngine(index));
}

void DrawToolGlyphs() {
    for (int i = 0; i < kGlyphCount; ++i)
        DrawnIcon(i);
}

} // namespace markora
