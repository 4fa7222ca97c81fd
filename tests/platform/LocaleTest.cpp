/*
 * Checks that the decimal separator comes out as a comma or a point. Fixed locales in a table must
 * each give one exact character, while the user's own separator is only held to those two.
 */
#include "platform/Locale.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace markora {
namespace {

struct LocaleCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    char expected;
};

class DecimalSeparatorTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DecimalSeparatorTest, GivesCommaOrPoint) {
    const LocaleCase& c = GetParam();
    // The locale is built from the row, not taken from the machine, so German with Germany must
    // give ',' wherever the test runs.
    EXPECT_EQ(DecimalSeparatorOf(QLocale(c.language, c.territory)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalSeparatorTest,
    ::testing::Values(LocaleCase{"germanComma", QLocale::German, QLocale::Germany, ','},
                      LocaleCase{"frenchComma", QLocale::French, QLocale::France, ','},
                      LocaleCase{"englishPoint", QLocale::English, QLocale::UnitedStates, '.'},
                      LocaleCase{"cLocalePoint", QLocale::C, QLocale::AnyTerritory, '.'},
                      // The momayyez cannot be typed or read back by the field: fall back to '.'.
                      LocaleCase{"arabicMomayyezFallsBackToPoint", QLocale::Arabic, QLocale::Egypt,
                                 '.'}),
    [](const auto& info) { return std::string(info.param.name); });

// Depends on the settings of whoever runs it, so no single character can be expected here.
TEST(DecimalSeparatorTest, UserSeparatorIsCommaOrPoint) {
    const char sep = UserDecimalSeparator();
    EXPECT_TRUE(sep == ',' || sep == '.');
}

} // namespace
} // namespace markora
