/*
 * Paints labels in a real window, grabs them as images and checks the pixels, either by finding
 * where a colour lies or by comparing the whole image with one drawn by QPainter. This works
 * because anti-aliasing is off: text pixels then have exactly the font colour. Label supplies a
 * plain starting state, a test changes what it is about, and Show returns the picture. Expected
 * positions and sizes are mostly taken from font metrics at run time, since they vary with the
 * screen and font.
 */
#include "controls/ShadLab.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace markora;

namespace {

constexpr QRgb kGround = qRgb(255, 255, 255);

// The fixed format matters because QImage counts two images of different formats as unequal even
// when they look the same; the reference images below use it too.
QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Smallest rectangle around all pixels of exactly this colour, or a null rectangle if there are
// none. It can start out null because united() ignores a null operand. The alpha bits are set on
// both sides so that only red, green and blue are compared.
QRect InkBox(const QImage& img, QRgb colour) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Rows that hold any pixel of the colour, as runs [first, last].
QList<QPair<int, int>> InkRows(const QImage& img, QRgb colour) {
    QList<QPair<int, int>> runs;
    for (int y = 0; y < img.height(); ++y) {
        bool hit = false;
        for (int x = 0; x < img.width() && !hit; ++x)
            hit = (img.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u);
        if (!hit) continue;
        // A row directly below the last run extends it, and a gap starts a new one: ink in rows 3,
        // 4, 5, 9 and 10 gives {3, 5} and {9, 10}.
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

// A label with a white ground, black text without anti-aliasing, no shadow.
struct Label {
    TShadowLabel label;
    explicit Label(const QString& caption, QSize size = {200, 80}) {
        QFont f("DejaVu Sans", 10);
        f.setStyleStrategy(QFont::NoAntialias);
        label.setFont(f);
        // With AutoSize on, the label would take its size from the caption and long text would
        // never be fitted, so it is turned off to let the size given here count.
        label.SetAutoSize(false);
        label.SetColor(RGB(255, 255, 255));
        label.SetFontColor(clBlack);
        // A new label has a black shadow one pixel off, which would widen the black ink that the
        // tests measure.
        label.SetShadow(0);
        label.SetCaption(caption);
        label.resize(size);
    }
    // Everything about the label must be set before this call. If the window is not exposed in
    // time the result is a null image, in which InkBox finds nothing.
    QImage Show() {
        label.show();
        if (!QTest::qWaitForWindowExposed(&label)) return QImage();
        return Grab(label);
    }
};

} // namespace

class ShadowLabelTest : public QObject {
    Q_OBJECT
  private slots:
    void newLabelDefaults();
    void barsBreakLines();
    void shadowCopy_data();
    void shadowCopy();
    void fontShrinksDownToSevenPoints();
    void wordsDropBehindEllipsis();
    void autoSizeNeverFits();
    void centredTallTextStaysAtTop();
    void bottomLayout();
    void disabledPaintsLikeEnabled_data();
    void disabledPaintsLikeEnabled();
    void sameShadowDoesNotRepaint();
    void ampersandIsMnemonicPrefix();
};

// Uses a bare TShadowLabel, because Label overwrites most of these defaults.
void ShadowLabelTest::newLabelDefaults() {
    TShadowLabel l;
    QCOMPARE(l.size(), QSize(120, 30));
    QCOMPARE(l.Caption(), QString("ShadowLabel"));
    QCOMPARE(l.Shadow(), 1);
    QCOMPARE(l.ShadowColor(), clBlack);
}

void ShadowLabelTest::barsBreakLines() {
    Label l("A||B");
    l.label.SetAlignment(TShadowLabel::taCenter);
    const QImage img = l.Show();
    const auto rows = InkRows(img, qRgb(0, 0, 0));
    // A and B each have ink in every row of their height, so each gives one run; a letter with a
    // separate dot, such as i, would give two.
    QCOMPARE(rows.size(), 2); // A, an empty line, B
    const QFontMetrics fm(l.label.font(), &l.label);
    const QRect box(0, 0, 200, 80);
    // The height of two lines less that of one is the distance from line to line, including any
    // spacing between them.
    const int lineStep = fm.boundingRect(box, Qt::AlignLeft, "A\nA").height() -
                         fm.boundingRect(box, Qt::AlignLeft, "A").height();
    // B stands two lines below A.
    QCOMPARE(rows[1].first - rows[0].first, 2 * lineStep);
    // Centred horizontally.
    const QRect ink = InkBox(img, qRgb(0, 0, 0));
    // The small tolerance covers integer division and the blank margins inside the letters.
    QVERIFY(qAbs((ink.left() + ink.right()) / 2 - 100) <= 2);
}

void ShadowLabelTest::shadowCopy_data() {
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("offset"); // -1: no copy
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("one") << 1 << 1;
    // Zero and negative values alike mean that no copy is drawn.
    QTest::newRow("zeroNone") << 0 << -1;
    QTest::newRow("negativeNone") << -3 << -1;
}

void ShadowLabelTest::shadowCopy() {
    QFETCH(int, shadow);
    QFETCH(int, offset);
    Label l("Shadow");
    // Grey tells the copy apart from the black text by colour alone.
    l.label.SetShadowColor(RGB(128, 128, 128));
    l.label.SetShadow(shadow);
    const QImage img = l.Show();
    const QRect text = InkBox(img, qRgb(0, 0, 0));
    const QRect copy = InkBox(img, qRgb(128, 128, 128));
    QVERIFY(!text.isEmpty());
    if (offset < 0) {
        QVERIFY(copy.isEmpty());
    } else {
        // The lower right corners are compared because the text is painted over the copy and may
        // hide its upper left part. With an offset of 2, text that ends at (50, 20) needs a copy
        // that ends at (52, 22).
        QCOMPARE(copy.bottomRight(), text.bottomRight() + QPoint(offset, offset));
    }
}

void ShadowLabelTest::fontShrinksDownToSevenPoints() {
    // Width for which the caption fits at 8 points but not at 9 or 10.
    const QString caption = "Fitting text";
    auto widthAt = [&](int points) {
        QFont f("DejaVu Sans", points);
        f.setStyleStrategy(QFont::NoAntialias);
        TShadowLabel probe;
        // Measured for a label as paint device, so that points turn into the same number of pixels
        // as in the real label.
        return QFontMetrics(f, &probe)
            .boundingRect(QRect(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop, caption)
            .width();
    };
    const int width = widthAt(8);
    // If 9 points were no wider than 8, fitting could rightly stop at 9 and the reference below
    // would be wrong.
    QVERIFY(widthAt(9) > width);
    Label l(caption, {width, 40});
    const QImage fitted = l.Show();

    // The same text drawn at 8 points by hand.
    QImage reference(fitted.size(), QImage::Format_RGB32);
    reference.fill(kGround);
    {
        QFont f("DejaVu Sans", 8);
        f.setStyleStrategy(QFont::NoAntialias);
        // Lives only in this block, so that painting has ended before the image is compared.
        QPainter p(&reference);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, width, 40),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic,
                   caption);
    }
    QCOMPARE(fitted, reference);
    QCOMPARE(l.label.font().pointSize(), 10); // the label's own font is untouched
}

void ShadowLabelTest::wordsDropBehindEllipsis() {
    Label l("one two three four five six seven", {60, 40});
    const QImage img = l.Show();
    // Compare with the text the fitting must give: the first word(s) and " ...".
    QFont f("DejaVu Sans", 7);
    f.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(f, &l.label);
    QString expected;
    // Ordered from longest to shortest; the first that fits wins, just as the label gives up as
    // few words as it can. Which one that is depends on the font's real widths.
    for (const QString& candidate : {QString("one two ..."), QString("one ..."), QString("...")})
        if (fm.boundingRect(QRect(0, 0, 60, 40), Qt::AlignLeft | Qt::AlignTop, candidate).width() <=
            60) {
            expected = candidate;
            break;
        }
    QImage reference(img.size(), QImage::Format_RGB32);
    reference.fill(kGround);
    QPainter p(&reference);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 60, 40),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic, expected);
    p.end();
    QCOMPARE(img, reference);
    // Shortening affects the painting only, and the stored caption stays whole.
    QCOMPARE(l.label.Caption(), QString("one two three four five six seven"));
}

