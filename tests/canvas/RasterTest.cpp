#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"
#include "canvas/Raster.h"
#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace markora {
namespace {

using test::Ascii;
using Pic = std::vector<std::string>;

constexpr Pixel kWhite = 0xffffffffu;

std::set<std::pair<int, int>> Pixels(SpanSet& s) {
    std::set<std::pair<int, int>> out;
    for (const Span& sp : s.Merged())
        for (int x = sp.x0; x <= sp.x1; ++x) out.insert({x, sp.y});
    return out;
}

struct ThinLineCase {
    const char* name;
    int x0, y0, x1, y1;
    std::set<std::pair<int, int>> expected;
};

class ThinLineTest : public ::testing::TestWithParam<ThinLineCase> {};

TEST_P(ThinLineTest, CoversThePathAndLeavesOutTheEndPixel) {
    const auto& c = GetParam();
    SpanSet s({0, 0, 20, 20});
    RasterThinLine(s, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Pixels(s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThinLineTest,
    ::testing::Values(
        ThinLineCase{"horizontalRight", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        ThinLineCase{"horizontalLeft", 6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        ThinLineCase{"verticalDown", 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
        ThinLineCase{"diagonalUpLeft", 5, 5, 2, 2, {{5, 5}, {4, 4}, {3, 3}}},
        ThinLineCase{"onePixelStep", 0, 0, 1, 0, {{0, 0}}},
        ThinLineCase{"zeroLengthDrawsNothing", 3, 3, 3, 3, {}},
        // shallow: y steps once, half way
        ThinLineCase{"shallowSlope", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        ThinLineCase{"steepSlope", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        // only the part inside the picture is drawn, with the same pixels as unclipped
        ThinLineCase{"clippedAtLeftEdge", -3, 2, 3, 2, {{0, 2}, {1, 2}, {2, 2}}},
        ThinLineCase{"enteringFromAboveLeft", -2, -2, 2, 2, {{0, 0}, {1, 1}}},
        ThinLineCase{"whollyOutside", -10, -5, -1, -5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThinLine, FarEndpointsCostOnlyTheVisiblePart) {
    SpanSet s({0, 0, 10, 10});
    RasterThinLine(s, INT_MIN, 5, INT_MAX, 5);
    ASSERT_EQ(s.Merged().size(), 1u);
    EXPECT_EQ(s.Merged()[0], (Span{5, 0, 9}));
    SpanSet d({0, 0, 10, 10});
    RasterThinLine(d, INT_MIN, INT_MIN, INT_MAX, INT_MAX); // nearly the diagonal
    EXPECT_LE(d.Merged().size(), 10u);
}

TEST(ThinLine, ChainedSegmentsShareNoPixelAndLeaveNoGap) {
    // A stroke is a chain of LineTo calls; each leaves out its end, which the next
    // one starts from, so the chain covers every vertex exactly once but the last.
    const std::vector<std::pair<int, int>> pts{{1, 1}, {8, 3}, {8, 9}, {2, 12}, {0, 5}};
    std::multiset<std::pair<int, int>> all;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        SpanSet s({0, 0, 20, 20});
        RasterThinLine(s, pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
        for (auto p : Pixels(s)) all.insert(p);
        EXPECT_TRUE(Pixels(s).count(pts[i])) << "segment " << i << " must start at its vertex";
    }
    for (auto p : all) EXPECT_EQ(all.count(p), 1u) << p.first << "," << p.second;
    EXPECT_EQ(all.count(pts.back()), 0u);
}

TEST(WideLine, BandIsCentredWithRoundEnds) {
    SpanSet s({0, 0, 30, 20});
    RasterWideLine(s, 8, 10, 18, 10, 5);
    TBitmap b;
    b.SetSize(30, 20);
    b.Fill(kWhite);
    ApplySpans(b, s, pmCopy, kOpaque);
    // r = 2.5: rows 8 and 12 (two off the path) reach 1.5 beyond the ends, rows
    // 9..11 reach 2; nothing three rows off the path.
    const Pic expected{
        "....................",
        "...#############....",
        "..###############...",
        "..###############...",
        "..###############...",
        "...#############....",
        "....................",
    };
    EXPECT_EQ(Ascii(b, kWhite, {4, 7, 24, 14}), expected);
}

struct WidthCase {
    const char* name;
    int width;
};
class WideLineWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WideLineWidthTest, AxisAlignedBandIsExactlyThePenWide) {
    const int w = GetParam().width;
    SpanSet h({0, 0, 100, 100});
    RasterWideLine(h, 20, 50, 80, 50, w);
    EXPECT_EQ(h.Bounds().Height(), w) << "horizontal";
    EXPECT_EQ(h.Bounds().Width(), 60 + w) << "round caps add half a width at each end";
    SpanSet v({0, 0, 100, 100});
    RasterWideLine(v, 50, 20, 50, 80, w);
    EXPECT_EQ(v.Bounds().Width(), w) << "vertical";
    SpanSet dot({0, 0, 100, 100});
    RasterWideLine(dot, 50, 50, 50, 50, w);
    EXPECT_EQ(dot.Bounds(), (TRect{50 - w / 2, 50 - w / 2, 50 + w / 2 + 1, 50 + w / 2 + 1}))
        << "a click draws a dot of the pen's width";
}

INSTANTIATE_TEST_SUITE_P(PenWidths, WideLineWidthTest,
                         ::testing::Values(WidthCase{"w3", 3}, WidthCase{"w7", 7},
                                           WidthCase{"w13", 13}, WidthCase{"w21", 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WideLine, DiagonalBandKeepsItsWidthAcrossThePath) {
    // Perpendicular to a 45-degree path the band covers pixel centres within
    // width/2: for width 21 the anti-diagonal through the middle has 2*floor(10.5/sqrt2)+1 = 15.
    SpanSet s({0, 0, 200, 200});
    RasterWideLine(s, 50, 50, 150, 150, 21);
    const auto px = Pixels(s);
    int count = 0;
    for (int k = -20; k <= 20; ++k) count += px.count({100 + k, 100 - k});
    EXPECT_EQ(count, 15);
}

TEST(WideLine, ClippedFarOutsideWithoutOverflow) {
    SpanSet s({0, 0, 50, 40});
    RasterWideLine(s, -1000000000, 20, 1000000000, 20, 21);
    EXPECT_EQ(s.Bounds(), (TRect{0, 10, 50, 31}));
    SpanSet t({0, 0, 50, 40});
    RasterWideLine(t, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 21);
    EXPECT_TRUE(t.Merged().empty());
}

TEST(ThinEllipse, PenCircleOfRadius3IsRound) {
    SpanSet s({0, 0, 20, 20});
    RasterThinEllipse(s, {10 - 3, 10 - 3, 10 + 3 + 1, 10 + 3 + 1});
    TBitmap b;
    b.SetSize(20, 20);
    b.Fill(kWhite);
    ApplySpans(b, s, pmCopy, kOpaque);
    const Pic expected{
        "..###..",
        ".#...#.",
        "#.....#",
        "#.....#",
        "#.....#",
        ".#...#.",
        "..###..",
    };
    EXPECT_EQ(Ascii(b, kWhite, {7, 7, 14, 14}), expected);
}

TEST(SpanSet, MergesOverlapsAndNeighboursAndClips) {
    SpanSet s({0, 0, 10, 5});
    s.Add(1, 2, 4);
    s.Add(1, 3, 6);
    s.Add(1, 7, 8); // touches: merged
    s.Add(2, -5, 20);
    s.Add(7, 0, 3); // below the clip
    s.Add(0, 12, 15); // right of the clip
    EXPECT_EQ(s.Merged(), (std::vector<Span>{{1, 2, 8}, {2, 0, 9}}));
    EXPECT_EQ(s.Bounds(), (TRect{0, 1, 10, 3}));
}

} // namespace
} // namespace markora
