/*
 * Draws figures, text and block copies on small TBitmap pictures and checks the pixels that
 * result, along with the rectangles reported as changed. Most tests follow one path: size and fill
 * a picture, set Pen, Brush or Font on its canvas, draw, then read back with PixelAt. Expected
 * results are ASCII pictures, half-open rectangles or a second bitmap holding an earlier state.
 * Pen position and tool settings stay on the canvas between calls, so the order of MoveTo, LineTo
 * and the settings matters. Parameterised suites run one check over a table of figures or blocks.
 */
#include "canvas/Canvas.h"
#include "CanvasTestSupport.h"
#include "canvas/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include <climits>
#include <functional>

namespace markora {
namespace {

using test::Ascii;
using test::FillNoise;
using test::SamePixels;
using Pic = std::vector<std::string>;

constexpr Pixel kWhite = 0xffffffffu;
constexpr Pixel kBlack = 0xff000000u;

class CanvasTest : public ::testing::Test {
  protected:
    // googletest builds a new fixture object for each test, so pen, brush and pixels never carry
    // over from one to the next.
    void SetUp() override {
        pic.SetSize(40, 30);
        pic.Fill(kWhite);
    }
    TBitmap pic;
    TCanvas& c() { return pic.Canvas(); }
};

TEST_F(CanvasTest, RectangleAndEllipseBoxesExcludeRightAndBottomEdges) {
    c().Brush.Style = bsClear;
    c().Rectangle(2, 3, 7, 6); // columns 2..6, rows 3..5
    // The window starts at row 2, so the first string is the empty row above the figure and the
    // second is row 3.
    const Pic rect{
        ".......", "..#####", "..#...#", "..#####", ".......",
    };
    EXPECT_EQ(Ascii(pic, kWhite, {0, 2, 7, 7}), rect);
    pic.Fill(kWhite);
    c().Ellipse(7, 6, 2, 3); // same box, corners swapped
    // Starts inside out, so the first pixel found sets all four sides. If nothing were drawn it
    // would stay that way and fail the comparison.
    TRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
            if (pic.PixelAt(x, y) != kWhite) bounds = bounds.United({x, y, x + 1, y + 1});
    EXPECT_EQ(bounds, (TRect{2, 3, 7, 6}));
}

TEST_F(CanvasTest, LineToLeavesOutTheEndAndMovesThePenPosition) {
    c().Pen = TPen{clBlack, pmCopy, 1, psSolid};
    c().MoveTo(1, 1);
    c().LineTo(5, 1);
    EXPECT_EQ(c().PenPos(), (TPoint{5, 1}));
    // From x = 1 to 5 the line paints columns 1..4. Column 5 is left for a following LineTo, which
    // starts there.
    EXPECT_EQ(pic.PixelAt(4, 1), kBlack);
    EXPECT_EQ(pic.PixelAt(5, 1), kWhite);
    c().Rectangle(10, 10, 12, 12); // figures leave the pen position alone
    EXPECT_EQ(c().PenPos(), (TPoint{5, 1}));
}

TEST_F(CanvasTest, MaskIsBitwiseAndAndRepeatingItChangesNothing) {
    test::FillNoise(pic, 7);
    TBitmap before;
    before.Assign(pic);
    // Red and green are 255 and blue is 0, so the AND keeps the first two channels and clears
    // blue: 0xff123456 becomes 0xff123400.
    c().Pen = TPen{RGB(255, 255, 0), pmMask, 13, psSolid};
    c().MoveTo(5, 5);
    c().LineTo(30, 20);
    TBitmap once;
    // Taken between the two strokes: it is what the second one must leave unchanged.
    once.Assign(pic);
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            const Pixel b = before.PixelAt(x, y), a = pic.PixelAt(x, y);
            ASSERT_TRUE(a == b || a == (b & 0xffffff00u)) << x << "," << y;
        }
    // The first stroke left the pen at (30, 20), so without this the second would not retrace it.
    c().MoveTo(5, 5);
    c().LineTo(30, 20);
    EXPECT_TRUE(SamePixels(pic, once));
}

TEST_F(CanvasTest, CopyPaintsThePenColourOpaque) {
    // Width 3 on row 10 covers rows 9..11, hence blue at row 11 and white at row 12.
    c().Pen = TPen{RGB(0, 0, 255), pmCopy, 3, psSolid};
    c().MoveTo(10, 10);
    c().LineTo(20, 10);
    // Blue is the low byte of a Pixel and alpha the high one. With red and blue swapped this would
    // read 0xffff0000.
    EXPECT_EQ(pic.PixelAt(15, 10), 0xff0000ffu);
    EXPECT_EQ(pic.PixelAt(15, 11), 0xff0000ffu);
    EXPECT_EQ(pic.PixelAt(15, 12), kWhite);
}

// Every inverted outline the surface draws must vanish when drawn a second time,
// and must touch each of its pixels exactly once (a pixel inverted twice in one
// call would be missing from the outline the user sees).
struct NotFigure {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters googletest accepts there.
    const char* name;
    // Called with pen and brush already set, and several times per test, so it should only issue
    // drawing calls and start from a fixed point.
    std::function<void(TCanvas&)> draw;
};

class InvertTwiceTest : public ::testing::TestWithParam<NotFigure> {};

TEST_P(InvertTwiceTest, RestoresThePictureAndTouchesEachPixelOnce) {
    TBitmap pic;
    pic.SetSize(60, 50);
    // Noise gives neighbouring pixels unrelated values, so a wrong channel or a misplaced restore
    // shows up. On a flat picture many such errors would look alike.
    FillNoise(pic, 42);
    TBitmap before;
    before.Assign(pic);
    // Keeps everything but the mode the same for each drawing, so any difference between two
    // results comes from the mode. The clear brush leaves just the outline.
    auto draw = [&](TBitmap& target, TPenMode mode) {
        TCanvas& c = target.Canvas();
        c.Pen = TPen{clRed, mode, 1, psSolid};
        c.Brush.Style = bsClear;
        GetParam().draw(c);
    };
    draw(pic, pmNot);
    EXPECT_FALSE(SamePixels(pic, before)) << "the figure must be visible";
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            const Pixel b = before.PixelAt(x, y), a = pic.PixelAt(x, y);
            // XOR flips each colour bit and leaves alpha: 0x12 becomes 0xed, which is 18 to 237. A
            // pixel inverted twice equals b and passes here, which is why the comparison on white
            // follows.
            ASSERT_TRUE(a == b || a == (b ^ 0x00ffffffu)) << "channel c must become 255 - c";
        }
    // Same figure with pmCopy on white: its pixel set. With pmNot on white the set
    // must be the same; a pixel touched twice would stay white.
    TBitmap copy, inverted;
    copy.SetSize(60, 50);
    copy.Fill(kWhite);
    inverted.Assign(copy);
    // A pixel touched once ends up red in this picture and black in the other; both count as not
    // white.
    draw(copy, pmCopy);
    draw(inverted, pmNot);
    for (int y = 0; y < copy.Height(); ++y)
        for (int x = 0; x < copy.Width(); ++x)
            ASSERT_EQ(copy.PixelAt(x, y) != kWhite, inverted.PixelAt(x, y) != kWhite)
                << GetParam().name << " at " << x << "," << y;
    // pic still holds the figure from the first call, so this is the second inversion over the
    // same pixels.
    draw(pic, pmNot);
    EXPECT_TRUE(SamePixels(pic, before));
}

