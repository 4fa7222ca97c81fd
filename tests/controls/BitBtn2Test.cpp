/*
 * Drives TBitBtn2 as a live widget and checks its properties, its pixels and its answers to mouse,
 * keys and focus. Drawing tests show a button, wait until it is exposed and compare a grab with
 * expected colours or with another grab. Behaviour tests mostly use a dialog with an edit and two
 * buttons and count OnClick with a signal spy. Functions ending in _data supply the rows for the
 * test of the same name. Buttons are locals or children of a local parent, because the shared
 * glyph cache must be gone after every test.
 */
#include "controls/Buttons2.h"
#include "controls/SystemColors.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace markora;

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
  public:
    // Qt drops the filter when this object is destroyed, so counting ends with the counter's
    // scope.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

// Returns how many paints a change causes. The first processEvents() gets rid of paints still
// pending from before, and the second delivers those the change has asked for, since Qt delays and
// merges updates.
int PaintsAfter(TBitBtn2& button, const std::function<void()>& change) {
    QApplication::processEvents();
    PaintCounter counter(&button);
    change();
    QApplication::processEvents();
    return counter.count;
}

// A dialog with an edit, a default button and a second button.
struct Dialog {
    // Must stay the first member: the initializers below use it as parent. It also owns the three
    // widgets, so the raw pointers need no delete.
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    TBitBtn2* ok = new TBitBtn2(&dialog);
    TBitBtn2* other = new TBitBtn2(&dialog);
    Dialog() {
        dialog.resize(300, 120);
        edit->setGeometry(10, 10, 100, 20);
        ok->setGeometry(10, 50, 97, 25);
        ok->setText("OK");
        ok->SetDefault(true);
        other->setGeometry(120, 50, 97, 25);
        other->setText("Other");
    }
    bool Show() {
        dialog.show();
        // Focus changes take effect only in an active window, so the tests that move the focus or
        // send keys check the result of Show() first.
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }
};

// Resolves against the widget's own palette, so the expected edge colours follow the current theme
// instead of being fixed numbers.
QRgb Sys(TColor c, const QWidget& w) {
    return ResolveColor(c, w.palette()).rgb();
}
QRgb Px(const QImage& img, int x, int y) {
    // Alpha is forced to opaque because qRgb() yields opaque values and the comparison covers all
    // 32 bits.
    return img.pixel(x, y) | 0xff000000u;
}

// Bounding box of the pixels of `img` inside `area` that differ from `ground`.
QRect InkBox(const QImage& img, const QRect& area, QRgb ground) {
    // Starts as a null rectangle, which united() ignores, so the first differing pixel becomes the
    // whole box. Without such a pixel the result stays empty.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) != (ground | 0xff000000u))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One flat colour, so a pixel of exactly that colour in a grab shows where the picture was drawn.
QImage SolidStrip(QColor colour) {
    QImage strip(8, 8, QImage::Format_RGB32);
    strip.fill(colour);
    return strip;
}

} // namespace

class BitBtn2Test : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this after each test function and each data row, when the locals are already
    // destroyed. A button that outlives its test and keeps the cache alive is therefore reported
    // where it was left behind.
    void cleanup() { QVERIFY(SharedGlyphCache == nullptr); }

    void newButtonDefaults();
    void settersRepaintOnlyOnChange_data();
    void settersRepaintOnlyOnChange();
    void numGlyphsAndMarginRules();
    void kinds_data();
    void kinds();
    void kindReadsCustomAfterResizeOrChange();
    void kindClickStaysUntilKindIsRead();

    void upLook();
    void pressedLook();
    void activeLookFocusFrame();
    void disabledLook();
    void style3DOnlyOneChangesPixels();
    void emptyGlyphPropertiesChangeNothing();
    void shadowWithWhiteFont();

    void activeLookFollowsFocus();
    void enterClicksWithoutModifiers_data();
    void enterClicksWithoutModifiers();
    void doubleClickGivesTwoClicks();
    void releaseOutsideDoesNotClick();
    void escapeClicksCancelButton();
    void modalResultEndsDialog();
    void closeKindClosesFormWithoutOnClick();
    void helpKindFindsHelpContext();
    void sameSizeButtonsShareOneList();
};

