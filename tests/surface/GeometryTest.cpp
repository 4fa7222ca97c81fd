#include "surface/Geometry.h"

#include <gtest/gtest.h>

namespace markora {
namespace {

struct WidthRow {
    int width, m, n, text, glyph, head;
};

TEST(GeometrySizes, FollowThePenWidth) {
    // check unit m, cross half n, text points, glyph points, arrow head length
    for (WidthRow r : {WidthRow{3, 1, 2, 9, 17, 10}, WidthRow{7, 2, 5, 16, 39, 25},
                       WidthRow{13, 4, 10, 24, 72, 46}, WidthRow{21, 6, 16, 39, 116, 73}}) {
        SCOPED_TRACE(r.width);
        EXPECT_EQ(CheckOutlineUnit(r.width), r.m);
        EXPECT_EQ(CrossOutlineHalf(r.width), r.n);
        EXPECT_EQ(TextSizeFor(r.width), r.text);
        EXPECT_EQ(GlyphSizeFor(r.width), r.glyph);
        EXPECT_EQ(ArrowHeadLength(r.width), r.head);
    }
}

struct ConstrainCase {
    const char* name;
    bool square;
    TPoint anchor, pointer, expected;
};

class ConstrainTest : public ::testing::TestWithParam<ConstrainCase> {};

TEST_P(ConstrainTest, SnapsTheSecondPoint) {
    const auto& c = GetParam();
    const TPoint got =
        c.square ? ConstrainToSquare(c.anchor, c.pointer) : ConstrainToLine(c.anchor, c.pointer);
    EXPECT_EQ(got, c.expected) << got.X << "," << got.Y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstrainTest,
    ::testing::Values(
        // 26.6 degrees: just outside the diagonal band, so horizontal
        ConstrainCase{"shallowSnapsHorizontal", false, {100, 100}, {200, 150}, {200, 100}},
        // 27.0 degrees: inside; k = round(75.5) = 76 (half to even)
        ConstrainCase{"diagonalHalfToEvenUp", false, {100, 100}, {200, 151}, {176, 176}},
        ConstrainCase{"diagonalHalfToEvenDown", false, {100, 100}, {103, 102}, {102, 102}},
        ConstrainCase{"steepSnapsVertical", false, {100, 100}, {150, 300}, {100, 300}},
        ConstrainCase{"diagonalUpLeft", false, {100, 100}, {40, 50}, {45, 45}},
        ConstrainCase{"diagonalDownLeft", false, {100, 100}, {60, 150}, {55, 145}},
        ConstrainCase{"verticalUp", false, {100, 100}, {90, 0}, {100, 0}},
        ConstrainCase{"noMoveIsHorizontal", false, {100, 100}, {100, 100}, {100, 100}},
        ConstrainCase{"squareDownLeft", true, {100, 100}, {40, 180}, {40, 160}},
        ConstrainCase{"squareUpRight", true, {100, 100}, {130, 20}, {130, 70}},
        ConstrainCase{"squareFlatCollapses", true, {100, 100}, {300, 100}, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArrowCase {
    const char* name;
    int x1, y1, x2, y2, width;
    TPoint first, second;
};

class ArrowHeadTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowHeadTest, BarbsEndWhereTheyShould) {
    const auto& c = GetParam();
    const ArrowBarbs b = ArrowHead(c.x1, c.y1, c.x2, c.y2, c.width);
    EXPECT_EQ(b.First, c.first) << b.First.X << "," << b.First.Y;
    EXPECT_EQ(b.Second, c.second) << b.Second.X << "," << b.Second.Y;
}

// The first rows are worked examples of the head's construction. The others
// were computed apart from it, as the tip minus L*(cos, sin) of the direction
// turned by -20 and +20 degrees (atan2 in double, rounded to the nearest pixel),
// choosing points whose coordinates are not near a half: all four quadrants,
// the axes, and directions that put a barb just beside a quarter turn, where the
// construction switches between its cases.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowHeadTest,
    ::testing::Values(
        ArrowCase{"rightWidth3", 100, 100, 200, 100, 3, {191, 103}, {191, 97}},
        ArrowCase{"downWidth3", 100, 100, 100, 200, 3, {97, 191}, {103, 191}},
        ArrowCase{"diagonalWidth3", 100, 100, 200, 200, 3, {191, 196}, {196, 191}},
        ArrowCase{"headAlonePointsUp", 100, 100, 100, 100, 3, {103, 109}, {97, 109}},
        ArrowCase{"rightWidth21", 100, 100, 200, 100, 21, {131, 125}, {131, 75}},
        ArrowCase{"downRight", 100, 100, 160, 140, 7, {136, 134}, {145, 120}},
        ArrowCase{"downLeft", 100, 100, 40, 170, 13, {56, 127}, {80, 147}},
        ArrowCase{"upLeft", 300, 300, 200, 220, 21, {269, 243}, {238, 282}},
        ArrowCase{"upRight", 100, 300, 190, 210, 3, {186, 219}, {181, 214}},
        ArrowCase{"steepUp", 100, 300, 110, 100, 13, {124, 144}, {92, 142}},
        ArrowCase{"leftwards", 300, 100, 100, 100, 7, {123, 91}, {123, 109}},
        ArrowCase{"upwards", 100, 300, 100, 100, 13, {116, 143}, {84, 143}},
        ArrowCase{"firstBarbNearHalfPi", 200, 200, 166, 294, 21, {166, 221}, {213, 238}},
        ArrowCase{"secondBarbNearHalfPi", 200, 200, 234, 294, 21, {187, 238}, {234, 221}},
        ArrowCase{"firstBarbNearPi", 200, 200, 106, 166, 21, {179, 166}, {162, 213}},
        ArrowCase{"secondBarbNearThreeHalfPi", 200, 200, 234, 106, 21, {234, 179}, {187, 162}},
        ArrowCase{"firstBarbNearZero", 200, 200, 294, 234, 21, {221, 234}, {238, 187}},
        ArrowCase{"secondBarbNearTwoPi", 200, 200, 294, 166, 21, {238, 213}, {221, 166}},
        // The angle is rounded to single precision before 2 pi is added and once
        // more after; rounding only the sum puts the second barb one pixel lower.
        ArrowCase{"angleRoundedBeforeTheSum", 100, 300, 397, 115, 13, {369, 151}, {352, 124}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace markora
