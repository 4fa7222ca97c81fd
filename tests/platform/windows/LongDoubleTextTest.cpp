// The Windows side of reading a typed number: the full long double precision
// and range, which MinGW's from_chars does not give, whatever decimal point
// the C locale has.
#include "common/LongDoubleText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace markora {
namespace {

struct ReadCase {
    const char* Name;
    const char* Locale; // for LC_NUMERIC; nullptr: the "C" locale
    const char* Text;
    bool Ok;
    long double Value;
};

class ReadLongDoubleTest : public ::testing::TestWithParam<ReadCase> {
  protected:
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_P(ReadLongDoubleTest, ReadsTheNearestLongDoubleOrRefuses) {
    const ReadCase& c = GetParam();
    if (c.Locale) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, c.Locale), nullptr) << c.Locale;
    }
    long double value = -1;
    EXPECT_EQ(ReadLongDouble(c.Text, value), c.Ok);
    // Compared exactly: the literal is the compiler's own correctly rounded
    // long double, independent of the library under test.
    EXPECT_EQ(value, c.Ok ? c.Value : -1.0L);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadLongDoubleTest,
    ::testing::Values(
        // through a double, 2.55 would come back as the double nearest to it
        ReadCase{"extendedPrecision", nullptr, "2.55", true, 2.55L},
        ReadCase{"beyondADoublesRange", nullptr, "-119e976", true, -119e976L},
        ReadCase{"longestDigitsKeepTheirValue", nullptr, "0.1000000000000000000001", true,
                 0.1000000000000000000001L},
        ReadCase{"germanLocaleStillTakesThePoint", "German_Germany.1252", "2.55", true, 2.55L},
        ReadCase{"germanLocaleRefusesTheComma", "German_Germany.1252", "2,55", false, 0},
        ReadCase{"beyondTheLongDoubleRange", nullptr, "1e5000", false, 0},
        ReadCase{"trailingText", nullptr, "1.5x", false, 0},
        ReadCase{"empty", nullptr, "", false, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace markora