// settersRepaintOnlyOnChange repeats several of these values as its "same" values, so a changed
// default has to be changed there too.
void BitBtn2Test::newButtonDefaults() {
    TBitBtn2 b;
    QCOMPARE(b.Kind(), bkCustom);
    QCOMPARE(b.Shadow(), 1);
    QCOMPARE(b.Style3D(), 2);
    QCOMPARE(b.Color(), clBtnFace);
    QCOMPARE(b.SelColor(), RGB(255, 255, 255));
    QCOMPARE(b.NumGlyphs(), 1);
    QCOMPARE(b.Margin(), 0);
    QVERIFY(!b.Transparent());
    QVERIFY(!b.ActiveLook());
    QVERIFY(b.Glyph().isNull());
}

void BitBtn2Test::settersRepaintOnlyOnChange_data() {
    QTest::addColumn<QString>("property");
    // Each name must match one of the string comparisons in the test below. A name without a match
    // leaves both functions empty, and calling an empty std::function throws.
    for (const char* p : {"Shadow", "Style3D", "Margin", "Style", "Transparent", "Checked",
                          "SelColor", "NumGlyphs"})
        QTest::newRow(p) << QString(p);
}

void BitBtn2Test::settersRepaintOnlyOnChange() {
    QFETCH(QString, property);
    TBitBtn2 b;
    b.resize(80, 25);
    b.show();
    // A widget that is not on screen gets no paint events, and every count would be 0.
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    std::function<void()> same, changed;
    // The comma operator keeps both assignments under the one if. With a semicolon in its place,
    // the second would run for every property.
    if (property == "Shadow") same = [&] { b.SetShadow(1); }, changed = [&] { b.SetShadow(2); };
    if (property == "Style3D") same = [&] { b.SetStyle3D(2); }, changed = [&] { b.SetStyle3D(1); };
    if (property == "Margin") same = [&] { b.SetMargin(0); }, changed = [&] { b.SetMargin(3); };
    if (property == "Style")
        same = [&] { b.SetStyle(bsAutoDetect); }, changed = [&] { b.SetStyle(bsNew); };
    if (property == "Transparent")
        same = [&] { b.SetTransparent(false); }, changed = [&] { b.SetTransparent(true); };
    if (property == "Checked")
        same = [&] { b.SetChecked(false); }, changed = [&] { b.SetChecked(true); };
    if (property == "SelColor")
        same = [&] { b.SetSelColor(clWhite); }, changed = [&] { b.SetSelColor(clRed); };
    if (property == "NumGlyphs")
        same = [&] { b.SetNumGlyphs(1); }, changed = [&] { b.SetNumGlyphs(3); };
    // The unchanged value has to come first: after the other call it would itself be a change.
    QCOMPARE(PaintsAfter(b, same), 0);
    QVERIFY(PaintsAfter(b, changed) > 0);
    // Color repaints always, also for the same value.
    QVERIFY(PaintsAfter(b, [&] { b.SetColor(b.Color()); }) > 0);
}

void BitBtn2Test::numGlyphsAndMarginRules() {
    TBitBtn2 b;
    b.SetNumGlyphs(7);
    QCOMPARE(b.NumGlyphs(), 4);
    b.SetNumGlyphs(0);
    // Too high a count is cut to 4, but 0 is not raised to 1: the former count stays.
    QCOMPARE(b.NumGlyphs(), 4);
    b.SetMargin(-1);
    QCOMPARE(b.Margin(), -1);
    b.SetMargin(-2);
    // -1 is the lowest margin that can be read back, so -2 leaves it there.
    QCOMPARE(b.Margin(), -1);
}

// The numbers are written out so that the test does not repeat the button's own mapping. Only ok
// and yes become the default button, and only cancel and no answer Escape. Help and close have
// result 0 because their clicks act in their own way, as the tests for these two kinds show.
void BitBtn2Test::kinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("modalResult");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("isCancel");
    QTest::newRow("ok") << int(bkOK) << 1 << true << false;
    QTest::newRow("cancel") << int(bkCancel) << 2 << false << true;
    QTest::newRow("help") << int(bkHelp) << 0 << false << false;
    QTest::newRow("yes") << int(bkYes) << 6 << true << false;
    QTest::newRow("no") << int(bkNo) << 7 << false << true;
    QTest::newRow("close") << int(bkClose) << 0 << false << false;
    QTest::newRow("abort") << int(bkAbort) << 3 << false << false;
    QTest::newRow("retry") << int(bkRetry) << 4 << false << false;
    QTest::newRow("ignore") << int(bkIgnore) << 5 << false << false;
    QTest::newRow("all") << int(bkAll) << 8 << false << false;
}

