/*
 * Paints a text label with an optional shadow copy in place of QLabel's own drawing. Setters store
 * a changed value and ask for a repaint; those for caption, wrapping and auto-size also run
 * AdjustBounds, which sizes the widget to its text while auto-size is on. With auto-size off the
 * widget keeps its size, and each paint takes the text and point size to draw from FitLabelText.
 * DrawFlags serves both measuring and drawing, so the two lay out the text alike.
 */
#include "controls/ShadLab.h"

#include "controls/ButtonGlyph.h"
#include "controls/SystemColors.h"
#include "controls/TextFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace markora {

TShadowLabel::TShadowLabel(QWidget* owner) : QLabel(owner) {
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("ShadowLabel"));
    resize(120, 30);
}

void TShadowLabel::SetCaption(const QString& caption) {
    if (caption == text()) return;
    setText(caption);
    AdjustBounds();
    update();
}

void TShadowLabel::SetShadow(int v) {
    if (v == shadow_) return;
    shadow_ = v;
    repaint();
}

void TShadowLabel::SetShadowColor(TColor c) {
    if (c == shadowColor_) return;
    shadowColor_ = c;
    repaint();
}

void TShadowLabel::SetAlignment(TAlignment v) {
    if (v == alignment_) return;
    alignment_ = v;
    update();
}

void TShadowLabel::SetLayout(TTextLayout v) {
    if (v == layout_) return;
    layout_ = v;
    update();
}

void TShadowLabel::SetWordWrap(bool v) {
    if (v == wordWrap()) return;
    setWordWrap(v);
    AdjustBounds();
    update();
}

void TShadowLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    update();
}

void TShadowLabel::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void TShadowLabel::SetFontColor(TColor c) {
    if (c == fontColor_) return;
    fontColor_ = c;
    update();
}

void TShadowLabel::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    AdjustBounds();
    update();
}

void TShadowLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes the extent of the text, so an auto-sized label is measured again.
    if (event->type() == QEvent::FontChange) AdjustBounds();
}

int TShadowLabel::DrawFlags() const {
    int flags = Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    switch (alignment_) {
    case taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case taCenter:
        flags |= Qt::AlignHCenter;
        break;
    }
    if (wordWrap()) flags |= Qt::TextWordWrap;
    return flags;
}

void TShadowLabel::AdjustBounds() {
    if (!autoSize_) return;
    constexpr int kUnbounded = 1 << 20;
    const QFontMetrics fm(font(), this);
    // With wrapping on, the present width limits the lines and the height follows from it. Only
    // the box's width and height are used below, as its position depends on the alignment within
    // this huge rectangle.
    const QRect box = fm.boundingRect(QRect(0, 0, wordWrap() ? width() : kUnbounded, kUnbounded),
                                      DrawFlags(), text());
    // A right-aligned label grows to the left, so that its text stays in place.
    QRect bounds = geometry();
    // QRect::right() is left + width - 1, hence the + 1. A label at left 10, 100 wide, has right
    // 109; a box 60 wide moves left to 50 and the right edge stays at 109.
    if (alignment_ == taRightJustify) bounds.setLeft(bounds.right() + 1 - box.width());
    bounds.setWidth(box.width());
    bounds.setHeight(box.height());
    setGeometry(bounds);
}

void TShadowLabel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    QString shown = BarsToLineBreaks(text());
    QRect r = rect();
    // A disabled label paints like an enabled one: system colours are taken from
    // the palette's active group, never the greyed disabled one.
    QPalette colours = palette();
    colours.setCurrentColorGroup(QPalette::Active);
    if (!transparent_) canvas.fillRect(r, ResolveColor(color_, colours));
    canvas.setBrush(Qt::NoBrush);
    const int w = r.width();
    const int h = r.height();

    // The font is taken afresh at every paint; the fitted size lasts this paint only.
    const QFont base = font();
    const int flags = DrawFlags();
    const int startPoints = FontPoints(base, this);
    auto fontAt = [&](int points) {
        // The start size returns the font untouched: an 11-pixel font counts as 8 points at 96
        // dpi, and setting 8 points would make it about 10.7 pixels.
        if (points == startPoints) return base;
        QFont f = base;
        f.setPointSize(points);
        return f;
    };
    auto measure = [&](const QString& t, int points) {
        // The box may come out larger than w x h, since measuring does not clip.
        const QRect box =
            QFontMetrics(fontAt(points), this).boundingRect(QRect(0, 0, w, h), flags, t);
        return TextSize{box.width(), box.height()};
    };

    int points = startPoints;
    if (!autoSize_) {
        FittedText fit = FitLabelText(shown, w, h, startPoints, measure);
        shown = fit.text;
        points = fit.points;
    }
    canvas.setFont(fontAt(points));

    // DrawFlags aligns to the top, so other layouts move the whole rectangle. This has to follow
    // the fitting, because the offset depends on the final text and size.
    if (layout_ != tlTop) {
        const int textHeight = measure(shown, points).height;
        r.translate(
            0, VerticalOffset(layout_ == tlBottom ? VerticalLayout::Bottom : VerticalLayout::Center,
                              h, textHeight));
    }
    // Drawn before the caption, which then covers it where they overlap. A shadow of 2 lies 2
    // pixels right and down; 0 or less draws none.
    if (shadow_ > 0) {
        canvas.setPen(ResolveColor(shadowColor_, colours));
        canvas.drawText(r.translated(shadow_, shadow_), flags, shown);
    }
    canvas.setPen(ResolveColor(fontColor_, colours));
    canvas.drawText(r, flags, shown);
}

} // namespace markora
