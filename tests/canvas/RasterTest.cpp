#include "canvas/Raster.h"
#include "CanvasTestSupport.h"
#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace markora {
namespace {

using test::Ascii;
using Pic = std::vector<std::string>;

constexpr Pixel kWhite = 0xffffffffu;

std::set<std::pair<int, int>> Pixels(SpanSet& s) {
    std::set<std::pair<int, int>> out;
    for (const Span& sp : s.Merged())
        for (int x = sp.x0; x <= sp.x1; ++x)
            out.insert({x, sp.y});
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
        for (auto p : Pixels(s))
            all.insert(p);
        EXPECT_TRUE(Pixels(s).count(pts[i])) << "segment " << i << " must start at its vertex";
    }
    for (auto p : all)
        EXPECT_EQ(all.count(p), 1u) << p.first << "," << p.second;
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
        "....................", "...#############....", "..###############...",
        "..###############...", "..###############...", "...#############....",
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
    for (int k = -20; k <= 20; ++k)
        count += px.count({100 + k, 100 - k});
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
        "..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###..",
    };
    EXPECT_EQ(Ascii(b, kWhite, {7, 7, 14, 14}), expected);
}

// Reference for a wide ellipse outline, written apart from the rasteriser: the
// path is the ellipse through the centres of the one-pixel outline's outermost
// pixels, and a pen of width w covers every pixel whose centre lies within w / 2
// of that path, as it does along a straight side.
class EllipsePath {
  public:
    // Semi-axes a, b; the distance is exact near the half-width r, where it decides.
    EllipsePath(double a, double b, double r) : a_(a), b_(b), r_(r) {
        for (int i = 0; i <= kSamples; ++i)
            samples_.push_back({a * std::cos(i * kStep), b * std::sin(i * kStep)});
    }
    // Distance from a point, relative to the centre, to the path.
    double Distance(double px, double py) const {
        // By symmetry the nearest point lies in the quadrant of the point.
        px = std::fabs(px);
        py = std::fabs(py);
        int best = 0;
        double bestD2 = INFINITY;
        for (int i = 0; i <= kSamples; ++i) {
            const double dx = samples_[i].first - px, dy = samples_[i].second - py;
            if (dx * dx + dy * dy < bestD2) bestD2 = dx * dx + dy * dy, best = i;
        }
        // The samples lie at most a third of a pixel apart: a point far from the
        // band's edge needs no refinement.
        if (std::fabs(std::sqrt(bestD2) - r_) > 1) return std::sqrt(bestD2);
        auto d2 = [&](double t) {
            const double dx = a_ * std::cos(t) - px, dy = b_ * std::sin(t) - py;
            return dx * dx + dy * dy;
        };
        // Golden-section search between the best sample's neighbours.
        double lo = std::max(0, best - 1) * kStep, hi = std::min(kSamples, best + 1) * kStep;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int i = 0; i < 80; ++i) {
            const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
            if (d2(m1) < d2(m2))
                hi = m2;
            else
                lo = m1;
        }
        return std::sqrt(std::min(bestD2, d2((lo + hi) / 2)));
    }

  private:
    static constexpr int kSamples = 600;
    static constexpr double kStep = M_PI / 2 / kSamples;
    double a_, b_, r_;
    std::vector<std::pair<double, double>> samples_;
};

struct WideEllipseCase {
    const char* name;
    TRect box;
    int width;
};

class WideEllipseTest : public ::testing::TestWithParam<WideEllipseCase> {};

TEST_P(WideEllipseTest, RingIsTheBandOfThePenWidthAroundThePath) {
    const auto& c = GetParam();
    const TRect clip{0, 0, 260, 200};
    SpanSet s(clip);
    RasterWideEllipse(s, c.box, c.width);
    const auto got = Pixels(s);
    const double cx = (c.box.Left + c.box.Right - 1) / 2.0;
    const double cy = (c.box.Top + c.box.Bottom - 1) / 2.0;
    const double a = (c.box.Right - c.box.Left - 1) / 2.0;
    const double b = (c.box.Bottom - c.box.Top - 1) / 2.0;
    const double r = c.width / 2.0;
    const EllipsePath path(a, b, r);
    int inside = 0, wrong = 0;
    for (int y = clip.Top; y < clip.Bottom; ++y)
        for (int x = clip.Left; x < clip.Right; ++x) {
            // beyond the box grown by r, no pixel is near the path
            const bool near = std::fabs(x - cx) <= a + r + 1 && std::fabs(y - cy) <= b + r + 1;
            const double d = near ? path.Distance(x - cx, y - cy) : INFINITY;
            if (std::fabs(d - r) < 1e-6) continue; // exactly on the band's edge: either way
            const bool want = d<r, have = got.count({x, y})> 0;
            inside += want;
            if (want != have && ++wrong <= 10)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " at distance " << d
                              << " from the path is " << (have ? "drawn" : "missing");
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inside, 0);
}

// The four pen widths on circles (odd and even boxes, so the path runs through
// pixel centres or between them), on wide and tall ellipses, and on ellipses too
// flat or too small to keep a hole inside the band.
INSTANTIATE_TEST_SUITE_P(
    Table, WideEllipseTest,
    ::testing::Values(WideEllipseCase{"circleOddW3", {60, 40, 121, 101}, 3},
                      WideEllipseCase{"circleEvenW7", {60, 40, 120, 100}, 7},
                      WideEllipseCase{"circleOddW13", {40, 30, 141, 131}, 13},
                      WideEllipseCase{"circleEvenW21", {30, 20, 150, 140}, 21},
                      WideEllipseCase{"wideW3", {20, 60, 221, 131}, 3},
                      WideEllipseCase{"wideW7", {20, 60, 220, 130}, 7},
                      WideEllipseCase{"wideW13", {30, 50, 231, 141}, 13},
                      WideEllipseCase{"wideW21", {30, 40, 230, 160}, 21},
                      WideEllipseCase{"tallW13", {100, 20, 161, 181}, 13},
                      WideEllipseCase{"flatHoleClosedW21", {30, 90, 231, 111}, 21},
                      WideEllipseCase{"smallFilledW21", {120, 90, 127, 97}, 21},
                      WideEllipseCase{"oneColumnW7", {120, 40, 121, 141}, 7},
                      WideEllipseCase{"acrossTheEdgeW13", {-50, -30, 90, 80}, 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpanSet, MergesOverlapsAndNeighboursAndClips) {
    SpanSet s({0, 0, 10, 5});
    s.Add(1, 2, 4);
    s.Add(1, 3, 6);
    s.Add(1, 7, 8); // touches: merged
    s.Add(2, -5, 20);
    s.Add(7, 0, 3);   // below the clip
    s.Add(0, 12, 15); // right of the clip
    EXPECT_EQ(s.Merged(), (std::vector<Span>{{1, 2, 8}, {2, 0, 9}}));
    EXPECT_EQ(s.Bounds(), (TRect{0, 1, 10, 3}));
}

} // namespace
} // namespace markora
