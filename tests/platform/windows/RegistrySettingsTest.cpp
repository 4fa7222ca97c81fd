// The settings in the registry key of the current user on Windows: every value
// with the type and size its row of kStoredValues gives it, written in the
// table's order, read back as written; a value of another type or length is
// ignored as on Linux, and a key the user may not change fails the close with
// a message.
#include "platform/windows/WideText.h"
#include "settings/SettingsSession.h"
#include "support/SettingsTargets.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace markora {
namespace {

constexpr const wchar_t* kKey = L"Software\\Velmonta\\Markora";

std::wstring Wide(const char* name) {
    return windows::Wide(name);
}

bool IsRow(const StoredValueSpec& row, const char* name) {
    return std::string_view(row.Name) == name;
}

// A row's value in the targets, integers and doubles alike.
double ValueOf(const StoredValueSpec& row, const SettingsTargets& targets) {
    return row.Type == StoredType::Double ? row.GetDouble(targets) : row.GetInteger(targets);
}

// Values unlike every start value, so that each one read shows that it came
// from the key. A width of 16 cm has bytes that are easy to check by hand.
test::Targets Distinct() {
    test::Targets t;
    t.vars = {2, true, true, 2, 14, 7, true};
    t.print.fields[0] = 0.5;
    t.print.fields[1] = 3.25;
    t.print.fields[2] = 16.0;
    t.print.fields[3] = 9.75;
    t.print.seitRatio = false;
    t.window = {-40, 300};
    return t;
}

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// A value of the key as the registry holds it, type and bytes unchecked.
std::optional<RegValue> Stored(const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    RegValue v;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &v.type, nullptr, &size);
    v.bytes.resize(size);
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExW(key, name.c_str(), nullptr, &v.type, v.bytes.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return v;
}

std::set<std::wstring> ValueNames() {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}

bool SetAccess(const wchar_t* sddl) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool done = ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr) &&
                RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    RegCloseKey(key);
    return done;
}

// The owner may always change a key's access list: a key a denying case left
// (also one that crashed) is opened up again before it goes.
void RemoveKey() {
    SetAccess(L"D:(A;;KA;;;WD)");
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
}

class RegistrySettings : public ::testing::Test {
  protected:
    void SetUp() override { RemoveKey(); }
    void TearDown() override { RemoveKey(); }
    SettingsFileSession session_{SettingsLocation::ForCurrentUser()};
};

TEST_F(RegistrySettings, EveryValueHasTheTypeAndBytesOfItsRow) {
    test::Targets written = Distinct();
    ASSERT_TRUE(session_.Save(written.Get())) << session_.Problem().toStdString();
    std::set<std::wstring> names;
    for (const StoredValueSpec& row : kStoredValues) {
        names.insert(Wide(row.Name));
        const auto v = Stored(Wide(row.Name));
        ASSERT_TRUE(v) << row.Name;
        std::vector<BYTE> expected;
        if (row.Type == StoredType::Double) {
            EXPECT_EQ(v->type, DWORD(REG_BINARY)) << row.Name;
            const double d = row.GetDouble(written.Get());
            expected.resize(sizeof d);
            std::memcpy(expected.data(), &d, sizeof d); // x86-64: IEEE 754, little-endian
        } else {
            EXPECT_EQ(v->type, DWORD(REG_DWORD)) << row.Name;
            const std::int32_t n = row.GetInteger(written.Get());
            expected.resize(sizeof n);
            std::memcpy(expected.data(), &n, sizeof n);
        }
        EXPECT_EQ(v->bytes, expected) << row.Name;
    }
    EXPECT_EQ(ValueNames(), names) << "nothing but the table's values";
    // 16.0 as the 8 bytes stand in the key, as other programs reading it see them.
    EXPECT_EQ(Stored(L"Drucken-Breite")->bytes,
              (std::vector<BYTE>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x40}));
}

