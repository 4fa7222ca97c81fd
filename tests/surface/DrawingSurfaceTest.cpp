#include "surface/DrawingSurface.h"
#include "surface/Geometry.h"
#include "canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace markora {
namespace {

using test::Ascii;
using test::SamePixels;
using Pic = std::vector<std::string>;

constexpr Pixel kWhite = 0xffffffffu;
const TShiftState kNone;
const TShiftState kLeft = TShiftState::ssLeft;

struct SizeCase {
    int width, radius, rx, ry;
};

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
        surface.Refresh = [this](const TRect& r) { refreshed.push_back(r); };
    }
    void HideFeedback() { surface.TrackPointer(kNone, -1, -1); }

    TToolState tools;
    DrawingSurface surface{tools};
    std::vector<TRect> refreshed;
};

TEST_F(SurfaceTest, HoveringMovesOnlyTheOutline) {
    for (int x = 0; x < 50; x += 7) surface.Img1MouseMove(kNone, x, x / 2);
    EXPECT_EQ(surface.CurX, 49);
    EXPECT_FALSE(SamePixels(surface.Picture(), tools.OriginalImage)) << "outline shown";
    HideFeedback();
    EXPECT_EQ(surface.CurX, -1);
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage));
}

TEST_F(SurfaceTest, PenStrokeChainsSegmentsAndLeavesOutTheLastPixel) {
    tools.PenWidth = 1; // one-pixel pen shows the chaining exactly
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(mbLeft, kLeft, 2, 2);
    surface.Img1MouseMove(kLeft, 6, 2);
    surface.Img1MouseMove(kLeft, 6, 6);
    surface.Img1MouseMove(kLeft, 3, 6);
    surface.Img1MouseUp(mbLeft, kNone, 3, 6);
    HideFeedback();
    const Pic expected{
        "........",
        "........",
        "..#####.", // each segment starts where the last one left off
        "......#.",
        "......#.",
        "......#.",
        "....###.",
        "........",
    };
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 0, 8, 8}), expected);
}

TEST_F(SurfaceTest, TransparentStrokeIsAndedWithThePicture) {
    tools.PenMode = pmMask;
    tools.PenWidth = 13;
    surface.Img1MouseDown(mbLeft, kLeft, 10, 10);
    surface.Img1MouseMove(kLeft, 40, 20);
    surface.Img1MouseMove(kLeft, 10, 30); // crosses itself: no darkening
    surface.Img1MouseUp(mbLeft, kNone, 10, 30);
    HideFeedback();
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Pixel o = tools.OriginalImage.PixelAt(x, y), p = surface.Picture().PixelAt(x, y);
            ASSERT_TRUE(p == o || p == (o & 0xffff0000u)) << x << "," << y;
            changed += p != o;
        }
    EXPECT_GT(changed, 300);
}

TEST_F(SurfaceTest, LeftPressTakesTheSnapshotWithoutTheOutline) {
    surface.Img1MouseMove(kNone, 20, 20); // the outline is on the picture
    surface.Img1MouseDown(mbLeft, kLeft, 30, 25);
    EXPECT_TRUE(SamePixels(tools.UndoImage, tools.OriginalImage));
    EXPECT_EQ(surface.UndoCurX, -1);
    EXPECT_EQ(surface.UndoAnchorX, -1);
    EXPECT_EQ(surface.LastMouseShift, kLeft);
}

TEST_F(SurfaceTest, RightPressChangesNothingButLeftWithRightHeldCounts) {
    surface.Img1MouseMove(kNone, 20, 20);
    TBitmap before;
    before.Assign(surface.Picture());
    tools.UndoImage.Fill(kWhite); // marker: must survive a right press
    surface.Img1MouseDown(mbRight, TShiftState::ssRight, 25, 25);
    EXPECT_TRUE(SamePixels(surface.Picture(), before));
    EXPECT_EQ(tools.UndoImage.PixelAt(0, 0), kWhite);
    EXPECT_TRUE(surface.LastMouseShift.Empty());
    // left goes down while the right is held
    surface.Img1MouseDown(mbLeft, TShiftState::ssLeft | TShiftState::ssRight, 25, 25);
    EXPECT_TRUE(SamePixels(tools.UndoImage, tools.OriginalImage));
}

TEST_F(SurfaceTest, EraserRestoresItsBlockClippedAtTheBorder) {
    tools.ToolCode = ToolCodes::Eraser;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(mbLeft, kLeft, 5, 3); // block 29x21 at (-9,-7)
    surface.Img1MouseUp(mbLeft, kNone, 5, 3);
    HideFeedback();
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], (TRect{0, 0, 20, 14}));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inBlock = x < 20 && y < 14;
            ASSERT_EQ(surface.Picture().PixelAt(x, y),
                      inBlock ? tools.OriginalImage.PixelAt(x, y) : kWhite)
                << x << "," << y;
        }
}

TEST_F(SurfaceTest, EraserFrameOutlinesExactlyTheBlockItWouldRestore) {
    tools.ToolCode = ToolCodes::Eraser;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseMove(kNone, 30, 20);
    TRect frame{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (surface.Picture().PixelAt(x, y) != kWhite) frame = frame.United({x, y, x + 1, y + 1});
    EXPECT_EQ(frame, (TRect{30 - 14, 20 - 10, 30 + 15, 20 + 11}));
}

TEST_F(SurfaceTest, PenDraggedBeyondTheEdgeDrawsClippedAndShowsNoOutlineOutside) {
    tools.PenWidth = 1;
    surface.Picture().Fill(kWhite);
    surface.Img1MouseDown(mbLeft, kLeft, 4, 10);
    surface.Img1MouseMove(kLeft, -6, 10);
    EXPECT_EQ(surface.CurX, -6);
    const Pic row{"#####.."}; // x = 0..4 drawn, no outline at the negative point
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 10, 7, 11}), row);
    EXPECT_EQ(Ascii(surface.Picture(), kWhite, {0, 9, 7, 10}), Pic{"......."});
    surface.Img1MouseMove(kLeft, INT_MIN, INT_MAX); // no crash, no overflow
    surface.Img1MouseMove(kLeft, INT_MAX, INT_MIN);
    tools.ToolCode = ToolCodes::Eraser;
    surface.Img1MouseMove(kLeft, INT_MIN, INT_MIN);
    surface.Img1MouseMove(kLeft, INT_MAX, INT_MAX);
}

TEST_F(SurfaceTest, NoToolKeepsTheCurrentPoint) {
    tools.ToolCode = ToolCodes::None;
    surface.Img1MouseMove(kNone, 10, 10);
    EXPECT_EQ(surface.CurX, -1);
    surface.Img1MouseDown(mbLeft, kLeft, 10, 10);
    EXPECT_TRUE(SamePixels(surface.Picture(), tools.OriginalImage));
}

TEST_F(SurfaceTest, EventsOnAnEmptyPictureAreHarmless) {
    TToolState empty;
    empty.ToolCode = ToolCodes::Eraser;
    empty.PenWidth = 21;
    DrawingSurface s(empty);
    s.Img1MouseDown(mbLeft, kLeft, 5, 5);
    s.Img1MouseMove(kLeft, 500, 500);
    empty.ToolCode = ToolCodes::Pen;
    s.Img1MouseMove(kLeft, 10, 10);
    s.Img1MouseUp(mbLeft, kNone, 10, 10);
    EXPECT_TRUE(s.Picture().Empty());
}

} // namespace
} // namespace markora