void BitBtn2Test::kinds() {
    QFETCH(int, kind);
    QFETCH(int, modalResult);
    QFETCH(bool, isDefault);
    QFETCH(bool, isCancel);
    TBitBtn2 b;
    b.setText("Caption");
    // No kind has 99 as its result, so the 0 expected for help and close proves that SetKind()
    // writes the result for them as well.
    b.SetModalResult(99);
    b.SetKind(static_cast<TBitBtnKind>(kind));
    QCOMPARE(int(b.Kind()), kind);
    QCOMPARE(b.ModalResult(), modalResult);
    QCOMPARE(b.Default(), isDefault);
    QCOMPARE(b.Cancel(), isCancel);
    QCOMPARE(b.NumGlyphs(), 2);
    QCOMPARE(b.Glyph(), StockGlyph(static_cast<TBitBtnKind>(kind)));
    QCOMPARE(b.text(), QString("Caption"));
    QVERIFY(!b.GlyphReplaced());

    // Back to custom: everything the kind set stays.
    b.SetKind(bkCustom);
    QCOMPARE(b.Kind(), bkCustom);
    QCOMPARE(b.ModalResult(), modalResult);
    QCOMPARE(b.Default(), isDefault);
    QCOMPARE(b.NumGlyphs(), 2);
}

// Kind() answers with the set kind only while the button still matches it. One altered property is
// enough for bkCustom, so each block starts with a new button; otherwise an earlier change would
// hide the effect of a later one.
void BitBtn2Test::kindReadsCustomAfterResizeOrChange() {
    {
        TBitBtn2 b;
        b.resize(97, 25);
        b.SetKind(bkOK);
        b.show(); // sizes before the first show are the creation size
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(b.Kind(), bkOK);
        b.resize(120, 30);
        // Lets the events of the resize run before the state of the picture is read.
        QApplication::processEvents();
        QVERIFY(b.GlyphReplaced());
        QCOMPARE(b.Kind(), bkCustom);
        QVERIFY2(!b.Glyph().isNull(), "the picture itself stays");
    }
    {
        TBitBtn2 b;
        b.SetKind(bkOK);
        // bkOK had set this to true, so the button no longer matches its kind.
        b.SetDefault(false);
        QCOMPARE(b.Kind(), bkCustom);
    }
    {
        TBitBtn2 b;
        b.SetKind(bkCancel);
        b.SetTransparent(true);
        QCOMPARE(b.Kind(), bkCustom);
    }
    {
        TBitBtn2 b;
        b.SetKind(bkYes);
        // bkYes gives 6, so 1 breaks the match although it is the result of another kind.
        b.SetModalResult(1);
        QCOMPARE(b.Kind(), bkCustom);
    }
}

void BitBtn2Test::kindClickStaysUntilKindIsRead() {
    QWidget form;
    auto* b = new TBitBtn2(&form);
    // Do not read Kind() between here and the click, not even in a check: the reading itself would
    // turn the button into a custom one.
    b->SetKind(bkClose);
    b->SetTransparent(true); // the kind would now read as custom...
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicks(b, &TBitBtn2::OnClick);
    b->click(); // ...but until it is read, the close behaviour holds
    QVERIFY(!form.isVisible());
    QCOMPARE(clicks.count(), 0);
}

