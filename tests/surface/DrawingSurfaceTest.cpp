/*
 * Drives a DrawingSurface with mouse presses, moves and releases and compares the resulting pixels
 * with expectations worked out by hand. The fixture's tool state is shared with the surface: tests
 * change the tool, width or pen mode there, and the next event uses it. Moving the pointer also
 * draws an outline of the tool onto the picture itself, so a test that wants only the drawn result
 * must call HideFeedback before it compares, while the outline tests read the picture with the
 * outline still on it.
 */
#include "surface/DrawingSurface.h"
#include "canvas/CanvasTestSupport.h"
#include "surface/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace markora {
namespace {

using test::Ascii;
using test::SamePixels;
using Pic = std::vector<std::string>;

// As a plain background it makes any drawn, restored or inverted pixel easy to tell apart.
constexpr Pixel kWhite = 0xffffffffu;
const TShiftState kNone;
const TShiftState kLeft = TShiftState::ssLeft;

struct SizeCase {
    int width, radius, rx, ry;
};

// The radius is half the width rounded down, as 7 gives 3. RX and RY are the eraser's reach to
// each side of the centre pixel, so a block measures 2 * 14 + 1 = 29 by 2 * 10 + 1 = 21 for width
// 3.
TEST(Geometry, PenCircleAndEraserSizesFollowTheWidth) {
    // erased blocks 29x21, 65x49, 121x91, 195x147
    for (SizeCase c : {SizeCase{3, 1, 14, 10}, SizeCase{7, 3, 32, 24}, SizeCase{13, 6, 60, 45},
                       SizeCase{21, 10, 97, 73}}) {
        EXPECT_EQ(PenCircleRadius(c.width), c.radius) << c.width;
        EXPECT_EQ(EraserSize(c.width).RX, c.rx) << c.width;
        EXPECT_EQ(EraserSize(c.width).RY, c.ry) << c.width;
    }
}

// A small frozen screen (noise), the surface showing a copy of it.
class SurfaceTest : public ::testing::Test {
  protected:
    // Picture, snapshot and original start out identical, so any later difference comes from the
    // events a test sends. Noise helps to expose pixels that were copied from the wrong place,
    // which a flat colour would hide.
    void SetUp() override {
        tools.OriginalImage.SetSize(60, 40);
        test::FillNoise(tools.OriginalImage, 3);
        tools.UndoImage.Assign(tools.OriginalImage);
        surface.Picture().Assign(tools.OriginalImage);
        surface.ResetAllPositions();
        tools.PenWidth = 3;
        tools.PenColor = RGB(255, 0, 0);
        tools.PenMode = pmCopy;
        tools.ToolCode = ToolCodes::Pen;
        // Records each area the surface reports as changed; the eraser tests check both the number
        // of reports and their rectangles.
        surface.Refresh = [this](const TRect& r) { refreshed.push_back(r); };
    }
    // Takes the outline off the picture by tracking to (-1, -1), the position that stands for no
    // pointer.
    void HideFeedback() { surface.TrackPointer(kNone, -1, -1); }

    // Must be declared before surface, which is constructed from it.
    TToolState tools;
    DrawingSurface surface{tools};
    std::vector<TRect> refreshed;
};

TEST_F(SurfaceTest, HoveringMovesOnlyTheOutline) {
    // The last move is to x = 49. Each move has to remove the outline of the one before; a
    // leftover would break the final comparison with the original.
    for (int x = 0; x < 50; x += 7)
        surface.Img1MouseMove(kNone, x, x / 2);
    EXPECT_EQ(surface.Current().X, 49);
    EXPECT_FALSE(SamePixels(surface.Picture(), tools.OriginalImage)) << "outline shown";
    HideFeedback();
    EXPECT_EQ(surface.Current().X, -1);
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage));
}

// A segment omits its end pixel, and the next one begins there. (2,2) to (6,2) draws x = 2..5, the
// downward segment adds (6,2) to (6,5), and the last one draws x = 6..4 in row 6. Nothing follows
// it, so (3,6) stays white.
TEST_F(SurfaceTest, PenStrokeChainsSegmentsAndLeavesOutTheLastPixel) {
    tools.PenWidth = 1; // one-pixel pen shows the chaining exactly
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(kLeft, 2, 2);
    surface.Img1MouseMove(kLeft, 6, 2);
    surface.Img1MouseMove(kLeft, 6, 6);
    surface.Img1MouseMove(kLeft, 3, 6);
    surface.Img1MouseUp(kNone, 3, 6);
    HideFeedback();
    const Pic expected{
        "........", "........",
        "..#####.", // each segment starts where the last one left off
        "......#.", "......#.", "......#.", "....###.", "........",
    };
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 0, 8, 8}), expected);
}