// Every RegSetValueExW of this program, seen through its import table: Wine
// keeps a key's values sorted by name (written "zeta", "Alpha", "mid", "beta",
// RegEnumValueW gives "Alpha", "beta", "mid", "zeta"), so enumerating the key
// cannot show the order they were written in. A value named in refuse is not
// written and fails as a denied write would.
class SetValueSpy {
  public:
    using SetValue = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);

    explicit SetValueSpy(std::string refuse = {}) : refuse_(std::move(refuse)) {
        // Through void*: FARPROC is a function type of its own to the compiler.
        const auto real = reinterpret_cast<SetValue>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegSetValueExW")));
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             real && d->Name && !slot_; ++d)
            for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
                 t->u1.Function && !slot_; ++t)
                if (reinterpret_cast<SetValue>(t->u1.Function) == real)
                    slot_ = reinterpret_cast<SetValue*>(&t->u1.Function);
        if (!slot_) return;
        real_ = real;
        active_ = this;
        Put(&Record);
    }
    ~SetValueSpy() {
        if (!slot_) return;
        Put(real_);
        active_ = nullptr;
    }
    SetValueSpy(const SetValueSpy&) = delete;
    SetValueSpy& operator=(const SetValueSpy&) = delete;

    bool Installed() const { return slot_ != nullptr; }
    const std::vector<std::string>& Names() const { return names_; }

  private:
    static LSTATUS WINAPI Record(HKEY key, LPCWSTR name, DWORD reserved, DWORD type,
                                 const BYTE* data, DWORD size) {
        active_->names_.push_back(windows::Utf8(name ? name : L""));
        if (active_->names_.back() == active_->refuse_) return ERROR_ACCESS_DENIED;
        return active_->real_(key, name, reserved, type, data, size);
    }
    void Put(SetValue to) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = to;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }

    static inline SetValueSpy* active_ = nullptr;
    SetValue* slot_ = nullptr;
    SetValue real_ = nullptr;
    std::string refuse_;
    std::vector<std::string> names_;
};

std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (const StoredValueSpec& row : kStoredValues)
        names.emplace_back(row.Name);
    return names;
}

TEST_F(RegistrySettings, ValuesAreWrittenInTheTablesOrder) {
    test::Targets written = Distinct();
    const SetValueSpy spy;
    ASSERT_TRUE(spy.Installed()) << "no import of RegSetValueExW to watch";
    ASSERT_TRUE(session_.Save(written.Get()));
    EXPECT_EQ(spy.Names(), TableNames());
}

// One value the registry refuses does not cost the others, and the close
// names it.
TEST_F(RegistrySettings, ValueThatCannotBeWrittenIsNamedAndTheRestWritten) {
    test::Targets written = Distinct();
    const SetValueSpy spy("FarbMode");
    ASSERT_TRUE(spy.Installed());
    EXPECT_FALSE(session_.Save(written.Get()));
    EXPECT_TRUE(session_.Problem().contains(QStringLiteral("FarbMode")))
        << session_.Problem().toStdString();
    EXPECT_EQ(spy.Names(), TableNames()) << "every value was tried";
    std::set<std::wstring> rest;
    for (const StoredValueSpec& row : kStoredValues)
        if (!IsRow(row, "FarbMode")) rest.insert(Wide(row.Name));
    EXPECT_EQ(ValueNames(), rest);
}

TEST_F(RegistrySettings, ValuesComeBackAsWritten) {
    test::Targets written = Distinct();
    test::Targets start;
    for (const StoredValueSpec& row : kStoredValues)
        ASSERT_NE(ValueOf(row, written.Get()), ValueOf(row, start.Get())) << row.Name;
    ASSERT_TRUE(session_.Save(written.Get()));

    test::Targets read;
    EXPECT_TRUE(session_.Load(read.Get()).empty());
    for (const StoredValueSpec& row : kStoredValues)
        EXPECT_EQ(ValueOf(row, read.Get()), ValueOf(row, written.Get())) << row.Name;
}

// The first start makes the key; nothing is in it before the close.
TEST_F(RegistrySettings, FirstStartMakesTheEmptyKey) {
    test::Targets read;
    EXPECT_TRUE(session_.Load(read.Get()).empty());
    test::Targets start;
    for (const StoredValueSpec& row : kStoredValues)
        EXPECT_EQ(ValueOf(row, read.Get()), ValueOf(row, start.Get())) << row.Name;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(ValueNames().empty());
}

// Something someone else left under one value's name. Each row: the start
// names the value as ignored (a subkey is no value: it reads as absent) and
// keeps its start value while reading the rest; the close writes the proper
// value in its place (beside a subkey, which stays).
struct WrongValueRow {
    const char* testName;
    const char* value;
    DWORD type;
    std::vector<BYTE> bytes;
    bool subkey = false;
};
void PrintTo(const WrongValueRow& row, std::ostream* out) {
    *out << row.testName;
}

class RegistryWrongValue : public RegistrySettings,
                           public ::testing::WithParamInterface<WrongValueRow> {};