void BitBtn2Test::upLook() {
    TBitBtn2 b;
    b.resize(60, 24);
    // Red, green and blue all differ, so a mix-up of the byte orders of TColor and QRgb would show
    // in the face.
    b.SetColor(RGB(10, 120, 200));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    const QImage img = Grab(b);
    const QRgb face = qRgb(10, 120, 200);
    QCOMPARE(Px(img, 0, 0), Sys(clBtnHighlight, b));
    QCOMPARE(Px(img, 0, 10), Sys(clBtnHighlight, b));
    QCOMPARE(Px(img, 30, 0), Sys(clBtnHighlight, b));
    // At 60 x 24 the last column is 59 and the last row 23. The dark line lies there, the softer
    // shadow one pixel further in at 58 and 22, and the face ends at 57 and 21.
    QCOMPARE(Px(img, 59, 23), Sys(ctlcolors::cl3DDkShadow, b));
    QCOMPARE(Px(img, 59, 10), Sys(ctlcolors::cl3DDkShadow, b));
    QCOMPARE(Px(img, 30, 23), Sys(ctlcolors::cl3DDkShadow, b));
    QCOMPARE(Px(img, 58, 10), Sys(clBtnShadow, b));
    QCOMPARE(Px(img, 30, 22), Sys(clBtnShadow, b));
    // The face covers the inner light lines at the top and left.
    QCOMPARE(Px(img, 1, 1), face);
    QCOMPARE(Px(img, 1, 10), face);
    QCOMPARE(Px(img, 57, 21), face);
    QCOMPARE(Px(img, 30, 12), face);
}

void BitBtn2Test::pressedLook() {
    QWidget form;
    auto* b = new TBitBtn2(&form);
    b->setGeometry(5, 5, 80, 26);
    b->setText("Press");
    // Without a shadow the ink is the caption alone, so its box can be compared before and after.
    b->SetShadow(0);
    b->SetColor(RGB(200, 200, 200));
    b->setFont(QFont("DejaVu Sans", 8));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage up = Grab(*b);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 13));
    QVERIFY(b->isDown());
    // Has to be grabbed between press and release, as the pressed look lasts only while the mouse
    // button is held.
    const QImage down = Grab(*b);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 13));

    // The pressed button has the focus: clWindowFrame ring, clBtnShadow outline, face.
    QCOMPARE(Px(down, 0, 0), Sys(ctlcolors::clWindowFrame, *b));
    QCOMPARE(Px(down, 79, 25), Sys(ctlcolors::clWindowFrame, *b));
    QCOMPARE(Px(down, 1, 1), Sys(clBtnShadow, *b));
    QCOMPARE(Px(down, 78, 24), Sys(clBtnShadow, *b));
    QCOMPARE(Px(down, 2, 2), qRgb(200, 200, 200));
    QCOMPARE(Px(down, 77, 23), qRgb(200, 200, 200));
    // The caption moves one pixel right and down.
    const QRgb face = qRgb(200, 200, 200);
    // Covers x 4 to 75 and y 4 to 21. That leaves out the edges and also the focus frame, which
    // lies 3 pixels inside at x 3 and 76 and y 3 and 22, so only the caption counts as ink.
    const QRect inner(4, 4, 72, 18);
    const QRect capUp = InkBox(up, inner, face);
    const QRect capDown = InkBox(down, inner, face);
    QVERIFY(!capUp.isEmpty());
    QCOMPARE(capDown, capUp.translated(1, 1));
}

void BitBtn2Test::activeLookFocusFrame() {
    TBitBtn2 b;
    b.resize(40, 20);
    // Inverting 200 gives 255 - 200 = 55, which is easy to tell from the face.
    b.SetColor(RGB(200, 200, 200));
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    const QImage plain = Grab(b);
    // Switches the look on directly, without moving the focus, so the two grabs differ by the
    // frame alone.
    b.SetButtonStyle(true);
    const QImage active = Grab(b);
    // Every other pixel of the rectangle 3 pixels inside is inverted.
    QCOMPARE(Px(active, 3, 3), qRgb(55, 55, 55));
    QCOMPARE(Px(active, 4, 3), qRgb(200, 200, 200));
    QCOMPARE(Px(active, 5, 3), qRgb(55, 55, 55));
    // The far corner is at 40 - 4 = 36 and 20 - 4 = 16. Pixels with an even x + y are inverted, as
    // here (52) and at 3 + 3; 4 + 3 and 3 + 4 are odd and keep the face colour.
    QCOMPARE(Px(active, 36, 16), qRgb(55, 55, 55));
    QCOMPARE(Px(active, 3, 4), qRgb(200, 200, 200));
    QCOMPARE(Px(active, 3, 5), qRgb(55, 55, 55));
    QCOMPARE(Px(active, 2, 2), qRgb(200, 200, 200));
    QCOMPARE(Px(active, 20, 10), qRgb(200, 200, 200));
    // Nothing else changes.
    QImage diff = active;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (active.pixel(x, y) != plain.pixel(x, y))
                QVERIFY2((x == 3 || x == 36 || y == 3 || y == 16),
                         "pixel outside the frame changed");
}

