/*
 * Drives a real TScreenForm with synthetic Qt mouse and key events and checks its widgets against
 * the drawing surface behind them. The tool state is shared by the tests and set back before each
 * one; a test picks its tool, builds a form on that state and, where it needs a picture, calls
 * Freeze() to load a white one and show the window. Events go to Img1 or to the text box, and
 * results are read back from the widgets, from Drawing() and from its Picture().
 */
#include "surface/ScreenForm.h"

#include <QCloseEvent>
#include <QTest>

#include <climits>

using namespace markora;

namespace {
constexpr Pixel kWhite = 0xffffffffu;

// Returns the smallest box around the pixels that differ from the background, right and bottom
// exclusive: a lone pixel at (5, 7) gives {5, 7, 6, 8}. The inverted start values give way to the
// first pixel found and come back unchanged if there is none. Alpha is masked out of the
// comparison, and area must lie inside the image.
TRect InkBounds(const QImage& img, QRect area, QRgb background) {
    TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                r = r.United({x, y, x + 1, y + 1});
    return r;
}
} // namespace

class ScreenFormTest : public QObject {
    Q_OBJECT

    TToolState tools;

    // The images are filled before show(), so the first paint already finds a picture of the
    // window's size.
    void Freeze(TScreenForm& form, int w, int h) {
        tools.OriginalImage.SetSize(w, h);
        tools.OriginalImage.Fill(kWhite);
        tools.UndoImage.Assign(tools.OriginalImage);
        form.Drawing().Picture().Assign(tools.OriginalImage);
        form.Drawing().ResetAllPositions();
        form.setGeometry(0, 0, w, h);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

  private slots:
    // tools outlives the single test, so settings such as ToolCode or PenWidth that one test
    // changed would otherwise leak into the next.
    void init() {
        tools.FreezeState = FreezeStates::Collapsed;
        tools.PenWidth = 21;
        tools.PenColor = RGB(255, 0, 0);
        tools.PenMode = pmMask;
        tools.ToolCode = ToolCodes::Pen;
    }

    // A pointer event repaints what it changed, never the whole picture.
    void pointerEventsRepaintOnlyTheDirtyRegion() {
        TScreenForm form(tools);
        Freeze(form, 800, 600);
        QTest::qWait(50);
        // PaintedPixels() is a running total. Reading it after the wait keeps the window's first
        // paint out of the stroke's count.
        const long long before = form.Img1()->PaintedPixels();
        QTest::mouseMove(form.Img1(), QPoint(300, 300));
        QTest::mousePress(form.Img1(), Qt::LeftButton, {}, QPoint(300, 300));
        for (int x = 305; x < 400; x += 5)
            QTest::mouseMove(form.Img1(), QPoint(x, 300));
        QTest::mouseRelease(form.Img1(), Qt::LeftButton, {}, QPoint(400, 300));
        QTest::qWait(50);
        const long long painted = form.Img1()->PaintedPixels() - before;
        QVERIFY2(painted > 0, "the stroke was painted");
        // The limit is 48000 of 480000 pixels, so a single repaint of the whole picture is enough
        // to fail.
        QVERIFY2(painted < 800 * 600 / 10, qPrintable(QString::number(painted)));
        // (350, 300) lies on the stroke. The pen from init() is red in pmMask, which ANDs it with
        // the white below and clears green and blue.
        QCOMPARE(form.Drawing().Picture().PixelAt(350, 300),
                 Pixel(PixelFromColor(RGB(255, 255, 255)) & 0xffff0000u));
    }

    // What the user saw in the box is what lands in the picture, to the pixel.
    void committedTextLandsWhereItWasTyped() {
        tools.ToolCode = ToolCodes::Text;
        tools.PenColor = RGB(0, 0, 0);
        tools.PenWidth = 13;
        TScreenForm form(tools);
        Freeze(form, 600, 300);
        // Fits the box's font to the pen width set above, before the click opens it.
        form.Drawing().SizeTextBox();
        QTest::mousePress(form.Img1(), Qt::LeftButton, {}, QPoint(100, 150));
        QTest::mouseRelease(form.Img1(), Qt::LeftButton, {}, QPoint(100, 150));
        QVERIFY(form.Edit1()->isVisible());
        // QRect::bottom() is the last row inside the box, hence the + 1 to get the edge that sits
        // on the click.
        QCOMPARE(form.Edit1()->geometry().bottom() + 1, 150);
        QCOMPARE(form.Edit1()->x(), 100);
        QTest::keyClicks(form.Edit1(), QStringLiteral("Tipp"));
        QCOMPARE(form.Drawing().Edit1.Text, QStringLiteral("Tipp"));
        // exactly as wide as the text followed by "xx", nothing added for the
        // edit control's own margins
        TCanvas& canvas = form.Drawing().Canvas();
        // TextWidth() measures in the canvas's current font, so the box's font has to be set
        // first.
        canvas.Font.Assign(form.Drawing().Edit1.Font);
        QCOMPARE(form.Edit1()->width(), canvas.TextWidth(QStringLiteral("Tippxx")));
        // Grabbed before Return, which hides the box.
        const QImage shown = form.Edit1()->grab().toImage();
        // up to the end of the text: the caret stands behind it
        const int textWidth =
            QFontMetrics(form.Edit1()->font()).horizontalAdvance(QStringLiteral("Tipp"));
        const TRect typed =
            InkBounds(shown, QRect(0, 0, textWidth, shown.height()), qRgb(192, 192, 192));
        QTest::keyClick(form.Edit1(), Qt::Key_Return);
        QVERIFY(!form.Edit1()->isVisible());
        form.Drawing().TrackPointer(TShiftState(), -1, -1); // the marker goes
        const QImage& picture = form.Drawing().Picture().Image();
        // The area starts 40 pixels left of the box, so text that landed too far left is caught
        // and not cut off.
        const TRect drawn = InkBounds(picture, QRect(60, 100, 200, 60), qRgb(255, 255, 255));
        // the shadow (24 points) adds a pixel right and below
        QVERIFY2(typed.Left >= 0 && typed.Left < 2, "the text starts at the box's left edge");
        // drawn is in picture coordinates and typed in box coordinates; taking off the box's
        // origin, 100 here, makes them comparable.
        QCOMPARE(drawn.Left - 100, typed.Left);
        QCOMPARE(drawn.Top - form.Drawing().Edit1.Top, typed.Top);
    }

    void keysInTheBoxReachTheSurface() {
        tools.ToolCode = ToolCodes::Text;
        TScreenForm form(tools);
        Freeze(form, 400, 300);
        // The press alone opens the box; no release is needed before typing.
        QTest::mousePress(form.Img1(), Qt::LeftButton, {}, QPoint(50, 100));
        QTest::keyClicks(form.Edit1(), QStringLiteral("ab"));
        QTest::keyClick(form.Edit1(), Qt::Key_Escape);
        QVERIFY(!form.Edit1()->isVisible());
        QVERIFY(form.Drawing().Edit1.Text.isEmpty());
    }

    // The text box is made at the first text click, not with the surface; it must
    // then come with the program's shortcuts, and the preparation after the
    // start must leave an open box alone.
    void textBoxMadeAtTheFirstTextClick() {
        tools.ToolCode = ToolCodes::Text;
        TScreenForm form(tools);
        // Handed over while no box exists, so the form has to keep the shortcuts until it makes
        // one.
        form.SetReservedShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C)});
        Freeze(form, 400, 300);
        // findChild() looks for an existing box without going through Edit1().
        QVERIFY(!form.findChild<TTextEdit*>());
        QTest::mousePress(form.Img1(), Qt::LeftButton, {}, QPoint(50, 100));
        QTest::mouseRelease(form.Img1(), Qt::LeftButton, {}, QPoint(50, 100));
        QVERIFY(form.findChild<TTextEdit*>());
        QVERIFY(form.Edit1()->isVisible());
        QCOMPARE(form.Edit1()->geometry().bottom() + 1, 100);
        const struct {
            QKeyCombination Key;
            bool LeftToTheProgram;
        } keys[] = {{Qt::CTRL | Qt::Key_C, true}, {Qt::CTRL | Qt::Key_A, false}};
        for (const auto& k : keys) {
            // Qt sends ShortcutOverride before it triggers a shortcut. Accepting it claims the key
            // for the box, ignoring it leaves the key to the program: reserved Ctrl+C must be
            // ignored, Ctrl+A accepted.
            QKeyEvent override(QEvent::ShortcutOverride, k.Key.key(), k.Key.keyboardModifiers());
            QCoreApplication::sendEvent(form.Edit1(), &override);
            QCOMPARE(!override.isAccepted(), k.LeftToTheProgram);
        }
        QTest::keyClicks(form.Edit1(), QStringLiteral("ab"));
        form.PrepareTextBox();
        QVERIFY(form.Edit1()->isVisible());
        QCOMPARE(form.Drawing().Edit1.Text, QStringLiteral("ab"));
    }

    void pointerStyleFollowsTheSetting() {
        TScreenForm form(tools);
        int mode = 2;
        // The callback reads mode by reference, so a later change takes effect at the next
        // ApplyPointerStyle().
        form.PointerMode = [&] { return mode; };
        form.ApplyPointerStyle();
        QCOMPARE(form.Img1()->cursor().shape(), Qt::BlankCursor);
        mode = 5; // anything but 2 is the normal pointer
        form.ApplyPointerStyle();
        QCOMPARE(form.Img1()->cursor().shape(), Qt::ArrowCursor);
    }

    void closingOtherThanByDoneEndsTheProgram() {
        TScreenForm form(tools);
        int ended = 0;
        form.OnClosedByUser = [&] { ++ended; };
        Freeze(form, 200, 100);
        // The form reads the state at the time of closing, so it can be switched after the window
        // is shown.
        tools.FreezeState = FreezeStates::Frozen;
        form.close();
        QCOMPARE(ended, 1);
        form.show();
        tools.FreezeState = FreezeStates::Finishing; // Done closes it
        form.close();
        // Still 1: the second close hid the window without calling OnClosedByUser.
        QCOMPARE(ended, 1);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(ScreenFormTest)
#include "ScreenFormTest.moc"
