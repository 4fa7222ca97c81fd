/*
 * Checks the text side of a number field: which keys it accepts, how text becomes a long double,
 * and what it shows once it is left. Leaving a field means ReadNumberText followed by
 * FormatNumberText, with ReadNumberText giving 0 for unreadable text. Tables cover the known
 * cases; random values then check that formatting is stable, and random strings compare
 * ParseNumberText with a regular expression. The generators have fixed seeds, so a failure can be
 * repeated.
 */
#include "controls/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
// GCC 12 warns about its own <regex> under -O2 with the sanitizers (a known false
// "may be used uninitialized" inside std::function).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>

namespace markora {
namespace {

// --- Key filter -----------------------------------------------------------------

struct CharCase {
    const char* name;
    char32_t c;
    bool accepted;
};

class IsNumCharTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(IsNumCharTest, AcceptsOnlyWhatANumberNeeds) {
    EXPECT_EQ(IsNumChar(GetParam().c), GetParam().accepted);
}

// Slash and colon are the neighbours of '0' and '9' and pin the digit range. Control codes below
// 32 pass, so backspace and Ctrl+V keep working. An 'e' is refused here although the parser reads
// exponents, so the two rules are not the same.
INSTANTIATE_TEST_SUITE_P(
    Table, IsNumCharTest,
    ::testing::Values(CharCase{"comma", U',', true}, CharCase{"minus", U'-', true},
                      CharCase{"point", U'.', true}, CharCase{"zero", U'0', true},
                      CharCase{"nine", U'9', true}, CharCase{"backspace", 8, true},
                      CharCase{"ctrlV", 22, true}, CharCase{"unitSeparator31", 31, true},
                      CharCase{"space", U' ', false}, CharCase{"plus", U'+', false},
                      CharCase{"slash", U'/', false}, CharCase{"colonAfterNine", U':', false},
                      CharCase{"letter", U'a', false}, CharCase{"exponentE", U'e', false},
                      CharCase{"del127", 127, false}, CharCase{"umlaut", U'\u00e4', false},
                      CharCase{"fullwidthDigit", U'\uff11', false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumKeyTextPasses, FiltersTypedTextButLetsTheDeleteKeyThrough) {
    EXPECT_TRUE(NumKeyTextPasses(U""));     // arrows, Home, End carry no text
    // IsNumChar refuses 127, so this text needs an exception of its own.
    EXPECT_TRUE(NumKeyTextPasses(U"\x7f")); // the Delete key
    EXPECT_TRUE(NumKeyTextPasses(U"1,"));
    // One bad character refuses the whole text, even after a good one.
    EXPECT_FALSE(NumKeyTextPasses(U"1a"));
    EXPECT_FALSE(NumKeyTextPasses(U" "));
}

// --- Parser -----------------------------------------------------------------------

struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    // Compared only when the parse should succeed; the failing rows fill it with 0.
    long double value;
};

class ParseNumberTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTextTest, ReadsTheWholeText) {
    const ParseCase& c = GetParam();
    // A marker that no row expects, so a failed parse that writes to the output is noticed.
    long double v = -12345;
    EXPECT_EQ(ParseNumberText(c.text, v), c.ok);
    if (c.ok)
        EXPECT_EQ(v, c.value);
    else
        EXPECT_EQ(v, -12345) << "a failed parse leaves the output alone";
}

// The expected values are long double literals compared exactly: where long double is wider than
// double, reading "2.55" through a double would fail against 2.55L. The parser knows the point
// alone, so "2,5" is refused here, while ReadNumberText accepts it. A tab does not count as a
// blank.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberTextTest,
    ::testing::Values(
        ParseCase{"plain", "2.5", true, 2.5L},
        ParseCase{"typedIsExtendedPrecision", "2.55", true, 2.55L},
        ParseCase{"leadingBlanks", "   2.5", true, 2.5L}, ParseCase{"plusSign", "+2.5", true, 2.5L},
        ParseCase{"minusSign", "-2.5", true, -2.5L}, ParseCase{"integer", "17", true, 17.0L},
        ParseCase{"exponent", "1e3", true, 1000.0L},
        ParseCase{"exponentUpperWithSign", "25E-1", true, 2.5L},
        ParseCase{"exponentPlus", "1.5e+2", true, 150.0L},
        ParseCase{"noDigitBeforePoint", ".5", true, 0.5L},
        ParseCase{"noDigitAfterPoint", "5.", true, 5.0L},
        // A pasted number with a blank behind it must not turn into 0.
        ParseCase{"trailingBlanks", "2.5  ", true, 2.5L}, ParseCase{"empty", "", false, 0},
        ParseCase{"onlyBlanks", "   ", false, 0}, ParseCase{"loneMinus", "-", false, 0},
        ParseCase{"lonePoint", ".", false, 0}, ParseCase{"twoSeparators", "1.2.3", false, 0},
        ParseCase{"doubledSeparator", "1..2", false, 0}, ParseCase{"minusInside", "1-2", false, 0},
        ParseCase{"twoSigns", "--2", false, 0}, ParseCase{"blankAfterSign", "- 2", false, 0},
        ParseCase{"blankInside", "1 2", false, 0}, ParseCase{"comma", "2,5", false, 0},
        ParseCase{"letters", "abc", false, 0}, ParseCase{"trailingLetter", "2.5x", false, 0},
        ParseCase{"exponentWithoutDigits", "1e", false, 0},
        ParseCase{"exponentSignWithoutDigits", "1e+", false, 0},
        ParseCase{"exponentAlone", "e5", false, 0}, ParseCase{"hex", "0x10", false, 0},
        ParseCase{"infinityWord", "inf", false, 0}, ParseCase{"nanWord", "nan", false, 0},
        ParseCase{"overflow", "1e5000", false, 0}, ParseCase{"tab", "\t2.5", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What a field shows after it is left: Format(Read(text)) ----------------------

struct LeaveCase {
    const char* name;
    const char* typed;
    // Number of decimals shown: 12.8 gives "13" with 0, "12,8" with 1 and "12,80" with 2.
    int nkst;
    // Used for output only; on reading, comma and point are both understood whatever is set here.
    char separator;
    const char* shown;
};

class LeavingFieldTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingFieldTest, ShowsFixedForm) {
    const LeaveCase& c = GetParam();
    EXPECT_EQ(FormatNumberText(ReadNumberText(c.typed), c.nkst, c.separator), c.shown);
}

// "2,25" lies exactly on the half and becomes "2,3", where rounding half to even would give "2,2".
// "1,5.2" holds two separators once the comma is read as a point, so it fails to parse and shows
// "0,0". A negative value that rounds to zero keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Table, LeavingFieldTest,
    ::testing::Values(LeaveCase{"typedPointHalfRoundsUp", "2.55", 1, ',', "2,6"},
                      LeaveCase{"typedCommaHalfRoundsUp", "2,55", 1, ',', "2,6"},
                      LeaveCase{"typedTwoTwentyFive", "2,25", 1, ',', "2,3"},
                      LeaveCase{"minusBetweenDigitsGivesZero", "1-2", 1, ',', "0,0"},
                      LeaveCase{"doubledCommaGivesZero", "1,,2", 1, ',', "0,0"},
                      LeaveCase{"commaAndPointGiveZero", "1,5.2", 1, ',', "0,0"},
                      LeaveCase{"pastedLettersGiveZero", "abc", 1, ',', "0,0"},
                      LeaveCase{"emptyGivesZero", "", 1, ',', "0,0"},
                      LeaveCase{"loneMinusGivesZero", "-", 1, ',', "0,0"},
                      LeaveCase{"smallNegativeKeepsSign", "-0,04", 1, ',', "-0,0"},
                      LeaveCase{"oneDecimal", "12,8", 1, ',', "12,8"},
                      LeaveCase{"noDecimals", "12,8", 0, ',', "13"},
                      LeaveCase{"twoDecimals", "12,8", 2, ',', "12,80"},
                      LeaveCase{"pointLocaleKeepsPoint", "2.5", 1, '.', "2.5"},
                      LeaveCase{"pointLocaleReadsComma", "2,5", 1, '.', "2.5"},
                      LeaveCase{"padsDecimals", "3", 2, ',', "3,00"},
                      LeaveCase{"exponentTyped", "1,5e1", 1, ',', "15,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatNumberText, DoubleComingBackFromStoreShowsBelowTheHalf) {
    // The double nearest to 2.55 lies below it, and 18 digits still show that.
    EXPECT_EQ(FormatNumberText(static_cast<double>(2.55), 1, ','), "2,5");
    EXPECT_EQ(FormatNumberText(-0.04L, 1, ','), "-0,0");
}

// Leaving a field a second time never changes what the first leaving showed, and
// what it shows reads back as the value it was rounded to.
TEST(FormatNumberText, LeavingIsIdempotentOnRandomValues) {
    std::mt19937_64 rng(7);
    // These are exponents of ten, so magnitudes run from 1e-8 to 1e8 evenly across the scale
    // instead of crowding at the large end.
    std::uniform_real_distribution<double> mag(-8, 8);
    for (int i = 0; i < 20000; ++i) {
        long double x = std::pow(10.0L, mag(rng)) * ((rng() & 1) ? -1 : 1);
        int nkst = static_cast<int>(rng() % 5);
        char sep = (rng() & 1) ? ',' : '.';
        std::string once = FormatNumberText(x, nkst, sep);
        std::string twice = FormatNumberText(ReadNumberText(once), nkst, sep);
        ASSERT_EQ(once, twice) << static_cast<double>(x);
        // Rounding may move a value by half a unit of the last decimal at most, 0.05 for one
        // decimal. The factor just above 1 leaves room for floating-point error in the comparison
        // itself.
        ASSERT_LE(std::fabs(ReadNumberText(once) - x), 0.5L * std::pow(10.0L, -nkst) * 1.0000001L);
    }
}

// --- Fuzz -------------------------------------------------------------------------

// Random texts, mostly from the characters a number is made of, against an
// independent statement of the grammar. Also run under ASan and UBSan.
TEST(ParseNumberTextFuzz, AgreesWithGrammarAndNeverMisbehaves) {
    // Blanks may surround the number but not split it, and a digit is needed on at least one side
    // of the point. There is no comma in the pattern though the alphabet has one, so refusing it
    // is tested as well.
    const std::regex grammar(R"(^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *$)");
    const std::string alphabet = " +-.,eE0123456789";
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 100000; ++i) {
        std::string s;
        const std::size_t len = rng() % 24;
        for (std::size_t k = 0; k < len; ++k) {
            // About one character in 16 is an arbitrary byte; the rest come from the alphabet, so
            // many strings get close to being valid numbers.
            if (rng() % 16 == 0)
                s += static_cast<char>(rng() % 256); // any byte, NUL and UTF-8 pieces too
            else
                s += alphabet[rng() % alphabet.size()];
        }
        long double v = 0;
        const bool ok = ParseNumberText(s, v);
        const bool matches = std::regex_match(s, grammar);
        // Checked in both directions: accepted text must match the grammar and be finite, and text
        // that matches but was refused must have a range problem.
        if (ok) {
            ASSERT_TRUE(matches) << '"' << s << '"';
            ASSERT_TRUE(std::isfinite(v)) << '"' << s << '"';
        } else if (matches) {
            // Only a value beyond the long double range may fail despite the grammar.
            long double ref = std::strtold(s.c_str(), nullptr);
            ASSERT_TRUE(std::isinf(ref) || ref == 0) << '"' << s << '"';
        }
        // Reading never throws or yields anything but a finite number.
        ASSERT_TRUE(std::isfinite(ReadNumberText(s)));
    }
    // Very long texts.
    long double v = 0;
    // The 5000 digits alone exceed the range, but with the exponent the value is about 1e10. Range
    // may therefore be judged only after the exponent is applied.
    EXPECT_TRUE(ParseNumberText(std::string(5000, '9') + "e-4990", v));
    EXPECT_FALSE(ParseNumberText(std::string(5000, '9'), v));             // beyond the range
    EXPECT_EQ(ReadNumberText("0," + std::string(6000, '0') + "1"), 0.0L); // below the range
    EXPECT_FALSE(ParseNumberText(std::string(10000, '-'), v));
}

} // namespace
} // namespace markora
