/*
 * Checks the text fitting arithmetic from tables, without a window or a real font. The fitting
 * functions take the measuring as a callable, so the tests pass in simple formulas and every
 * expected size can be worked out by hand. Font size is tried first, and words are dropped only
 * when the smallest allowed size is still too big.
 */
#include "controls/TextFit.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace markora {
namespace {

// A stand-in for font metrics: every character is `points` pixels wide, every
// line 2 * points high.
TextSize FakeMeasure(const QString& text, int points) {
    // Splitting keeps empty parts, so an empty text still counts as one line: 0 wide, but 14 high
    // at 7 points. "a\nb\nc" at 10 points is 10 wide and 60 high.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (const QString& l : lines)
        longest = std::max(longest, l.size());
    return {static_cast<int>(longest) * points, static_cast<int>(lines.size()) * 2 * points};
}

struct CaptionCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits or underscores.
    const char* name;
    int startPoints;
    int chars;
    int width;
    int expected;
};

class FitCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(FitCaptionTest, ShrinksToTheLargestSizeThatFits) {
    const CaptionCase& c = GetParam();
    // Ten characters in a width of 59 measure 80, 70 and 60 at 8, 7 and 6 points, all too wide,
    // and 50 at 5, so the result is 5. An exact match counts as fitting, and the size never goes
    // below 1 even if that is still too wide.
    EXPECT_EQ(FitCaptionPoints(c.startPoints, c.width, [&](int p) { return c.chars * p; }),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FitCaptionTest,
                         ::testing::Values(CaptionCase{"fitsAtEight", 8, 10, 80, 8},
                                           CaptionCase{"fitsAtFive", 8, 10, 59, 5},
                                           CaptionCase{"neverFitsStopsAtOne", 8, 10, 5, 1},
                                           CaptionCase{"emptyCaptionFits", 8, 0, 0, 8},
                                           CaptionCase{"startsAtOneStaysOne", 1, 10, 5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bars are not merged: two in a row leave an empty line between them, and one at either end leaves
// an empty line there.
TEST(BarsToLineBreaks, EveryBarBreaksTheLine) {
    EXPECT_EQ(BarsToLineBreaks("A||B"), QString("A\n\nB"));
    EXPECT_EQ(BarsToLineBreaks("|x|"), QString("\nx\n"));
    EXPECT_EQ(BarsToLineBreaks("no bars"), QString("no bars"));
}

struct LabelCase {
    const char* name;
    const char* text;
    int w;
    int h;
    int startPoints;
    const char* expectedText;
    int expectedPoints;
};

class FitLabelTextTest : public ::testing::TestWithParam<LabelCase> {};

// Width and height must both fit. The floor is 7 points, or the starting size if that is already
// smaller, as in the row that starts at 6. The empty text in a box of no height ends at 7 because
// its single line never fits, yet it gets no ellipsis.
TEST_P(FitLabelTextTest, ShrinksFontThenDropsWords) {
    const LabelCase& c = GetParam();
    const FittedText fit =
        FitLabelText(QString::fromUtf8(c.text), c.w, c.h, c.startPoints, FakeMeasure);
    EXPECT_EQ(fit.text, QString::fromUtf8(c.expectedText));
    EXPECT_EQ(fit.points, c.expectedPoints);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitLabelTextTest,
    ::testing::Values(LabelCase{"fitsAsItIs", "abcde", 50, 20, 10, "abcde", 10},
                      // 10 chars: 100 px at 10 points, 90 at 9.
                      LabelCase{"largestSizeThatFits", "abcdefghij", 90, 100, 10, "abcdefghij", 9},
                      LabelCase{"stopsAtSevenPoints", "abcdefghij", 75, 100, 10, "abcdefghij", 7},
                      // 14 chars at 7 = 98 > 80; "aaa bbb ..." = 77 fits.
                      LabelCase{"dropsLastWord", "aaa bbb cccccc", 80, 100, 10, "aaa bbb ...", 7},
                      // "aaa bbb ..." = 77 > 60; "aaa ..." = 49 fits.
                      LabelCase{"dropsTwoWords", "aaa bbb ccc", 60, 100, 10, "aaa ...", 7},
                      // "..." is drawn even though it is itself wider than the label.
                      LabelCase{"singleWordBecomesEllipsis", "abcdefghij", 10, 100, 10, "...", 7},
                      // At 6 points "aaa bbb ..." is 66 wide: too wide for 60.
                      LabelCase{"sixPointFontNeverReduced", "aaa bbb cccccc", 60, 100, 6, "aaa ...",
                                6},
                      LabelCase{"trailingBlanksGoFirst", "aaa bbb   ", 50, 100, 7, "aaa ...", 7},
                      // A line break is not a space: the whole text goes.
                      LabelCase{"lineBreakIsNotASpace", "aaaa\nbbbbbb", 30, 100, 7, "...", 7},
                      // Three lines at 10 points are 60 high; at 8 they are 48.
                      LabelCase{"tooTallShrinks", "a\nb\nc", 100, 50, 10, "a\nb\nc", 8},
                      LabelCase{"emptyTextStaysEmpty", "", 0, 0, 10, "", 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct OffsetCase {
    const char* name;
    VerticalLayout layout;
    int boxHeight;
    int textHeight;
    int expected;
};

class VerticalOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(VerticalOffsetTest, NeverMovesUp) {
    const OffsetCase& c = GetParam();
    // Centring a height of 11 in 30 gives 19 / 2, cut to 9. A height of 31 in 10 would give a
    // negative offset in both layouts, which is raised to 0 so that the start of the text stays
    // visible.
    EXPECT_EQ(VerticalOffset(c.layout, c.boxHeight, c.textHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VerticalOffsetTest,
    ::testing::Values(OffsetCase{"topStays", VerticalLayout::Top, 30, 10, 0},
                      OffsetCase{"bottom", VerticalLayout::Bottom, 30, 10, 20},
                      OffsetCase{"centerTruncates", VerticalLayout::Center, 30, 11, 9},
                      OffsetCase{"centerTallerTextStaysAtTop", VerticalLayout::Center, 10, 31, 0},
                      OffsetCase{"bottomTallerTextStaysAtTop", VerticalLayout::Bottom, 10, 31, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace markora