void ShadowLabelTest::autoSizeNeverFits() {
    Label l("A long caption|with a bar");
    l.label.SetAutoSize(true);
    // Sized to the caption as stored, bar included, on one line.
    const QFontMetrics fm(l.label.font(), &l.label);
    const QRect stored = fm.boundingRect(QRect(0, 0, 10000, 1000),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                                         "A long caption|with a bar");
    QCOMPARE(l.label.size(), stored.size());
    // One line high, so the bar counts as an ordinary character in sizing, although painting
    // breaks the line at it.
    QCOMPARE(stored.height(),
             fm.boundingRect(QRect(0, 0, 10000, 1000), Qt::AlignLeft, "A").height());
    // Has to follow SetAutoSize(true), which itself sizes the label.
    l.label.resize(40, 20); // now too small, but AutoSize means no fitting
    const QImage img = l.Show();
    // Painted at full size and cut at the label's edge, not shrunk or shortened.
    QImage reference(img.size(), QImage::Format_RGB32);
    reference.fill(kGround);
    QPainter p(&reference);
    p.setFont(l.label.font());
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 40, 20),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic,
               "A long caption\nwith a bar");
    p.end();
    QCOMPARE(img, reference);
}

// Five lines are taller than 20 pixels, so plain centring would start above the label and cut the
// first line. The offset stops at zero instead, which makes the picture equal to the top layout.
// AutoSize is on only to keep the text from being shrunk or shortened to fit.
void ShadowLabelTest::centredTallTextStaysAtTop() {
    Label top("X|X|X|X|X", {60, 20});
    top.label.SetAutoSize(true);
    top.label.resize(60, 20);
    const QImage atTop = top.Show();
    Label centred("X|X|X|X|X", {60, 20});
    centred.label.SetAutoSize(true);
    centred.label.resize(60, 20);
    centred.label.SetLayout(TShadowLabel::tlCenter);
    QCOMPARE(centred.Show(), atTop);
}

