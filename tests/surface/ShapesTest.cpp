/*
 * Tests the drawing tools on a DrawingSurface directly, without a window, by calling its mouse and
 * text box handlers in the order a user would cause them. Line and shape tests draw the expected
 * figure on a separate reference bitmap with plain canvas calls and compare the pictures pixel by
 * pixel. Stamps and text are judged by counting colours and by the bounds of what was drawn, or
 * against a saved picture. Before a picture is examined, TrackPointer(kNone, -1, -1) takes the
 * pointer's own marker off it, since that feedback is drawn into the same picture.
 */
#include "canvas/CanvasTestSupport.h"
#include "surface/DrawingSurface.h"
#include "surface/Geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace markora {
namespace {

using test::SamePixels;
constexpr Pixel kWhite = 0xffffffffu;
const TShiftState kNone;
const TShiftState kLeft = TShiftState::ssLeft;

class ShapesTest : public ::testing::Test {
  protected:
    // Picture, original and reference start out equally white, so a difference found later comes
    // from the tool under test.
    void SetUp() override {
        tools.OriginalImage.SetSize(300, 240);
        tools.OriginalImage.Fill(kWhite);
        tools.UndoImage.Assign(tools.OriginalImage);
        surface.Picture().Assign(tools.OriginalImage);
        surface.ResetAllPositions();
        tools.PenWidth = 3;
        tools.PenColor = RGB(0, 0, 255);
        tools.PenMode = pmCopy;
        reference.Assign(tools.OriginalImage);
    }
    // Plays a whole gesture: hover, press, move to the midpoint, move to the end, release, leave.
    // The stop at the midpoint draws an intermediate figure, which must be gone again for the
    // final comparison to hold. The extra keys are held from the hover to the release.
    void Drag(TPoint from, TPoint to, TShiftState extra = TShiftState()) {
        surface.Img1MouseMove(extra, from.X, from.Y);
        surface.Img1MouseDown(kLeft | extra, from.X, from.Y);
        surface.Img1MouseMove(kLeft | extra, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
        surface.Img1MouseMove(kLeft | extra, to.X, to.Y);
        surface.Img1MouseUp(extra, to.X, to.Y);
        surface.TrackPointer(kNone, -1, -1); // the pointer leaves
    }
    // Sets the pen from tools at each call, so it has to be called after the test has chosen its
    // pen. The clear brush keeps rectangles and ellipses unfilled.
    TCanvas& Ref() {
        TCanvas& c = reference.Canvas();
        c.Pen = TPen{tools.PenColor, tools.PenMode, tools.PenWidth, psSolid};
        c.Brush.Style = bsClear;
        return c;
    }
    // Counts exact matches only; pixels blended at a smoothed edge are left out.
    int CountColour(Pixel p) const {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 300; ++x)
                n += surface.Picture().PixelAt(x, y) == p;
        return n;
    }

    // tools must stay declared before surface: members are constructed in this order, and surface
    // is built from tools.
    TToolState tools;
    DrawingSurface surface{tools};
    TBitmap reference;
};

// One drag and the canvas calls that should give the same picture. The name serves both as the
// test's name and for the saved difference image.
struct ShapeCase {
    const char* name;
    ToolCodes tool;
    TPoint from, to;
    bool shift;
    std::function<void(TCanvas&)> expected;
};

class ShapeDrawTest : public ShapesTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeDrawTest, DragDrawsTheFigureWithTheUsersPenAndNothingElse) {
    const auto& c = GetParam();
    tools.ToolCode = c.tool;
    Drag(c.from, c.to, c.shift ? TShiftState(TShiftState::ssShift) : TShiftState());
    // Drawn with the same colour, mode and width as the surface's pen, since Ref() reads them from
    // tools.
    c.expected(Ref());
    EXPECT_TRUE(SamePixels(surface.Picture(), reference))
        << test::SaveDiff(surface.Picture(), reference, QString::fromLatin1(c.name));
    // An anchor of -1 means that no figure is in progress after the release.
    EXPECT_EQ(surface.Anchor().X, -1);
}