void BitBtn2Test::disabledLook() {
    TBitBtn2 b;
    b.resize(80, 26);
    b.setText("Off");
    b.SetColor(RGB(200, 200, 200));
    // Red text and a blue picture use colours that nothing else on the button has, so a count of
    // zero proves that neither was drawn.
    b.SetFontColor(clRed);
    b.setFont(QFont("DejaVu Sans", 9));
    b.SetGlyph(SolidStrip(Qt::blue));
    b.setEnabled(false);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    const QImage img = Grab(b);
    int white = 0, gray = 0, red = 0, blue = 0;
    // Starts two pixels in, because the light and dark edge lines could otherwise be counted as
    // part of the caption.
    for (int y = 2; y < 24; ++y)
        for (int x = 2; x < 78; ++x) {
            const QRgb p = img.pixel(x, y) | 0xff000000u;
            white += p == qRgb(255, 255, 255);
            gray += p == qRgb(128, 128, 128);
            red += p == qRgb(255, 0, 0);
            blue += p == qRgb(0, 0, 255);
        }
    QVERIFY(white > 0);
    QVERIFY(gray > 0);
    QCOMPARE(red, 0);
    QCOMPARE(blue, 0);                               // no picture when disabled
    QCOMPARE(Px(img, 0, 0), Sys(clBtnHighlight, b)); // raised edge as usual
}

void BitBtn2Test::style3DOnlyOneChangesPixels() {
    auto grabWith = [](int style3D) {
        TBitBtn2 b;
        b.resize(50, 24);
        b.setText("G");
        b.SetGlyph(SolidStrip(Qt::blue));
        b.SetStyle3D(style3D);
        b.show();
        // QVERIFY contains a plain return and cannot stand in a lambda that returns an image, so
        // failure is reported as a null image.
        if (!QTest::qWaitForWindowExposed(&b)) return QImage();
        // Qt ignores a resize to the current size, hence the detour through 51.
        b.resize(51, 24); // drop the creation-size image, build at the painted size
        b.resize(50, 24);
        QApplication::processEvents();
        return Grab(b);
    };
    const QImage two = grabWith(2);
    // Two null images compare equal, so without this check the comparisons below could pass with
    // nothing drawn.
    QVERIFY(!two.isNull());
    QCOMPARE(grabWith(0), two);
    QCOMPARE(grabWith(5), two);
    const QImage one = grabWith(1);
    QVERIFY(one != two);
    // With 1 the picture already covers (1, 1); with the other values (1, 1) stays free and (2, 2)
    // is covered.
    QCOMPARE(Px(one, 1, 1), QColor(Qt::blue).rgb());
    QCOMPARE(Px(two, 2, 2), QColor(Qt::blue).rgb());
    QVERIFY(Px(two, 1, 1) != QColor(Qt::blue).rgb());
}

// Each grab comes from a new button that differs from the base only by what the callback sets
// before the first show. The button has no picture, so settings that concern the picture must
// leave every pixel as it was.
void BitBtn2Test::emptyGlyphPropertiesChangeNothing() {
    auto grabWith = [](const std::function<void(TBitBtn2&)>& set) {
        TBitBtn2 b;
        b.resize(70, 24);
        b.setText("Same");
        set(b);
        b.show();
        if (!QTest::qWaitForWindowExposed(&b)) return QImage();
        return Grab(b);
    };
    const QImage base = grabWith([](TBitBtn2&) {});
    QVERIFY(!base.isNull());
    QCOMPARE(grabWith([](TBitBtn2& b) { b.SetStyle3D(1); }), base);
    QCOMPARE(grabWith([](TBitBtn2& b) {
                 b.SetChecked(true);
                 b.SetSelColor(clRed);
             }),
             base);
    QCOMPARE(grabWith([](TBitBtn2& b) { b.SetTransparent(true); }), base);
    QCOMPARE(grabWith([](TBitBtn2& b) { b.SetNumGlyphs(3); }), base);
    QCOMPARE(grabWith([](TBitBtn2& b) { b.SetMargin(6); }), base);
}