void ShadowLabelTest::bottomLayout() {
    Label l("X", {60, 60});
    l.label.SetLayout(TShadowLabel::tlBottom);
    const QImage img = l.Show();
    const int lineHeight = QFontMetrics(l.label.font(), &l.label).height();
    const QRect ink = InkBox(img, qRgb(0, 0, 0));
    QVERIFY(ink.bottom() < 60);
    QVERIFY(ink.top() >= 60 - lineHeight);
}

void ShadowLabelTest::disabledPaintsLikeEnabled_data() {
    QTest::addColumn<qint64>("ground");
    QTest::addColumn<qint64>("font");
    QTest::addColumn<qint64>("shadow");
    QTest::newRow("plainColours") << qint64(RGB(255, 255, 255)) << qint64(clBlack)
                                  << qint64(clBlack);
    // system colours come from the palette, whose disabled group is greyed
    QTest::newRow("systemFontColour")
        << qint64(RGB(255, 255, 255)) << qint64(clWindowText) << qint64(clBlack);
    QTest::newRow("systemGroundAndShadow")
        << qint64(clBtnFace) << qint64(clBlack) << qint64(clWindowText);
}

void ShadowLabelTest::disabledPaintsLikeEnabled() {
    QFETCH(qint64, ground);
    QFETCH(qint64, font);
    QFETCH(qint64, shadow);
    // A palette whose disabled colours differ plainly from the active ones.
    QPalette pal = QApplication::palette();
    // Active and Inactive get the same colours because Show waits for exposure, not for
    // activation, so either group may be in use when the label is grabbed.
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 128));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 128));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(200, 120, 120));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(220, 220, 200));
    pal.setColor(QPalette::Inactive, QPalette::Button, QColor(220, 220, 200));
    pal.setColor(QPalette::Disabled, QPalette::Button, QColor(90, 90, 90));
    // Builds a fresh label each time, so that the two pictures differ in nothing but the enabled
    // state.
    auto paint = [&](bool enabled) {
        Label l("Same look");
        l.label.setPalette(pal);
        l.label.SetColor(TColor(ground));
        l.label.SetFontColor(TColor(font));
        l.label.SetShadowColor(TColor(shadow));
        l.label.SetShadow(1);
        l.label.setEnabled(enabled);
        return l.Show();
    };
    const QImage enabled = paint(true);
    // Without this, two failed shows would give two null images, which compare as equal.
    QVERIFY(!enabled.isNull());
    QCOMPARE(paint(false), enabled);
}

void ShadowLabelTest::sameShadowDoesNotRepaint() {
    // Counts paint events and returns false so that the label still handles them. It is declared
    // before the label and so outlives it.
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Label l("Text");
    l.Show();
    // Installed after the first showing, whose paints are not to be counted.
    l.label.installEventFilter(&counter);
    // Both calls repeat values the label already has: 0 from Label and black from the defaults.
    l.label.SetShadow(0);
    l.label.SetShadowColor(clBlack);
    // Delivers any update that was merely scheduled; otherwise a count of 0 would prove little.
    QApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    l.label.SetShadow(2); // repaints at once
    QCOMPARE(counter.paints, 1);
    // Again no event processing before the check, so a new shadow colour must paint synchronously
    // too.
    l.label.SetShadowColor(clRed);
    QCOMPARE(counter.paints, 2);
}

void ShadowLabelTest::ampersandIsMnemonicPrefix() {
    // "&&" draws one "&"; "&" itself is not drawn but underlines the next letter.
    Label doubled("A&&B");
    Label single("A&B");
    Label plain("AB");
    const QImage d = doubled.Show();
    const QImage s = single.Show();
    const QImage p = plain.Show();
    const QRect inkD = InkBox(d, qRgb(0, 0, 0));
    const QRect inkS = InkBox(s, qRgb(0, 0, 0));
    const QRect inkP = InkBox(p, qRgb(0, 0, 0));
    QVERIFY(inkD.width() > inkP.width() + 3);        // an "&" stands between A and B
    QVERIFY(qAbs(inkS.width() - inkP.width()) <= 1); // no "&" drawn...
    // A and B both end on the baseline, so any ink lower than in the plain caption is the
    // underline.
    QVERIFY(inkS.bottom() > inkP.bottom());          // ...but B is underlined
}

QTEST_MAIN(ShadowLabelTest)
#include "ShadowLabelTest.moc"