// With Shift, a line snaps to an axis and a box to its shorter side, keeping the direction of the
// drag. The line from (100, 100) to (200, 150) becomes horizontal and ends at (200, 100). The
// square is dragged by -60 and +80, so its side is 60 and its corner (40, 160). The circle is
// dragged by 120 and 60, so it ends at (110, 110). The plain rectangle runs up and to the left to
// cover reversed corners.
INSTANTIATE_TEST_SUITE_P(
    Tools, ShapeDrawTest,
    ::testing::Values(ShapeCase{"line",
                                ToolCodes::Line,
                                {20, 30},
                                {200, 90},
                                false,
                                [](TCanvas& c) { c.MoveTo(20, 30), c.LineTo(200, 90); }},
                      ShapeCase{"lineSnappedHorizontal",
                                ToolCodes::Line,
                                {100, 100},
                                {200, 150},
                                true,
                                [](TCanvas& c) { c.MoveTo(100, 100), c.LineTo(200, 100); }},
                      ShapeCase{"rectangleUpLeft",
                                ToolCodes::Rectangle,
                                {250, 200},
                                {40, 20},
                                false,
                                [](TCanvas& c) { c.Rectangle(250, 200, 40, 20); }},
                      ShapeCase{"squareWithShift",
                                ToolCodes::Rectangle,
                                {100, 100},
                                {40, 180},
                                true,
                                [](TCanvas& c) { c.Rectangle(100, 100, 40, 160); }},
                      ShapeCase{"circleWithShift",
                                ToolCodes::Ellipse,
                                {50, 50},
                                {170, 110},
                                true,
                                [](TCanvas& c) { c.Ellipse(50, 50, 110, 110); }},
                      ShapeCase{"arrow",
                                ToolCodes::Arrow,
                                {100, 100},
                                {200, 100},
                                false,
                                [](TCanvas& c) {
                                    // For the pen width of 3, the strokes of the head reach 9
                                    // pixels back from the tip and 3 to either side: 200 - 9 =
                                    // 191, and 100 + 3 and 100 - 3 give 103 and 97.
                                    c.MoveTo(100, 100), c.LineTo(200, 100);
                                    c.MoveTo(200, 100), c.LineTo(191, 103);
                                    c.MoveTo(200, 100), c.LineTo(191, 97);
                                }},
                      ShapeCase{"arrowClickIsAHeadPointingUp",
                                ToolCodes::Arrow,
                                {100, 100},
                                {100, 100},
                                false,
                                [](TCanvas& c) {
                                    // A click has no direction, so the head takes a fixed one: the
                                    // tip is at the press and both strokes end 9 pixels below it.
                                    c.MoveTo(100, 100), c.LineTo(103, 109);
                                    c.MoveTo(100, 100), c.LineTo(97, 109);
                                }},
                      ShapeCase{"doubleArrow",
                                ToolCodes::DoubleArrow,
                                {100, 100},
                                {200, 100},
                                false,
                                [](TCanvas& c) {
                                    c.MoveTo(100, 100), c.LineTo(200, 100);
                                    c.MoveTo(200, 100), c.LineTo(191, 103);
                                    c.MoveTo(200, 100), c.LineTo(191, 97);
                                    // The second head has its tip at the start and opens towards
                                    // the end, so its strokes go to 100 + 9 = 109.
                                    c.MoveTo(100, 100), c.LineTo(109, 97);
                                    c.MoveTo(100, 100), c.LineTo(109, 103);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Pressing or releasing Shift causes no mouse event, so the end point has to be recomputed from
// calls to the tracking methods alone.
TEST_F(ShapesTest, RubberBandFollowsThePointerAndShiftSnapsWithoutAMove) {
    tools.ToolCode = ToolCodes::Line;
    surface.Img1MouseDown(kLeft, 100, 100);
    surface.Img1MouseMove(kLeft, 200, 150);
    EXPECT_EQ(surface.Current().Y, 150);
    // Shift pressed: the form re-tracks the current point in place
    surface.TrackInPlace(TShiftState(TShiftState::ssShift) | surface.LastMouseShift);
    // The drag is wider than it is high, 100 against 50, so x stays and y falls back to the
    // anchor's 100.
    EXPECT_EQ(surface.Current().X, 200);
    EXPECT_EQ(surface.Current().Y, 100);
    // Shift released: back to the pointer
    surface.TrackPointer(surface.LastMouseShift, 200, 150);
    EXPECT_EQ(surface.Current().Y, 150);
    surface.Img1MouseUp(kNone, 200, 150);
    surface.TrackPointer(kNone, -1, -1);
    // Shift was up again at the release, so the line expected is the unsnapped one.
    Ref().MoveTo(100, 100);
    Ref().LineTo(200, 150);
    EXPECT_TRUE(SamePixels(surface.Picture(), reference));
}

// Taking the feedback off during a drag draws the figure for good, up to the last tracked point
// (120, 90). The later moves and the release must then add nothing.
TEST_F(ShapesTest, FeedbackTakenOffMidDragCompletesTheFigureWhereLastSeen) {
    tools.ToolCode = ToolCodes::Rectangle;
    surface.Img1MouseDown(kLeft, 30, 30);
    surface.Img1MouseMove(kLeft, 120, 90);
    surface.TrackPointer(kNone, -1, -1); // e.g. a shortcut while the button is held
    Ref().Rectangle(30, 30, 120, 90);
    EXPECT_TRUE(SamePixels(surface.Picture(), reference));
    // the drag goes on, but no new figure starts without a new press
    surface.Img1MouseMove(kLeft, 200, 200);
    surface.Img1MouseUp(kNone, 200, 200);
    surface.TrackPointer(kNone, -1, -1);
    EXPECT_TRUE(SamePixels(surface.Picture(), reference));
}

TEST_F(ShapesTest, StampsOncePerPressInFixedColoursOverABlackShadow) {
    tools.ToolCode = ToolCodes::Check;
    tools.PenColor = RGB(255, 255, 0);
    tools.PenMode = pmMask; // the chosen colour plays no part
    // The symbol is drawn by the press itself; the copy in once is made before the release to show
    // that.
    surface.Img1MouseDown(kLeft, 100, 100);
    surface.TrackPointer(kNone, -1, -1);
    TBitmap once;
    once.Assign(surface.Picture());
    const int green = CountColour(PixelFromColor(kCheckColor));
    // A lower bound is enough here, as the exact number of pixels depends on how the symbol is
    // rendered.
    EXPECT_GT(green, 20);
    int dark = 0; // the shadow, blended at the glyph's smoothed edges
    // The mask keeps the top three bits of each channel, so a pixel counts as dark if all three
    // are below 32: 0x1f1f1f counts, 0x200000 does not.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x)
            dark += (surface.Picture().PixelAt(x, y) & 0xe0e0e0u) == 0;
    EXPECT_GT(dark, 5) << "black shadow";
    surface.Img1MouseMove(kLeft, 150, 130); // dragging moves only the outline
    surface.Img1MouseMove(kLeft, 180, 160);
    surface.Img1MouseUp(kNone, 180, 160);
    surface.TrackPointer(kNone, -1, -1);
    // Neither the drag nor the release may leave a second symbol or a rest of the outline.
    EXPECT_TRUE(SamePixels(surface.Picture(), once));

    tools.ToolCode = ToolCodes::Cross;
    surface.Img1MouseDown(kLeft, 200, 100);
    surface.Img1MouseUp(kNone, 200, 100);
    surface.TrackPointer(kNone, -1, -1);
    // The check mark is still in the picture, but counting by the cross's own colour ignores it.
    EXPECT_GT(CountColour(PixelFromColor(kCrossColor)), 20);
}

struct RepeatStampCase {
    const char* name;
    ToolCodes tool;
    TColor colour;
};

class RepeatStampTest : public ShapesTest, public ::testing::WithParamInterface<RepeatStampCase> {
  protected:
    // Counts in the columns from left up to but not including right, so 0 to 150 and 150 to 300
    // share no pixel.
    int CountIn(Pixel p, int left, int right) const {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = left; x < right; ++x)
                n += surface.Picture().PixelAt(x, y) == p;
        return n;
    }
};

// The release ends the press, so each click stamps its own symbol.
TEST_P(RepeatStampTest, EveryClickStampsAgain) {
    const auto& c = GetParam();
    tools.ToolCode = c.tool;
    // One click falls near the middle of each half of the 300 pixel wide picture, so each symbol
    // can be counted by itself.
    for (int x : {70, 220}) {
        surface.Img1MouseMove(kNone, x, 120);
        surface.Img1MouseDown(kLeft, x, 120);
        surface.Img1MouseUp(kNone, x, 120);
    }
    surface.TrackPointer(kNone, -1, -1);
    const Pixel colour = PixelFromColor(c.colour);
    EXPECT_GT(CountIn(colour, 0, 150), 20) << "first click";
    EXPECT_GT(CountIn(colour, 150, 300), 20) << "second click";
}

INSTANTIATE_TEST_SUITE_P(Stamps, RepeatStampTest,
                         ::testing::Values(RepeatStampCase{"check", ToolCodes::Check, kCheckColor},
                                           RepeatStampCase{"cross", ToolCodes::Cross, kCrossColor}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapesTest, StampIsCentredOnThePress) {
    tools.ToolCode = ToolCodes::Cross;
    tools.PenWidth = 13;
    surface.Img1MouseDown(kLeft, 150, 120);
    surface.Img1MouseUp(kNone, 150, 120);
    surface.TrackPointer(kNone, -1, -1);
    // Starts inverted so that the first matching pixel sets all four edges.
    TRect red{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x)
            if (surface.Picture().PixelAt(x, y) == PixelFromColor(kCrossColor))
                red = red.United({x, y, x + 1, y + 1});
    // Right and Bottom are exclusive, so half the sum is the true middle, and 2.0 keeps the half
    // pixel. The vertical tolerance is twice the horizontal one.
    EXPECT_NEAR((red.Left + red.Right) / 2.0, 150, 4);
    EXPECT_NEAR((red.Top + red.Bottom) / 2.0, 120, 8);
}

class TextToolTest : public ShapesTest {
  protected:
    // The base class has to run first: it sets the pen width that SizeTextBox() works from. A test
    // that changes the width must call SizeTextBox() again.
    void SetUp() override {
        ShapesTest::SetUp();
        tools.ToolCode = ToolCodes::Text;
        surface.SizeTextBox();
    }
};

TEST_F(TextToolTest, PressOpensTheBoxWithItsBottomLeftAtThePress) {
    tools.PenWidth = 13;
    // Repeated because the width went from 3 to 13 after SetUp(); the font size of 24 checked
    // below belongs to 13.
    surface.SizeTextBox();
    surface.Img1MouseDown(kLeft, 60, 150);
    ASSERT_TRUE(surface.Edit1.Visible);
    EXPECT_EQ(surface.Edit1.Left, 60);
    EXPECT_EQ(surface.Edit1.Top + surface.Edit1.Height(), 150);
    EXPECT_EQ(surface.Edit1.Font.Size, 24);
    EXPECT_EQ(surface.Edit1.Font.Color, RGB(0, 0, 255));
    TCanvas& c = surface.Canvas();
    // The canvas measures with its own font, so it needs the box's font before the sizes can be
    // compared.
    c.Font.Assign(surface.Edit1.Font);
    EXPECT_EQ(surface.Edit1.ClientHeight, c.TextHeight(QStringLiteral("X")));
    // An empty box is already two letters "x" wide, and typed text keeps that same room behind it.
    EXPECT_EQ(surface.Edit1.ClientWidth, c.TextWidth(QStringLiteral("xx")));
    surface.Edit1Change(QStringLiteral("Hello"));
    // Set again so that the measurement does not depend on the font the canvas was left with by
    // Edit1Change().
    c.Font.Assign(surface.Edit1.Font);
    EXPECT_EQ(surface.Edit1.ClientWidth, c.TextWidth(QStringLiteral("Helloxx")));
}

TEST_F(TextToolTest, EnterCommitsWhereTheBoxStoodWithAShadowFromTwentyPoints) {
    for (int width : {3, 13}) {
        SCOPED_TRACE(width);
        // Both widths draw at the same place, so the text of the first round has to go or its
        // pixels would be counted in the second.
        surface.Picture().Fill(kWhite);
        tools.PenWidth = width;
        surface.SizeTextBox();
        surface.Img1MouseDown(kLeft, 40, 100);
        surface.Img1MouseUp(kNone, 40, 100);
        // A copy, so the place where the box opened is still known after Enter has closed it.
        const TextBox box = surface.Edit1;
        surface.Edit1Change(QStringLiteral("Ok"));
        // Character 13 is Enter. The return value true says that the surface has dealt with the
        // key.
        EXPECT_TRUE(surface.Edit1KeyPress(QChar(13)));
        EXPECT_FALSE(surface.Edit1.Visible);
        EXPECT_TRUE(surface.Edit1.Text.isEmpty());
        surface.TrackPointer(kNone, -1, -1);
        TRect inked{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        int blue = 0, black = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 300; ++x) {
                const Pixel p = surface.Picture().PixelAt(x, y);
                if (p == kWhite) continue;
                inked = inked.United({x, y, x + 1, y + 1});
                blue += p == PixelFromColor(RGB(0, 0, 255));
                black += p == kOpaque;
            }
        EXPECT_GT(blue, 10);
        // Width 13 gives 24 points and must show black; width 3 must show none at all.
        EXPECT_EQ(black > 0, width == 13) << "shadow only from 20 points";
        EXPECT_GE(inked.Left, box.Left);
        EXPECT_GE(inked.Top, box.Top);
        // The extra pixel allows for the shadow, which lies one pixel below the text.
        EXPECT_LE(inked.Bottom, box.Top + box.Height() + 1);
    }
}

// Character 27 is Esc, which drops the text. The second press opens the box anew, and Enter then
// finds it empty; had "gone" survived, it would be drawn here.
TEST_F(TextToolTest, EscAndEmptyEnterDrawNothing) {
    surface.Img1MouseDown(kLeft, 40, 100);
    surface.Edit1Change(QStringLiteral("gone"));
    EXPECT_TRUE(surface.Edit1KeyPress(QChar(27)));
    surface.Img1MouseDown(kLeft, 40, 100);
    EXPECT_TRUE(surface.Edit1KeyPress(QChar(13)));
    // An ordinary letter returns false, as the surface handles only the keys that close the box.
    EXPECT_FALSE(surface.Edit1KeyPress(QChar('a')));
    surface.TrackPointer(kNone, -1, -1);
    // The original is still plain white, so this also shows that the pointer's marker left nothing
    // behind.
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage));
}

// A press while the box is open neither commits nor clears the text; it only gives the box a new
// position.
TEST_F(TextToolTest, APressElsewhereMovesTheOpenBoxWithItsText) {
    surface.Img1MouseDown(kLeft, 40, 100);
    surface.Edit1Change(QStringLiteral("kept"));
    surface.Img1MouseDown(kLeft, 150, 200);
    EXPECT_TRUE(surface.Edit1.Visible);
    EXPECT_EQ(surface.Edit1.Text, QStringLiteral("kept"));
    EXPECT_EQ(surface.Edit1.Left, 150);
    surface.TrackPointer(kNone, -1, -1);
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage)) << "nothing drawn yet";
}

} // namespace
} // namespace markora