void BitBtn2Test::shadowWithWhiteFont() {
    TBitBtn2 b;
    b.resize(80, 26);
    b.setText("Hi");
    b.SetColor(RGB(0, 0, 200));
    b.SetFontColor(clWhite);
    QFont f("DejaVu Sans", 10);
    // Without antialiasing the glyphs consist of pure white and pure black pixels, which the exact
    // comparisons below need.
    f.setStyleStrategy(QFont::NoAntialias);
    b.setFont(f);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    const QImage img = Grab(b);
    QRect white, black;
    for (int y = 2; y < 23; ++y)
        for (int x = 2; x < 76; ++x) {
            const QRgb p = img.pixel(x, y) | 0xff000000u;
            if (p == qRgb(255, 255, 255)) white = white.united(QRect(x, y, 1, 1));
            if (p == qRgb(0, 0, 0)) black = black.united(QRect(x, y, 1, 1));
        }
    QVERIFY(!white.isEmpty());
    // The white text may hide the upper left part of its shadow, but never the row and column that
    // stick out by one pixel at the lower right. That corner therefore gives the offset reliably.
    QCOMPARE(black.bottomRight(), white.bottomRight() + QPoint(1, 1));
}

void BitBtn2Test::activeLookFollowsFocus() {
    Dialog d;
    QVERIFY(d.Show());
    d.edit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QVERIFY(d.ok->ActiveLook()); // focus on an edit: the default button
    QVERIFY(!d.other->ActiveLook());
    d.other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QVERIFY(d.other->ActiveLook());
    QVERIFY(!d.ok->ActiveLook());
    d.edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QVERIFY(d.ok->ActiveLook());
    QVERIFY(!d.other->ActiveLook());
    // Losing the default role while the edit has the focus moves the look away.
    d.ok->SetDefault(false);
    // No events are processed in between, so the look has to change within SetDefault() itself.
    QVERIFY(!d.ok->ActiveLook());
}

void BitBtn2Test::enterClicksWithoutModifiers_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("return") << int(Qt::NoModifier) << int(Qt::Key_Return) << 1;
    // Qt marks keys of the number pad with KeypadModifier. It must not count as a held modifier,
    // or Enter there would do nothing.
    QTest::newRow("keypadEnter") << int(Qt::KeypadModifier) << int(Qt::Key_Enter) << 1;
    QTest::newRow("shiftReturn") << int(Qt::ShiftModifier) << int(Qt::Key_Return) << 0;
    QTest::newRow("ctrlReturn") << int(Qt::ControlModifier) << int(Qt::Key_Return) << 0;
    QTest::newRow("altReturn") << int(Qt::AltModifier) << int(Qt::Key_Return) << 0;
}

void BitBtn2Test::enterClicksWithoutModifiers() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(int, clicks);
    Dialog d;
    QVERIFY(d.Show());
    // The focus is on the button that is not the default, so the two spies tell which one took the
    // key.
    d.other->setFocus(Qt::TabFocusReason);
    QSignalSpy otherClicks(d.other, &TBitBtn2::OnClick);
    QSignalSpy okClicks(d.ok, &TBitBtn2::OnClick);
    QTest::keyClick(d.other, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(otherClicks.count(), clicks);
    QCOMPARE(okClicks.count(), 0); // the default button is not clicked instead
}

void BitBtn2Test::doubleClickGivesTwoClicks() {
    TBitBtn2 b;
    b.resize(60, 24);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QSignalSpy clicks(&b, &TBitBtn2::OnClick);
    // Through the window, so that the platform makes the second press a double click.
    QTest::mouseDClick(b.windowHandle(), Qt::LeftButton, {}, QPoint(30, 12));
    // The second press arrives as a double-click event and still has to count as a full click.
    QCOMPARE(clicks.count(), 2);
}

void BitBtn2Test::releaseOutsideDoesNotClick() {
    QWidget form;
    form.resize(200, 100);
    auto* b = new TBitBtn2(&form);
    b->setGeometry(10, 10, 60, 24);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy clicks(b, &TBitBtn2::OnClick);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 12));
    QVERIFY(b->isDown());
    // Positions are relative to the button. (150, 80) is (160, 90) in the form: inside the window
    // but well outside the 60 x 24 button.
    QTest::mouseMove(b, QPoint(150, 80));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(150, 80));
    QVERIFY(!b->isDown());
    QCOMPARE(clicks.count(), 0);
}