TEST_P(RegistryWrongValue, IsIgnoredAloneAndReplacedAtTheClose) {
    const WrongValueRow& bad = GetParam();
    test::Targets written = Distinct();
    ASSERT_TRUE(session_.Save(written.Get()));
    const std::wstring name = Wide(bad.value);
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name.c_str()), ERROR_SUCCESS);
    if (bad.subkey) {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kKey) + L"\\" + name).c_str(), 0,
                                  nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(sub);
    } else {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name.c_str(), bad.type, bad.bytes.data(),
                                  DWORD(bad.bytes.size())),
                  ERROR_SUCCESS);
    }

    test::Targets read;
    const std::vector<std::string> ignored = session_.Load(read.Get());
    EXPECT_EQ(ignored,
              bad.subkey ? std::vector<std::string>{} : std::vector<std::string>{bad.value});
    test::Targets start;
    for (const StoredValueSpec& row : kStoredValues)
        EXPECT_EQ(ValueOf(row, read.Get()),
                  ValueOf(row, IsRow(row, bad.value) ? start.Get() : written.Get()))
            << row.Name;

    ASSERT_TRUE(session_.Save(written.Get()));
    const auto after = Stored(name);
    ASSERT_TRUE(after);
    const auto& row = *std::find_if(kStoredValues.begin(), kStoredValues.end(),
                                    [&](const StoredValueSpec& r) { return IsRow(r, bad.value); });
    EXPECT_EQ(after->type, DWORD(row.Type == StoredType::Double ? REG_BINARY : REG_DWORD));
    EXPECT_EQ(after->bytes.size(), row.Type == StoredType::Double ? 8u : 4u);
    if (bad.subkey) {
        HKEY sub = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kKey) + L"\\" + name).c_str(), 0,
                                KEY_READ, &sub),
                  ERROR_SUCCESS)
            << "the subkey stays";
        if (sub) RegCloseKey(sub);
    }
}

std::vector<BYTE> TextBytes(const wchar_t* text) {
    const auto* p = reinterpret_cast<const BYTE*>(text);
    return {p, p + (std::wcslen(text) + 1) * sizeof(wchar_t)};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegistryWrongValue,
    ::testing::Values(
        WrongValueRow{"dwordWhereDoubleBelongs", "Drucken-LiRand", REG_DWORD, {16, 0, 0, 0}},
        WrongValueRow{"fourByteDouble", "Drucken-Breite", REG_BINARY, {0, 0, 0x80, 0x41}},
        // Longer than anything the program writes, and than what it reads a value into.
        WrongValueRow{"longBinary", "Drucken-ObRand", REG_BINARY, std::vector<BYTE>(4096, 0x40)},
        WrongValueRow{"emptyBinary", "Drucken-Hoehe", REG_BINARY, {}},
        // A number as text, as a hand edit might leave it, is still no REG_DWORD.
        WrongValueRow{"stringWhereIntegerBelongs", "FarbMode", REG_SZ, TextBytes(L"14")},
        WrongValueRow{"binaryWhereIntegerBelongs", "MauszeigerMode", REG_BINARY, {2, 0, 0, 0}},
        WrongValueRow{"emptyDword", "WerkzeugMode", REG_DWORD, {}},
        WrongValueRow{"twoByteDword", "StiftdickeMode", REG_DWORD, {2, 0}},
        WrongValueRow{
            "qwordWhereIntegerBelongs", "WinPos-Left", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}},
        WrongValueRow{"subkeyWhereValueBelongs", "AutoOpen", REG_NONE, {}, true}),
    [](const auto& info) { return std::string(info.param.testName); });

// A key whose access list keeps the user from changing it (an administrator's
// lock). Each row: the start reads what the list lets it read, the close fails
// naming the key and leaves the values as they were.
struct LockedKeyRow {
    const char* testName;
    const wchar_t* access; // the key's access list, as SDDL
    bool readable;
};
void PrintTo(const LockedKeyRow& row, std::ostream* out) {
    *out << row.testName;
}

class RegistryLockedKey : public RegistrySettings,
                          public ::testing::WithParamInterface<LockedKeyRow> {};

TEST_P(RegistryLockedKey, ReadsWhatItMayAndTheCloseReportsIt) {
    test::Targets written = Distinct();
    ASSERT_TRUE(session_.Save(written.Get()));
    ASSERT_TRUE(SetAccess(GetParam().access));

    test::Targets read;
    EXPECT_TRUE(session_.Load(read.Get()).empty());
    test::Targets start;
    for (const StoredValueSpec& row : kStoredValues)
        EXPECT_EQ(ValueOf(row, read.Get()),
                  ValueOf(row, GetParam().readable ? written.Get() : start.Get()))
            << row.Name;

    read.vars.FarbMode = 3;
    EXPECT_FALSE(session_.Save(read.Get()));
    EXPECT_TRUE(session_.Problem().contains(session_.Location().Path))
        << session_.Problem().toStdString();
    ASSERT_TRUE(SetAccess(L"D:(A;;KA;;;WD)"));
    test::Targets after;
    EXPECT_TRUE(session_.Load(after.Get()).empty());
    for (const StoredValueSpec& row : kStoredValues)
        EXPECT_EQ(ValueOf(row, after.Get()), ValueOf(row, written.Get())) << row.Name;
}

INSTANTIATE_TEST_SUITE_P(Rows, RegistryLockedKey,
                         ::testing::Values(LockedKeyRow{"readOnly", L"D:(A;;KR;;;WD)", true},
                                           LockedKeyRow{"noAccess", L"D:", false}),
                         [](const auto& info) { return std::string(info.param.testName); });

} // namespace
} // namespace markora