// The pen is pure red, so ANDing keeps a pixel's alpha and red and clears green and blue:
// 0xff8040c0 becomes 0xff800000. ANDing a second time changes nothing more, which is why the
// crossing looks like the rest of the stroke.
TEST_F(SurfaceTest, TransparentStrokeIsAndedWithThePicture) {
    tools.PenMode = pmMask;
    tools.PenWidth = 13;
    surface.Img1MouseDown(kLeft, 10, 10);
    surface.Img1MouseMove(kLeft, 40, 20);
    surface.Img1MouseMove(kLeft, 10, 30); // crosses itself: no darkening
    surface.Img1MouseUp(kNone, 10, 30);
    HideFeedback();
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Pixel o = tools.OriginalImage.PixelAt(x, y), p = surface.Picture().PixelAt(x, y);
            ASSERT_TRUE(p == o || p == (o & 0xffff0000u)) << x << "," << y;
            changed += p != o;
        }
    // An untouched picture would satisfy the loop above too, so this makes sure that the stroke
    // was really drawn.
    EXPECT_GT(changed, 300);
}

TEST_F(SurfaceTest, LeftPressTakesTheSnapshotWithoutTheOutline) {
    surface.Img1MouseMove(kNone, 20, 20); // the outline is on the picture
    // The press has to take the outline off before it copies the picture; otherwise an undo would
    // bring the outline back as part of the drawing.
    surface.Img1MouseDown(kLeft, 30, 25);
    EXPECT_TRUE(SamePixels(tools.UndoImage, tools.OriginalImage));
    EXPECT_EQ(surface.UndoCurrent().X, -1);
    EXPECT_EQ(surface.UndoAnchor().X, -1);
    EXPECT_EQ(surface.LastMouseShift, kLeft);
}

TEST_F(SurfaceTest, RightPressChangesNothingButLeftWithRightHeldCounts) {
    surface.Img1MouseMove(kNone, 20, 20);
    TBitmap before;
    // This copy includes the outline, so the comparison below also shows that a right press does
    // not remove it.
    before.Assign(surface.Picture());
    tools.UndoImage.Fill(kWhite); // marker: must survive a right press
    surface.Img1MouseDown(TShiftState::ssRight, 25, 25);
    EXPECT_TRUE(SamePixels(surface.Picture(), before));
    EXPECT_EQ(tools.UndoImage.PixelAt(0, 0), kWhite);
    EXPECT_TRUE(surface.LastMouseShift.Empty());
    // left goes down while the right is held
    surface.Img1MouseDown(TShiftState::ssLeft | TShiftState::ssRight, 25, 25);
    // UndoImage was all white until now, so equality proves that this press took a snapshot,
    // although the right button was down as well.
    EXPECT_TRUE(SamePixels(tools.UndoImage, tools.OriginalImage));
}

TEST_F(SurfaceTest, EraserRestoresItsBlockClippedAtTheBorder) {
    tools.ToolCode = ToolCodes::Eraser;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(kLeft, 5, 3); // block 29x21 at (-9,-7)
    surface.Img1MouseUp(kNone, 5, 3);
    HideFeedback();
    ASSERT_EQ(refreshed.size(), 1u);
    // The full block runs from 5 - 14 = -9 to 5 + 14 + 1 = 20 across and from 3 - 10 = -7 to 3 +
    // 10 + 1 = 14 down. Right and bottom are exclusive, and the negative part is cut off at 0. The
    // single report means that neither the release nor hiding the outline adds another.
    EXPECT_EQ(refreshed[0], (TRect{0, 0, 20, 14}));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inBlock = x < 20 && y < 14;
            ASSERT_EQ(surface.Picture().PixelAt(x, y),
                      inBlock ? tools.OriginalImage.PixelAt(x, y) : kWhite)
                << x << "," << y;
        }
}

struct EraserBlockCase {
    const char* name;
    int width;
    TPoint press;
    TRect block; // by hand: (2RX + 1) x (2RY + 1) centred on the press, clipped
};

