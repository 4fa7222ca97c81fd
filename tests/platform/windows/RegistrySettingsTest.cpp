// The settings in the registry key of the current user on Windows: integers and
// switches as REG_DWORD, every value read back as written, and a value of
// another type or length ignored as on Linux.
#include "settings/SettingsStoreQt.h"
#include "support/SettingsTargets.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace markora {
namespace {

constexpr const wchar_t* kKey = L"Software\\Velmonta\\Markora";

std::wstring Wide(const char* name) {
    return std::wstring(name, name + std::strlen(name));
}

class RegistrySettings : public ::testing::Test {
  protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    SettingsFileSession session_{SettingsLocation::ForCurrentUser()};
};

TEST_F(RegistrySettings, IntegersAndSwitchesAreDwords) {
    test::Targets targets;
    ASSERT_TRUE(session_.Save(targets.Get())) << session_.Problem().toStdString();
    for (const StoredValueSpec& spec : kStoredValues) {
        if (spec.Type == StoredType::Double) continue;
        DWORD type = 0, size = 0;
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKey, Wide(spec.Name).c_str(), RRF_RT_ANY, &type,
                               nullptr, &size),
                  ERROR_SUCCESS)
            << spec.Name;
        EXPECT_EQ(type, DWORD(REG_DWORD)) << spec.Name;
        EXPECT_EQ(size, 4u) << spec.Name;
    }
}

TEST_F(RegistrySettings, ValuesComeBackAsWritten) {
    test::Targets written;
    written.vars.FarbMode = 14;
    written.vars.AutoOpen = true;
    written.print.fields[2] = 16.25;
    written.window = {-40, 300};
    ASSERT_TRUE(session_.Save(written.Get()));

    test::Targets read;
    EXPECT_TRUE(session_.Load(read.Get()).empty());
    EXPECT_EQ(read.vars.FarbMode, 14);
    EXPECT_TRUE(read.vars.AutoOpen);
    EXPECT_EQ(read.print.fields[2], 16.25);
    EXPECT_EQ(read.window.Left, -40);
    EXPECT_EQ(read.window.Top, 300);
}

// Values someone else wrote with the wrong type or length are named and left
// at their start values, the rest is read.
TEST_F(RegistrySettings, WrongTypesAndLengthsAreIgnored) {
    test::Targets start;
    ASSERT_TRUE(session_.Save(start.Get()));
    const wchar_t text[] = L"hello";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"FarbMode", REG_SZ, text, sizeof text),
              ERROR_SUCCESS);
    const unsigned char four[4] = {1, 2, 3, 4};
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Drucken-Breite", REG_BINARY, four, sizeof four),
        ERROR_SUCCESS);
    const DWORD seven = 7;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"StiftdickeMode", REG_DWORD, &seven,
                              sizeof seven),
              ERROR_SUCCESS);

    test::Targets read;
    read.vars.FarbMode = 3;
    std::vector<std::string> ignored = session_.Load(read.Get());
    std::sort(ignored.begin(), ignored.end());
    EXPECT_EQ(ignored, (std::vector<std::string>{"Drucken-Breite", "FarbMode"}));
    EXPECT_EQ(read.vars.FarbMode, 3);
    EXPECT_EQ(read.print.fields[2], test::Targets().print.fields[2]);
    EXPECT_EQ(read.vars.StiftdickeMode, 7);
}

} // namespace
} // namespace markora
