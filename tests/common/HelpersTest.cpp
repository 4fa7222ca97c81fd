/*
 * Checks small helpers for integers, text, ticks, colours and rectangles against fixed answers.
 * Two tables feed parameterized tests, with the case names serving as test names. The waiting
 * helpers take a scripted counter in place of a clock and a pump that merely counts, so
 * wrap-around of 32-bit ticks is tested without time passing.
 */
#include "common/Helpers.h"
#include "common/Types.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>

namespace markora {
namespace {

struct RoundCase {
    const char* name;
    long double x;
    int expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, RoundsToNearestWithHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().x), GetParam().expected);
}

// 3 * 60 / 13 is 13.846..., which rounds to 14, while 14 * 3 / 4 is exactly 10.5 and goes to the
// even 10. Values outside the range of int must end at INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{"tenAndAHalfGoesDown", 10.5L, 10},
                                           RoundCase{"twentyFourAndAHalfGoesDown", 24.5L, 24},
                                           RoundCase{"elevenAndAHalfGoesUp", 11.5L, 12},
                                           RoundCase{"negativeHalfToEven", -2.5L, -2},
                                           RoundCase{"negativeOddHalf", -3.5L, -4},
                                           RoundCase{"justAboveHalf", 10.5000001L, 11},
                                           RoundCase{"eraserWidth3", 3 * 60 / 13.0L, 14},
                                           RoundCase{"eraserHeightRY10", 14 * 3 / 4.0L, 10},
                                           RoundCase{"saturatesHigh", 1e30L, INT_MAX},
                                           RoundCase{"saturatesLow", -1e30L, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceChar, ReplacesEveryOccurrenceAndLeavesSameCharAlone) {
    EXPECT_EQ(ReplaceChar("1,5,7", ',', '.'), "1.5.7");
    EXPECT_EQ(ReplaceChar("", ',', '.'), "");
    EXPECT_EQ(ReplaceChar("a.b", '.', '.'), "a.b");
    EXPECT_EQ(ReplaceChar("no commas", ',', '.'), "no commas");
}

TEST(IntMinMaxSign, CoverTheExtremes) {
    EXPECT_EQ(IntMin(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(IntMax(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(IntMin(-1, -1), -1);
    EXPECT_EQ(SignOf(0.0), 0);
    EXPECT_EQ(SignOf(-0.0), 0);
    // 1e-300 would become 0 on a detour through float or int, so the sign has to come from the
    // double itself.
    EXPECT_EQ(SignOf(1e-300), 1);
    EXPECT_EQ(SignOf(-1e-300), -1);
}

// A scripted tick counter: each read returns the next value, the last one repeats.
struct ScriptedTicks {
    std::deque<std::uint32_t> values;
    int reads = 0;
    std::uint32_t operator()() {
        ++reads;
        std::uint32_t v = values.front();
        // The last value stays in the queue, so front() remains valid however often the counter is
        // read. A script needs at least one value.
        if (values.size() > 1) values.pop_front();
        return v;
    }
};

struct WaitCase {
    const char* name;
    std::uint32_t target;
    std::deque<std::uint32_t> ticks;
    int expectedPumps;
};

class WaitUntilTickTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitUntilTickTest, PumpsAtLeastOnceAndStopsAtTheTarget) {
    ScriptedTicks ticks{GetParam().ticks};
    int pumps = 0;
    WaitUntilTick(GetParam().target, std::ref(ticks), [&] { ++pumps; });
    EXPECT_EQ(pumps, GetParam().expectedPumps);
}

// Order must follow the wrapped difference, not a plain comparison: 0xfffffff0 - 0x20 is -48 as a
// signed number, so that tick is still before the target. In the last case 0x05 - 0xffffffff is 6,
// already past it.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitUntilTickTest,
    ::testing::Values(
        WaitCase{"targetAlreadyPassedStillPumpsOnce", 100, {200}, 1},
        WaitCase{"waitsUntilTargetReached", 100, {50, 99, 100}, 3},
        // target wrapped past zero while the counter is near the top: must wait
        WaitCase{"targetWrappedPastZero", 0x20u, {0xfffffff0u, 0xfffffffau, 0x05u, 0x20u}, 4},
        // the counter wraps during the wait and jumps past the target's low value
        WaitCase{"counterWrapsDuringWait", 0xffffffffu, {0xfffffff0u, 0x05u}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DelayMs, AddsModulo2Pow32) {
    // The first value is the start, and 0xffffffce + 50 wraps to 0. The other three values account
    // for the three pumps.
    ScriptedTicks ticks{{0xffffffceu, 0xffffffceu, 0xfffffffeu, 0x00000000u}};
    int pumps = 0;
    DelayMs(50, std::ref(ticks), [&] { ++pumps; }); // target 0x00000000
    EXPECT_EQ(pumps, 3);
}

TEST(TypesTest, ColourWordHasRedInTheLowByteAndPixelsAreOpaqueRgb) {
    EXPECT_EQ(RGB(255, 0, 0), 0x0000ff);
    EXPECT_EQ(RGB(0, 0, 255), 0xff0000);
    // RGB(1, 2, 3) is 0x030201, so red and blue change places on the way to a pixel.
    EXPECT_EQ(PixelFromColor(RGB(1, 2, 3)), 0xff010203u);
    EXPECT_EQ(ColorFromPixel(0xff010203u), RGB(1, 2, 3));
    EXPECT_LT(clBtnFace, 0);
}

TEST(TypesTest, RectUnionAndIntersectionTreatEmptyAsNeutral) {
    TRect a{0, 0, 10, 10}, b{5, 5, 20, 20}, e{};
    EXPECT_EQ(a.United(b), (TRect{0, 0, 20, 20}));
    EXPECT_EQ(a.United(e), a);
    EXPECT_EQ(a.Intersected(b), (TRect{5, 5, 10, 10}));
    // Right and bottom are exclusive: a ends at x = 10 where the other rectangle begins, so they
    // share no pixel.
    EXPECT_TRUE(a.Intersected(TRect{10, 0, 20, 10}).IsEmpty());
}

} // namespace
} // namespace markora