class EraserBlockTest : public SurfaceTest,
                        public ::testing::WithParamInterface<EraserBlockCase> {};

// Uses a picture large enough for a block to lie wholly inside it. For width 7 the reach is 32 and
// 24, so a press at (100, 80) covers 100 - 32 = 68 up to 133 and 80 - 24 = 56 up to 105.
TEST_P(EraserBlockTest, PressRestoresExactlyItsBlock) {
    const auto& c = GetParam();
    tools.ToolCode = ToolCodes::Eraser;
    tools.PenWidth = c.width;
    tools.OriginalImage.SetSize(220, 160);
    test::FillNoise(tools.OriginalImage, 5);
    // The picture must have the size of the original, since the eraser copies from the same
    // coordinates.
    surface.Picture().SetSize(220, 160);
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(kLeft, c.press.X, c.press.Y);
    surface.Img1MouseUp(kNone, c.press.X, c.press.Y);
    HideFeedback();
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], c.block);
    // Counting gives one failure for a misplaced block instead of one for each wrong pixel.
    int wrong = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 220; ++x) {
            const bool inBlock =
                x >= c.block.Left && x < c.block.Right && y >= c.block.Top && y < c.block.Bottom;
            wrong += surface.Picture().PixelAt(x, y) !=
                     (inBlock ? tools.OriginalImage.PixelAt(x, y) : kWhite);
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, EraserBlockTest,
                         ::testing::Values(
                             // 65 x 49 with all four edges inside the picture
                             EraserBlockCase{"width7InTheMiddle", 7, {100, 80}, {68, 56, 133, 105}},
                             // 195 x 147 from (103, 77), cut off at the right and bottom
                             EraserBlockCase{
                                 "width21OverBottomRight", 21, {200, 150}, {103, 77, 220, 160}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, EraserFrameOutlinesExactlyTheBlockItWouldRestore) {
    tools.ToolCode = ToolCodes::Eraser;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseMove(kNone, 30, 20);
    // Starts inside out, so the first pixel found sets all four edges; if no outline is drawn, it
    // stays that way and the test fails.
    TRect frame{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (surface.Picture().PixelAt(x, y) != kWhite)
                frame = frame.United({x, y, x + 1, y + 1});
    // Equals {16, 10, 45, 31}, the same 29 x 21 block that a press at (30, 20) restores.
    EXPECT_EQ(frame, (TRect{30 - 14, 20 - 10, 30 + 15, 20 + 11}));
}

TEST_F(SurfaceTest, PenDraggedBeyondTheEdgeDrawsClippedAndShowsNoOutlineOutside) {
    tools.PenWidth = 1;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(kLeft, 4, 10);
    surface.Img1MouseMove(kLeft, -6, 10);
    // The point is kept as it came and not clamped to the picture, so the next segment would start
    // from the true position.
    EXPECT_EQ(surface.Current().X, -6);
    const Pic row{"#####.."}; // x = 0..4 drawn, no outline at the negative point
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 10, 7, 11}), row);
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 9, 7, 10}), Pic{"......."});
    surface.Img1MouseMove(kLeft, INT_MIN, INT_MAX); // no crash, no overflow
    surface.Img1MouseMove(kLeft, INT_MAX, INT_MIN);
    tools.ToolCode = ToolCodes::Eraser;
    // The eraser adds and subtracts its reach around the pointer, which at these extremes leaves
    // the range of int. These moves have no expectation of their own; they only have to return.
    surface.Img1MouseMove(kLeft, INT_MIN, INT_MIN);
    surface.Img1MouseMove(kLeft, INT_MAX, INT_MAX);
}

// The one-pixel outlines of the two stamps, by hand: for a line steeper than 45
// degrees each row holds the pixel nearest to the ideal line, and the end pixel
// is left out. Offsets from the pointer.
using PixelSet = std::set<std::pair<int, int>>;

// Walks row by row and rounds the ideal x. From (-5, 0) to (-3, 3) it gives -5, then -4.33 and
// -3.67, both rounded to -4; the end (-3, 3) is left to the next line. A failed ASSERT leaves only
// this helper, not the calling test.
void AddSteepLine(PixelSet& out, int x0, int y0, int x1, int y1) {
    ASSERT_GT(std::abs(y1 - y0), std::abs(x1 - x0));
    const int step = y1 > y0 ? 1 : -1;
    for (int y = y0; y != y1; y += step) {
        const double x = x0 + static_cast<double>(x1 - x0) * (y - y0) / (y1 - y0);
        // With a fraction of exactly one half, the expected pixel would depend on the rounding
        // rule, so such input is refused.
        ASSERT_NE(std::fabs(x - std::floor(x)), 0.5) << "no pixel is nearest";
        out.insert({static_cast<int>(std::lround(x)), y});
    }
}