// Two joined lines. For (35, 28) and m = 6 they run from (5, 28) to (17, 46) and on to (47, 4).
// The corner belongs to the second line alone, since the first leaves out its end.
void CheckOutline(TCanvas& c, int cx, int cy, int m) {
    c.MoveTo(cx - 5 * m, cy);
    c.LineTo(cx - 3 * m, cy + 3 * m);
    c.LineTo(cx + 2 * m, cy - 4 * m);
}

// Boxes exclude their right and bottom edges: Ellipse(29, 24, 32, 27) spans 3 by 3 pixels, radius
// 1 around (30, 25). The others add clipping, swapped corners and very flat or narrow shapes,
// where opposite sides of an outline come close enough to meet.
INSTANTIATE_TEST_SUITE_P(
    Outlines, InvertTwiceTest,
    ::testing::Values(
        NotFigure{"penCircleR1", [](TCanvas& c) { c.Ellipse(29, 24, 32, 27); }},
        NotFigure{"penCircleR10", [](TCanvas& c) { c.Ellipse(20, 15, 41, 36); }},
        NotFigure{"eraserFrame29x21", [](TCanvas& c) { c.Rectangle(16, 15, 45, 36); }},
        NotFigure{"eraserFrameClipped", [](TCanvas& c) { c.Rectangle(-50, -40, 20, 10); }},
        NotFigure{"checkOutlineM6", [](TCanvas& c) { CheckOutline(c, 35, 28, 6); }},
        NotFigure{"polylineRevisitingAPoint",
                  [](TCanvas& c) {
                      // The two slopes cross at (22.5, 17.5), between pixels: the first passes
                      // (22, 17) and (23, 18), the last (23, 17) and (22, 18). So no pixel is met
                      // twice even though each LineTo inverts on its own.
                      c.MoveTo(5, 5);
                      c.LineTo(40, 30);
                      c.LineTo(40, 5);
                      c.LineTo(5, 30);
                  }},
        NotFigure{"rubberBandRectangleUpLeft", [](TCanvas& c) { c.Rectangle(50, 40, 3, 2); }},
        NotFigure{"flatEllipse", [](TCanvas& c) { c.Ellipse(3, 20, 57, 24); }},
        NotFigure{"thinVerticalEllipse", [](TCanvas& c) { c.Ellipse(30, 2, 32, 48); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasClip, FiguresFarOutsideOrAcrossTheEdgeStayInside) {
    TBitmap pic;
    pic.SetSize(20, 10);
    pic.Fill(kWhite);
    TCanvas& c = pic.Canvas();
    c.Pen = TPen{clBlack, pmCopy, 1, psSolid};
    c.Brush.Style = bsClear;
    c.Rectangle(-10, -10, 5, 5); // only the right and bottom edges show
    // With 5 excluded, the right side is column 4 and the bottom side row 4. The left and top
    // sides, at -10, are cut off.
    const Pic expected{
        "....#", "....#", "....#", "....#", "#####",
    };
    EXPECT_EQ(Ascii(pic, kWhite, {0, 0, 5, 5}), expected);

    // Wide figures reaching to the ends of the coordinate range. Far from their
    // ends and corners each is a straight band across the picture: it covers the
    // rows (or columns) whose centres lie within half the pen's width of its path,
    // and nothing else may change.
    struct Far {
        const char* name;
        int width;
        std::function<void(TCanvas&)> draw;
        TRect covered; // empty: the figure misses the picture
    };
    // Half of width 7 is 3.5, so a line on row 5 covers rows 2..8, written as Top 2 and Bottom 9.
    // INT_MAX - INT_MIN does not fit an int, so these cases also catch lengths computed in plain
    // int.
    const Far figures[] = {
        {"lineFarAbove",
         21,
         [](TCanvas& c) { c.MoveTo(INT_MIN, INT_MIN), c.LineTo(INT_MAX, INT_MIN); },
         {}},
        {"lineAcrossRow5",
         7,
         [](TCanvas& c) { c.MoveTo(INT_MIN, 5), c.LineTo(INT_MAX, 5); },
         {0, 2, 40, 9}},
        {"lineDownColumn25",
         13,
         [](TCanvas& c) { c.MoveTo(25, INT_MAX), c.LineTo(25, INT_MIN); },
         {19, 0, 32, 30}},
        // the picture lies deep inside, far from the path
        {"ellipseAroundEverything",
         21,
         [](TCanvas& c) { c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
         {}},
        // its top passes through row 15, flat over the picture's few columns
        {"ellipseTopThroughRow15",
         21,
         [](TCanvas& c) { c.Ellipse(INT_MIN, 15, INT_MAX, INT_MAX); },
         {0, 5, 40, 26}},
        // a box of no height has no rows to draw
        {"rectangleOfNoHeight", 21, [](TCanvas& c) { c.Rectangle(INT_MIN, 0, INT_MAX, 0); }, {}},
        // only its bottom side, on row 19, reaches the picture
        {"rectangleBottomOnRow19",
         13,
         [](TCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, 20); },
         {0, 13, 40, 26}},
        // only its left side, on column 3, reaches the picture
        {"rectangleLeftOnColumn3",
         3,
         [](TCanvas& c) { c.Rectangle(INT_MAX, INT_MAX, 3, INT_MIN); },
         {2, 0, 5, 30}},
    };
    for (const Far& f : figures) {
        SCOPED_TRACE(f.name);
        // A new picture per figure, so each is judged against plain white.
        TBitmap big;
        big.SetSize(40, 30);
        big.Fill(kWhite);
        TCanvas& bc = big.Canvas();
        bc.Pen = TPen{clBlack, pmCopy, f.width, psSolid};
        bc.Brush.Style = bsClear;
        f.draw(bc);
        // Counted rather than asserted per pixel: a misplaced band gives one failure instead of
        // hundreds.
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Right and Bottom are exclusive, so an empty rectangle holds no pixel and the
                // whole picture must stay white.
                const bool in = x >= f.covered.Left && x < f.covered.Right && y >= f.covered.Top &&
                                y < f.covered.Bottom;
                // Adds at most 1 per pixel: for black in the wrong place, or for a colour that is
                // neither pen nor background.
                wrong += (big.PixelAt(x, y) == kBlack) != in ||
                         (big.PixelAt(x, y) != kBlack && big.PixelAt(x, y) != kWhite);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CanvasChange, ReportsTheChangedRectangleOfEachFigure) {
    TBitmap pic;
    pic.SetSize(100, 100);
    std::vector<TRect> changes;
    // Collects the reports in drawing order. Exactly two are expected below, so MoveTo and changes
    // to the pen or brush must not report.
    pic.Canvas().OnChange = [&](const TRect& r) { changes.push_back(r); };
    TCanvas& c = pic.Canvas();
    c.Pen = TPen{clRed, pmMask, 21, psSolid};
    c.MoveTo(50, 50);
    c.LineTo(60, 50);
    c.Pen = TPen{clRed, pmNot, 1, psSolid};
    c.Brush.Style = bsClear;
    c.Ellipse(-5, -5, 6, 6);
    ASSERT_EQ(changes.size(), 2u);
    // Width 21 reaches 10 pixels to each side, round ends included: 50 - 10 = 40, 60 + 10 + 1 = 71
    // and 50 + 10 + 1 = 61.
    EXPECT_EQ(changes[0], (TRect{40, 40, 71, 61}));
    // The ellipse's box spans -5..5 both ways; the report is cut to the picture, leaving 0..5.
    EXPECT_EQ(changes[1], (TRect{0, 0, 6, 6}));
}

TEST(BitmapTest, AssignMakesAnIndependentCopyAndKeepsTheBuffer) {
    TBitmap a, b;
    a.SetSize(8, 4);
    a.Fill(0xff123456u);
    // Depth is copied along but does not reduce the stored colours: 0xff123456 still reads back
    // whole below.
    a.SetDepth(16);
    b.Assign(a);
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Depth(), 16);
    EXPECT_TRUE(SamePixels(a, b));
    b.SetPixel(0, 0, kBlack);
    EXPECT_EQ(a.PixelAt(0, 0), 0xff123456u);
    // Remembered to show that the next Assign does not reallocate, so row pointers survive a copy
    // of equal size.
    const Pixel* buffer = b.ScanLine(0);
    b.Assign(a); // same size: copied into the pixels it already has
    EXPECT_EQ(b.ScanLine(0), buffer);
    EXPECT_EQ(b.PixelAt(0, 0), 0xff123456u);
    // constBits does not detach, whereas bits() on a shared QImage may make a deep copy and return
    // another address.
    EXPECT_EQ(b.Image().constBits(), reinterpret_cast<const uchar*>(buffer))
        << "the QImage shares the pixels";
}

TEST(BitmapTest, BorrowedPixelsAreUsedInPlaceAndNeverFreed) {
    // Memory the picture does not own, as a capture's shared segment: drawing
    // writes into it, a resize lets go of it without freeing it (ASan would
    // report a free of memory it did not allocate), OwnPixels copies it out.
    std::vector<Pixel> outside(6 * 3, 0xff102030u);
    // Declared after the vector and so destroyed before it: borrowed memory has to outlive its use
    // by the picture.
    TBitmap a;
    a.SetSize(6, 3); // an own buffer first, freed by the borrow
    a.Borrow(outside.data(), 6, 3);
    EXPECT_TRUE(a.Borrows(outside.data()));
    EXPECT_EQ(a.PixelAt(5, 2), 0xff102030u) << "borrowed pixels stay as they are";
    a.SetPixel(1, 1, kWhite);
    // Rows lie back to back without padding, so (1, 1) is element 1 * 6 + 1 = 7.
    EXPECT_EQ(outside[1 * 6 + 1], kWhite);
    EXPECT_EQ(a.Image().constBits(), reinterpret_cast<const uchar*>(outside.data()));
    a.SetSize(6, 3); // same size: still the borrowed pixels
    EXPECT_TRUE(a.Borrows(outside.data()));

    a.OwnPixels();
    EXPECT_FALSE(a.Borrows(outside.data()));
    EXPECT_NE(a.ScanLine(0), outside.data());
    EXPECT_EQ(a.PixelAt(1, 1), kWhite);
    EXPECT_EQ(a.PixelAt(5, 2), 0xff102030u);
    // Written after the copy, so the outside memory must no longer see it.
    a.SetPixel(0, 0, kBlack);
    EXPECT_EQ(outside[0], 0xff102030u);

    a.Borrow(outside.data(), 6, 3);
    a.SetSize(2, 2); // another size: an own buffer, the borrowed one untouched
    EXPECT_FALSE(a.Borrows(outside.data()));
    // A new buffer starts opaque black. The borrowed pixel at the same place is white, so this
    // also shows that no old content came along.
    EXPECT_EQ(a.PixelAt(1, 1), kOpaque);
    EXPECT_EQ(outside[1 * 6 + 1], kWhite);
}

TEST(BitmapTest, EmptyPictureIsSafeToDrawOn) {
    TBitmap e;
    // A negative width makes the picture empty whatever the height. The calls below have no pixels
    // to check; they must simply return.
    e.SetSize(-5, 10);
    EXPECT_TRUE(e.Empty());
    TCanvas& c = e.Canvas();
    c.MoveTo(0, 0);
    c.LineTo(10, 10);
    c.Rectangle(0, 0, 5, 5);
    c.TextOut(0, 0, QStringLiteral("x"));
    // Has a size of its own, so the empty result comes from the source having nothing to give.
    TBitmap other;
    other.SetSize(4, 4);
    EXPECT_TRUE(BitBlt(other, 0, 0, 4, 4, e, 0, 0).IsEmpty());
    EXPECT_TRUE(e.View().IsEmpty());
}

struct BltCase {
    const char* name;
    // In BitBlt's argument order: the block's corner and size in the destination, then its corner
    // in the source.
    int x, y, w, h, sx, sy;
    // In destination coordinates, after clipping to both pictures; empty when nothing is copied.
    TRect changed;
};
class BitBltTest : public ::testing::TestWithParam<BltCase> {};

TEST_P(BitBltTest, CopiesTheClippedBlockFromTheSamePlace) {
    const auto& k = GetParam();
    TBitmap src, dst;
    src.SetSize(10, 8);
    dst.SetSize(10, 8);
    // Each source pixel encodes its place, y in green and x in blue: (6, 5) holds 0xff000506. A
    // block copied from the wrong offset therefore cannot match.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            src.SetPixel(x, y, kOpaque | (y << 8) | x);
    dst.Fill(kWhite);
    EXPECT_EQ(BitBlt(dst, k.x, k.y, k.w, k.h, src, k.sx, k.sy), k.changed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= k.changed.Left && x < k.changed.Right && y >= k.changed.Top &&
                                y < k.changed.Bottom;
            // Maps back to the source: for shiftedSource, (3, 2) comes from (9, 7), the last
            // source pixel. Outside the changed rectangle the subtraction is not evaluated, which
            // matters for offsets near INT_MIN.
            const Pixel want = inside ? src.PixelAt(x - k.x + k.sx, y - k.y + k.sy) : kWhite;
            ASSERT_EQ(dst.PixelAt(x, y), want) << x << "," << y;
        }
}

// shiftedSource asks for 4 rows from row 5 of 8, so 3 remain. eraserBlockOverTopLeft keeps -3 + 7
// = 4 columns and -2 + 5 = 3 rows. hugeBlock ends at about 1.07 billion and so spans the full
// width.
INSTANTIATE_TEST_SUITE_P(
    Table, BitBltTest,
    ::testing::Values(BltCase{"inside", 2, 1, 3, 2, 2, 1, {2, 1, 5, 3}},
                      BltCase{"eraserBlockOverTopLeft", -3, -2, 7, 5, -3, -2, {0, 0, 4, 3}},
                      BltCase{"eraserBlockOverBottomRight", 7, 6, 7, 5, 7, 6, {7, 6, 10, 8}},
                      BltCase{"shiftedSource", 0, 0, 4, 4, 6, 5, {0, 0, 4, 3}},
                      BltCase{"farOutside", INT_MIN, INT_MIN, 100, 100, INT_MIN, INT_MIN, {}},
                      BltCase{
                          "hugeBlock", INT_MIN / 2, 0, INT_MAX, 3, INT_MIN / 2, 0, {0, 0, 10, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, TextOutPaintsWithinTheMeasuredCellAndCentresOnX) {
    TBitmap pic;
    pic.SetSize(300, 120);
    pic.Fill(kWhite);
    TCanvas& c = pic.Canvas();
    c.Font.Name = QStringLiteral("Arial");
    c.Font.Size = 24;
    c.Font.Style = fsBold;
    c.Font.Color = clBlack;
    c.Brush.Style = bsClear;
    const QString text = QStringLiteral("Hello");
    // Measured after the font is set, since both results depend on it. The height belongs to the
    // font and not the text, as the comparison with "X" shows.
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    EXPECT_GT(w, 40);
    EXPECT_EQ(h, c.TextHeight(QStringLiteral("X")));
    EXPECT_GE(h, c.Font.PixelHeight());
    c.SetTextAlign(TA_CENTER);
    c.TextOut(150, 20, text);
    TRect inked{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
            if (pic.PixelAt(x, y) != kWhite) inked = inked.United({x, y, x + 1, y + 1});
    EXPECT_GE(inked.Top, 20);
    EXPECT_LE(inked.Bottom, 20 + h);
    // Halves are rounded outwards with one pixel to spare: for w = 61 the ink must lie from 119 to
    // 182.
    EXPECT_GE(inked.Left, 150 - w / 2 - 1);
    EXPECT_LE(inked.Right, 150 + (w + 1) / 2 + 1);
    // Looser than the bounds above because the blank margins beside the first and last letters
    // need not be equal.
    EXPECT_NEAR((inked.Left + inked.Right) / 2.0, 150, 3.0);
}

// Pixels are points * 96 / 72, rounded to nearest: 8 pt gives 10.67, so 11, and 16 pt gives 21.33,
// so 21.
TEST(TextTest, FontSizesMapToPixelsAsAt96Dpi) {
    struct {
        int points, pixels;
    } table[] = {{8, 11}, {9, 12}, {16, 21}, {17, 23}, {24, 32}, {39, 52}, {116, 155}};
    for (auto row : table) {
        TFont f;
        f.Size = row.points;
        EXPECT_EQ(f.PixelHeight(), row.pixels) << row.points << " pt";
    }
    TFont a, b;
    a.Name = QStringLiteral("DejaVu Sans");
    a.Size = 30;
    a.Style = fsBold | fsItalic;
    a.Color = clRed;
    b.Assign(a);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace markora