void BitBtn2Test::escapeClicksCancelButton() {
    Dialog d;
    d.other->SetKind(bkCancel);
    QVERIFY(d.Show());
    d.edit->setFocus(Qt::OtherFocusReason);
    QSignalSpy clicks(d.other, &TBitBtn2::OnClick);
    QTest::keyClick(d.edit, Qt::Key_Escape);
    QCOMPARE(clicks.count(), 1);
    // 2 is the modal result of bkCancel. QDialog's own handling of Escape would leave 0, so this
    // shows that the dialog ended through the button.
    QCOMPARE(d.dialog.result(), 2);
}

void BitBtn2Test::modalResultEndsDialog() {
    Dialog d;
    d.ok->SetKind(bkOK);
    int handlerRuns = 0;
    QObject::connect(d.ok, &TBitBtn2::OnClick, [&] { ++handlerRuns; });
    // The zero timer fires only once exec() runs its event loop, so the click meets a dialog that
    // is already running modally.
    QTimer::singleShot(0, d.ok, [&] { d.ok->click(); });
    QCOMPARE(d.dialog.exec(), 1);
    QCOMPARE(handlerRuns, 1);

    // A handler that sets the result back to 0 keeps the dialog open.
    QObject::disconnect(d.ok, &TBitBtn2::OnClick, nullptr, nullptr);
    QObject::connect(d.ok, &TBitBtn2::OnClick, [&] { d.dialog.setResult(0); });
    QTimer::singleShot(0, d.ok, [&] {
        d.ok->click();
        QVERIFY(d.dialog.isVisible());
        // Something has to end the second exec(), as the click no longer does. 7 differs from the
        // button's result of 1, so the return value shows what closed the dialog.
        d.dialog.done(7);
    });
    QCOMPARE(d.dialog.exec(), 7);
}

void BitBtn2Test::closeKindClosesFormWithoutOnClick() {
    Dialog d;
    d.other->SetKind(bkClose);
    QSignalSpy clicks(d.other, &TBitBtn2::OnClick);
    QTimer::singleShot(0, d.other, [&] { d.other->click(); });
    // Comes back only when the timed click has closed the dialog, since nothing else here ends it.
    d.dialog.exec();
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(clicks.count(), 0);
}

void BitBtn2Test::helpKindFindsHelpContext() {
    QWidget form;
    auto* b = new TBitBtn2(&form);
    b->SetKind(bkHelp);
    int shown = 0;
    // The handler is shared by all buttons and holds a reference to the local variable above, so
    // it must be taken out before this function returns.
    TBitBtn2::SetHelpHandler([&](int context) { shown = context; });
    QSignalSpy clicks(b, &TBitBtn2::OnClick);
    b->click();
    QCOMPARE(clicks.count(), 1); // no help context anywhere: the plain click
    // The context is set on the form, not on the button, so the click has to look for it among the
    // parents.
    form.setProperty("HelpContext", 42);
    b->click();
    QCOMPARE(shown, 42);
    // Still 1: a click that found a help context goes to the handler and does not emit OnClick.
    QCOMPARE(clicks.count(), 1);
    TBitBtn2::SetHelpHandler(nullptr);
}

void BitBtn2Test::sameSizeButtonsShareOneList() {
    QWidget form;
    auto* a = new TBitBtn2(&form);
    auto* b = new TBitBtn2(&form);
    // Size, Style3D and kind are the same for both, which lets them share one list.
    for (TBitBtn2* btn : {a, b}) {
        btn->resize(97, 25);
        btn->SetStyle3D(1);
        btn->SetKind(bkOK);
    }
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Two null pointers would also compare equal, so the list must be shown to exist first.
    QVERIFY(a->Renderer().HeldList() != nullptr);
    QCOMPARE(a->Renderer().HeldList(), b->Renderer().HeldList());
    // Three less than the button each way, 97 - 3 and 25 - 3: one line at the left and top and two
    // at the right and bottom belong to the edges.
    QCOMPARE(a->Renderer().HeldList()->Width(), 94);
    QCOMPARE(a->Renderer().HeldList()->Height(), 22);
    QCOMPARE(SharedGlyphCache->ListCount(), 1);
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included after
// it because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(BitBtn2Test)
#include "BitBtn2Test.moc"
