// The user's decimal separator on Windows, changed as the regional settings
// change it, and read afresh at every call.
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace markora {
namespace {

struct SeparatorCase {
    const char* Name;
    const wchar_t* Setting;
    char Expected;
};

class UserSeparator : public ::testing::TestWithParam<SeparatorCase> {
  protected:
    void SetUp() override {
        wchar_t old[8] = {};
        ASSERT_NE(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, old, 8), 0);
        old_ = old;
    }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_.c_str()); }
    std::wstring old_;
};

TEST_P(UserSeparator, FollowsTheRegionalSettingsAtOnce) {
    const SeparatorCase& c = GetParam();
    // What the regional settings dialog does when the user changes the field.
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, c.Setting));
    EXPECT_EQ(UserDecimalSeparator(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, UserSeparator,
    ::testing::Values(SeparatorCase{"comma", L",", ','}, SeparatorCase{"point", L".", '.'},
                      // the fields can take only these two: anything else reads as '.'
                      SeparatorCase{"slashFallsBackToPoint", L"/", '.'},
                      SeparatorCase{"momayyezFallsBackToPoint", L"\u066b", '.'}),
    [](const ::testing::TestParamInfo<SeparatorCase>& info) {
        return std::string(info.param.Name);
    });

} // namespace
} // namespace markora