struct StampOutlineCase {
    int width, m, n; // the check mark's unit and the cross's half-size
};

class StampOutlineTest : public SurfaceTest,
                         public ::testing::WithParamInterface<StampOutlineCase> {
  protected:
    // The pixels the outline inverts on a white picture, relative to the pointer.
    PixelSet OutlineAt(ToolCodes tool, int cx, int cy) {
        tools.PenWidth = GetParam().width;
        tools.ToolCode = tool;
        // Room for the largest stamp around (50, 40): with m = 6 the check mark reaches 30 left,
        // 12 right, 18 down and 24 up, and with n = 16 the cross reaches 16 each way.
        surface.Picture().SetSize(100, 80);
        surface.Picture().Fill(kWhite);
        surface.Img1MouseMove(kNone, cx, cy);
        PixelSet got;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                if (surface.Picture().PixelAt(x, y) != kWhite) got.insert({x - cx, y - cy});
        return got;
    }
};

TEST_P(StampOutlineTest, CheckMarkIsAShortArmDownAndALongArmUp) {
    // The corner at (-3m, 3m) comes from the second line, since the first omits its end. The tip
    // at (2m, -4m) is in neither and must stay white.
    const int m = GetParam().m;
    // from 5m left of the point down to 3m below it, then up to 2m right and 4m above
    PixelSet expected;
    AddSteepLine(expected, -5 * m, 0, -3 * m, 3 * m);
    AddSteepLine(expected, -3 * m, 3 * m, 2 * m, -4 * m);
    EXPECT_EQ(OutlineAt(ToolCodes::Check, 50, 40), expected);
}

TEST_P(StampOutlineTest, CrossIsTwoDiagonalsFromMinusNToPlusN) {
    const int n = GetParam().n;
    PixelSet expected;
    // Unlike the check mark, the cross includes all four of its end pixels: k runs up to and
    // including n, which makes 4n pixels besides the middle, or 8 for n = 2.
    for (int k = 1; k <= n; ++k)
        for (auto p : {std::pair{k, k}, {-k, -k}, {k, -k}, {-k, k}})
            expected.insert(p);
    PixelSet got = OutlineAt(ToolCodes::Cross, 50, 40);
    // Both diagonals invert the middle pixel, so it shows or not as the strokes
    // meet; it is no part of the size.
    got.erase({0, 0});
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, StampOutlineTest,
                         ::testing::Values(StampOutlineCase{3, 1, 2}, StampOutlineCase{7, 2, 5},
                                           StampOutlineCase{13, 4, 10},
                                           StampOutlineCase{21, 6, 16}),
                         [](const auto& info) { return "w" + std::to_string(info.param.width); });

// With no tool chosen, a move neither records the point nor draws an outline, and a left press
// leaves the picture as it was.
TEST_F(SurfaceTest, NoToolKeepsTheCurrentPoint) {
    tools.ToolCode = ToolCodes::None;
    surface.Img1MouseMove(kNone, 10, 10);
    EXPECT_EQ(surface.Current().X, -1);
    surface.Img1MouseDown(kLeft, 10, 10);
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage));
}

TEST_F(SurfaceTest, EventsOnAnEmptyPictureAreHarmless) {
    // Declared before s, so it outlives the surface that uses it. None of its images is given a
    // size, which leaves both the eraser's source and the picture empty.
    TToolState empty;
    empty.ToolCode = ToolCodes::Eraser;
    empty.PenWidth = 21;
    DrawingSurface s(empty);
    s.Img1MouseDown(kLeft, 5, 5);
    s.Img1MouseMove(kLeft, 500, 500);
    // Switches tools while the left button is still down, so the pen carries on a drag that began
    // with the eraser.
    empty.ToolCode = ToolCodes::Pen;
    s.Img1MouseMove(kLeft, 10, 10);
    s.Img1MouseUp(kNone, 10, 10);
    EXPECT_TRUE(s.Picture().Empty());
}

} // namespace
} // namespace markora
