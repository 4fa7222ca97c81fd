/*
 * Runs LoadSettingsFrom and SaveSettingsTo against a key held in memory, so what is read and
 * written can be compared value by value. Expectations come from two sides: numbers, bytes and the
 * list kStoredFormat written out independently, and the table kStoredValues, whose rows are each
 * put through a load and a save. Parameterized suites break one value at a time and check that
 * only its target falls back to the start value. The rest covers the double conversion behind the
 * binary values and the clamping of the window position to the screen.
 */
#include "settings/SettingsStore.h"
#include "support/SettingsTargets.h"
#include "support/StoredFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace markora;
using markora::test::kStoredFormat;
using markora::test::Targets;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The key in memory, with the order of its writes.
class MemoryKey final : public ISettingsKey {
  public:
    // The transparent comparator lets Read look up a string_view without building a std::string
    // first.
    std::map<std::string, StoredValue, std::less<>> values;
    std::vector<std::string> writeOrder;

    // An absent name gives nullopt, which the loader has to tell apart from a name that is present
    // with an unusable value.
    std::optional<StoredValue> Read(std::string_view name) const override {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    // A second write of a name replaces its value but adds another entry to writeOrder, so a value
    // saved twice shows up when the order is compared.
    void Write(std::string_view name, const StoredValue& value) override {
        values[std::string(name)] = value;
        writeOrder.emplace_back(name);
    }
};

// Bytes of a double written out by hand from its IEEE 754 bit pattern.
const Bytes k16cm{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x40};   // 16.0 = 0x4030000000000000
// 2.5 is 1.25 * 2^1: the exponent field is 1023 + 1 = 0x400 and the fraction .25 starts with the
// hex digit 4, giving 0x4004 with the low byte stored first.
const Bytes k2_5cm{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40};  // 2.5 = 0x4004000000000000
const Bytes k0_75cm{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x3F}; // 0.75 = 0x3FE8000000000000
const Bytes k21cm{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x35, 0x40};   // 21.0 = 0x4035000000000000

// A key holding every value with its proper type and none of the start values.
MemoryKey FullKey() {
    MemoryKey key;
    // The map is filled directly and not through Write, so writeOrder starts empty and later holds
    // only what a save under test has written.
    key.values = {
        {"MauszeigerMode", StoredValue::Integer(2)},
        {"AutoOpen", StoredValue::Integer(1)},
        {"AutoClose", StoredValue::Integer(7)}, // any number but 0 is true
        {"StiftdickeMode", StoredValue::Integer(4)},
        {"FarbMode", StoredValue::Integer(15)},
        {"WerkzeugMode", StoredValue::Integer(10)},
        {"Drucken-LiRand", StoredValue::Binary(k2_5cm)},
        {"Drucken-ObRand", StoredValue::Binary(k0_75cm)},
        {"Drucken-Breite", StoredValue::Binary(k16cm)},
        {"Drucken-Hoehe", StoredValue::Binary(k21cm)},
        {"Drucken-SeitRatio", StoredValue::Integer(0)},
        {"WinPos-Left", StoredValue::Integer(-30)},
        {"WinPos-Top", StoredValue::Integer(500)},
        {"ScreenUnderPointer", StoredValue::Integer(-1)}, // any number but 0 is true
    };
    return key;
}

} // namespace

// The empty result matters as much as the values: a name that isn't stored is no error and must
// not be listed as ignored.
TEST(SettingsLoad, NothingStoredKeepsEveryStartValue) {
    MemoryKey empty;
    Targets t;
    EXPECT_TRUE(LoadSettingsFrom(empty, t.Get()).empty());
    EXPECT_EQ(t.vars.MauszeigerMode, 1);
    EXPECT_FALSE(t.vars.AutoOpen);
    EXPECT_FALSE(t.vars.AutoClose);
    EXPECT_EQ(t.vars.StiftdickeMode, 3);
    EXPECT_EQ(t.vars.FarbMode, 1);
    EXPECT_EQ(t.vars.WerkzeugMode, 1);
    EXPECT_FALSE(t.vars.ScreenUnderPointer);
    EXPECT_EQ(t.print.fields[0], 1.5);
    EXPECT_EQ(t.print.fields[3], 12.0);
    EXPECT_TRUE(t.print.seitRatio);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // a third macro argument.
    EXPECT_EQ(t.window, (WindowPosition{1228, 0}));
    EXPECT_TRUE(empty.writeOrder.empty()) << "reading writes nothing";
}

// Since no stored value equals its start value, a value that fails to load can't pass here by
// accident.
TEST(SettingsLoad, EveryStoredValueReachesItsTarget) {
    const MemoryKey key = FullKey();
    Targets t;
    EXPECT_TRUE(LoadSettingsFrom(key, t.Get()).empty());
    EXPECT_EQ(t.vars.MauszeigerMode, 2);
    EXPECT_TRUE(t.vars.AutoOpen);
    EXPECT_TRUE(t.vars.AutoClose);
    EXPECT_EQ(t.vars.StiftdickeMode, 4);
    EXPECT_EQ(t.vars.FarbMode, 15);
    EXPECT_EQ(t.vars.WerkzeugMode, 10);
    EXPECT_TRUE(t.vars.ScreenUnderPointer);
    EXPECT_EQ(t.print.fields[0], 2.5);
    EXPECT_EQ(t.print.fields[1], 0.75);
    EXPECT_EQ(t.print.fields[2], 16.0);
    EXPECT_EQ(t.print.fields[3], 21.0);
    EXPECT_FALSE(t.print.seitRatio);
    EXPECT_EQ(t.window, (WindowPosition{-30, 500}));
}

TEST(SettingsSave, WritesEveryValueInOrderWithItsType) {
    MemoryKey key;
    Targets t;
    // Filled by position, so this relies on the declaration order of the fields: the three modes
    // after the two flags are 1, 13 and 8. Reordering the struct would silently shift the values.
    t.vars = {2, true, false, 1, 13, 8, true};
    t.print.fields[0] = 2.5;
    t.print.fields[1] = 0.75;
    t.print.fields[2] = 16.0;
    t.print.fields[3] = 21.0;
    t.print.seitRatio = false;
    t.window = {-5, 300};
    SaveSettingsTo(key, t.Get());

    // The expected order comes from the golden list and not from kStoredValues, because a table
    // reordered by mistake would otherwise agree with itself.
    std::vector<std::string> order;
    for (const auto& stored : kStoredFormat)
        order.emplace_back(stored.Name);
    // Comparing whole vectors catches a missing, extra, doubled or misplaced write at once. The
    // lookups below can't do that reliably, as operator[] inserts a default value for a name that
    // was never written.
    EXPECT_EQ(key.writeOrder, order);
    EXPECT_EQ(key.values["MauszeigerMode"], StoredValue::Integer(2));
    // Booleans go out as the integers 1 and 0; they have no stored form of their own.
    EXPECT_EQ(key.values["AutoOpen"], StoredValue::Integer(1));
    EXPECT_EQ(key.values["AutoClose"], StoredValue::Integer(0));
    EXPECT_EQ(key.values["StiftdickeMode"], StoredValue::Integer(1));
    EXPECT_EQ(key.values["FarbMode"], StoredValue::Integer(13));
    EXPECT_EQ(key.values["WerkzeugMode"], StoredValue::Integer(8));
    EXPECT_EQ(key.values["Drucken-LiRand"], StoredValue::Binary(k2_5cm));
    EXPECT_EQ(key.values["Drucken-ObRand"], StoredValue::Binary(k0_75cm));
    EXPECT_EQ(key.values["Drucken-Breite"], StoredValue::Binary(k16cm));
    EXPECT_EQ(key.values["Drucken-Hoehe"], StoredValue::Binary(k21cm));
    EXPECT_EQ(key.values["Drucken-SeitRatio"], StoredValue::Integer(0));
    EXPECT_EQ(key.values["WinPos-Left"], StoredValue::Integer(-5));
    EXPECT_EQ(key.values["WinPos-Top"], StoredValue::Integer(300));
    EXPECT_EQ(key.values["ScreenUnderPointer"], StoredValue::Integer(1));
}

// Loading must neither clamp nor replace a mode number it doesn't know, or a mere load and save
// would change the user's stored settings. The numbers include zero and a negative one to cover
// both ends.
TEST(SettingsSave, CodesOutsideTheTablesGoBackUnchanged) {
    MemoryKey key = FullKey();
    key.values["StiftdickeMode"] = StoredValue::Integer(0);
    key.values["FarbMode"] = StoredValue::Integer(4);
    key.values["WerkzeugMode"] = StoredValue::Integer(11);
    key.values["MauszeigerMode"] = StoredValue::Integer(-7);
    Targets t;
    LoadSettingsFrom(key, t.Get());
    // Saving into a fresh key proves that the numbers passed through the targets; in the first key
    // they would be found even if nothing had been written.
    MemoryKey written;
    SaveSettingsTo(written, t.Get());
    EXPECT_EQ(written.values["StiftdickeMode"], StoredValue::Integer(0));
    EXPECT_EQ(written.values["FarbMode"], StoredValue::Integer(4));
    EXPECT_EQ(written.values["WerkzeugMode"], StoredValue::Integer(11));
    EXPECT_EQ(written.values["MauszeigerMode"], StoredValue::Integer(-7));
}

TEST(SettingsSave, WithoutPrintDialogItsFiveValuesAreLeftAlone) {
    MemoryKey key = FullKey();
    SettingsVariables vars;
    WindowPosition window{10, 20};
    // The null pointer takes the place of the print targets; SaveSettingsTo must then skip their
    // values instead of writing defaults over the stored ones.
    SaveSettingsTo(key, {vars, nullptr, window});
    std::size_t outsideThePrintDialog = 0;
    // Each bool adds 0 or 1. The count alone would miss a print value written in place of another
    // one, which is why the loop at the end also checks the names.
    for (const auto& stored : kStoredFormat)
        outsideThePrintDialog += !test::IsPrintValue(stored.Name);
    EXPECT_EQ(key.writeOrder.size(), outsideThePrintDialog);
    EXPECT_EQ(key.values["Drucken-Breite"], StoredValue::Binary(k16cm)) << "kept as it was";
    for (const auto& name : key.writeOrder)
        EXPECT_FALSE(test::IsPrintValue(name)) << name;
}

// A value stored with the wrong type, or a double of the wrong size, is ignored
// on its own: its target keeps the start value and all other values still load.
struct WrongValue {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
    // digits and underscores only.
    const char* testName;
    const char* valueName;
    StoredValue value;
};

class SettingsWrongType : public ::testing::TestWithParam<WrongValue> {};

TEST_P(SettingsWrongType, IsIgnoredAloneAndTheRestLoads) {
    const WrongValue& row = GetParam();
    MemoryKey key = FullKey();
    // Overwrites the good value from FullKey, leaving exactly one bad value among good ones.
    key.values[row.valueName] = row.value;
    Targets t;
    const auto ignored = LoadSettingsFrom(key, t.Get());
    // The whole list is compared, so a second ignored name or the same name reported twice fails
    // as well.
    EXPECT_EQ(ignored, std::vector<std::string>{row.valueName});

    // The expectation per value: its start value if it is the broken one, the
    // stored one otherwise.
    const std::string broken = row.valueName;
    // Comparing a std::string with name compares the text, not the addresses. With
    // "Drucken-Breite" broken, that row expects its start value 18.0 while "Drucken-LiRand" still
    // expects the stored 2.5. Start and stored must differ in each call, or the check could not
    // tell a load from a fallback.
    auto expect = [&](const char* name, auto actual, auto start, auto stored) {
        EXPECT_EQ(actual, broken == name ? start : stored) << name;
    };
    expect("MauszeigerMode", t.vars.MauszeigerMode, 1, 2);
    expect("AutoOpen", t.vars.AutoOpen, false, true);
    expect("AutoClose", t.vars.AutoClose, false, true);
    expect("StiftdickeMode", t.vars.StiftdickeMode, 3, 4);
    expect("FarbMode", t.vars.FarbMode, 1, 15);
    expect("WerkzeugMode", t.vars.WerkzeugMode, 1, 10);
    expect("Drucken-LiRand", t.print.fields[0], 1.5, 2.5);
    expect("Drucken-ObRand", t.print.fields[1], 2.5, 0.75);
    expect("Drucken-Breite", t.print.fields[2], 18.0, 16.0);
    expect("Drucken-Hoehe", t.print.fields[3], 12.0, 21.0);
    expect("Drucken-SeitRatio", t.print.seitRatio, true, false);
    // The two coordinates stand or fall separately: a broken left with a good top gives {1228,
    // 500}, not the whole start position.
    expect("WinPos-Left", t.window.Left, 1228, -30);
    expect("WinPos-Top", t.window.Top, 0, 500);
    expect("ScreenUnderPointer", t.vars.ScreenUnderPointer, false, true);
}

namespace {
// Other carries no content; it stands for a stored type that is neither integer nor binary.
StoredValue Text() {
    return StoredValue::Other();
}
StoredValue Bin(Bytes b) {
    return StoredValue::Binary(std::move(b));
}
StoredValue Int(int v) {
    return StoredValue::Integer(v);
}
// An exponent field of all ones with a nonzero fraction is a NaN; read from the high end the bytes
// are 0x7FF8 followed by zeros.
Bytes NaNBytes() {
    return {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F};
}
// The same exponent with a zero fraction is positive infinity.
Bytes InfinityBytes() {
    return {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F};
}
} // namespace

// Seven, nine and zero bytes surround the one valid size of eight. The NaN and infinity rows have
// the right type and size and are still refused for their value. Bytes that spell an integer, such
// as 2, 0, 0, 0, must not be taken for one.
INSTANTIATE_TEST_SUITE_P(
    EveryValue, SettingsWrongType,
    ::testing::Values(
        WrongValue{"mauszeigerModeAsBytes", "MauszeigerMode", Bin({2, 0, 0, 0})},
        WrongValue{"autoOpenAsText", "AutoOpen", Text()},
        WrongValue{"autoCloseAsBytes", "AutoClose", Bin({1})},
        WrongValue{"stiftdickeModeAsText", "StiftdickeMode", Text()},
        WrongValue{"farbModeAsDouble", "FarbMode", Bin(k16cm)},
        WrongValue{"werkzeugModeAsText", "WerkzeugMode", Text()},
        WrongValue{"liRandAsInteger", "Drucken-LiRand", Int(3)},
        WrongValue{"obRandAsText", "Drucken-ObRand", Text()},
        WrongValue{"breiteSevenBytes", "Drucken-Breite", Bin({0, 0, 0, 0, 0, 0x30, 0x40})},
        WrongValue{"hoeheNineBytes", "Drucken-Hoehe", Bin({0, 0, 0, 0, 0, 0, 0, 0x30, 0x40})},
        WrongValue{"hoeheEmpty", "Drucken-Hoehe", Bin({})},
        WrongValue{"liRandNotANumber", "Drucken-LiRand", Bin(NaNBytes())},
        WrongValue{"obRandInfinite", "Drucken-ObRand", Bin(InfinityBytes())},
        WrongValue{"seitRatioAsBytes", "Drucken-SeitRatio", Bin({0, 0, 0, 0})},
        WrongValue{"winPosLeftAsText", "WinPos-Left", Text()},
        WrongValue{"winPosTopAsDouble", "WinPos-Top", Bin(k21cm)},
        WrongValue{"screenUnderPointerAsText", "ScreenUnderPointer", Text()},
        WrongValue{"screenUnderPointerAsBytes", "ScreenUnderPointer", Bin({1})}),
    [](const auto& info) { return std::string(info.param.testName); });

// Files on disk name their values as the golden list does: the table may not
// rename, retype, reorder or drop one, and a value it adds goes into the list.
TEST(StoredFormat, TableHoldsEveryNameAndTypeOfTheFileInOrder) {
    // Running to the longer of the two lists reports surplus rows on either side instead of
    // stopping at the shorter one.
    const std::size_t rows = std::max(kStoredFormat.size(), kStoredValues.size());
    for (std::size_t i = 0; i < rows; ++i) {
        if (i >= kStoredValues.size()) {
            ADD_FAILURE() << kStoredFormat[i].Name << " is gone from kStoredValues";
        } else if (i >= kStoredFormat.size()) {
            ADD_FAILURE() << kStoredValues[i].Name
                          << " is new: add its name and type to kStoredFormat "
                             "(tests/support/StoredFormat.h)";
        } else {
            // Rows are matched by index, so one inserted in the middle makes every later row
            // mismatch, and the last table row is then reported as new although it is not. The
            // first mismatch is the one to look at.
            EXPECT_STREQ(kStoredValues[i].Name, kStoredFormat[i].Name) << "row " << i;
            EXPECT_EQ(kStoredValues[i].Type, kStoredFormat[i].Type) << kStoredFormat[i].Name;
        }
    }
}

// The settings fuzzers start from this dictionary; a name missing there is one
// the fuzzer seldom spells, and the values behind it go untried.
TEST(StoredFormat, FuzzDictionaryNamesEveryStoredValue) {
    std::ifstream dict(MARKORA_SETTINGS_DICTIONARY);
    // Stops here when the file can't be opened; otherwise every name would be reported as missing
    // and hide the real cause.
    ASSERT_TRUE(dict) << MARKORA_SETTINGS_DICTIONARY;
    std::set<std::string> entries;
    for (std::string line; std::getline(dict, line);) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        // The empty check must come before line[0]. A line with a single quote has open equal to
        // close and is skipped, since it encloses nothing.
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        // For the line "FarbMode=" with its quotes, open is 0 and close is 10, so 9 characters
        // from index 1 give FarbMode= with the equals sign the lookup below expects. Escapes
        // inside the quotes are not decoded.
        entries.insert(line.substr(open + 1, close - open - 1));
    }
    for (const auto& row : kStoredValues)
        EXPECT_TRUE(entries.count(std::string(row.Name) + "="))
            << "\"" << row.Name << "=\" is missing from " << MARKORA_SETTINGS_DICTIONARY;
}

namespace {

// A row's value in the targets, whatever its type.
double ValueOf(const StoredValueSpec& row, const SettingsTargets& t) {
    // A double holds every 32-bit integer exactly, so integers and booleans can be compared in
    // this common type without loss.
    return row.Type == StoredType::Double ? row.GetDouble(t) : double(row.GetInteger(t));
}

// What the file would hold for a row whose target differs from its start value.
StoredValue ChangedFrom(const StoredValueSpec& row, const SettingsTargets& start) {
    switch (row.Type) {
    case StoredType::Integer:
        // Any nonzero offset would do; a start value of 1 becomes 8, which also relies on unknown
        // mode numbers being loaded unchanged.
        return StoredValue::Integer(row.GetInteger(start) + 7);
    case StoredType::Boolean:
        // Must be 0 or 1, because the round trip compares the stored form: a 7 would load as true
        // and come back as 1.
        return StoredValue::Integer(row.GetInteger(start) != 0 ? 0 : 1);
    case StoredType::Double: {
        const auto b = DoubleToLittleEndian(row.GetDouble(start) + 1.25);
        return StoredValue::Binary(Bytes(b.begin(), b.end()));
    }
    }
    return StoredValue::Other();
}

// Forms no row of this type takes.
std::vector<StoredValue> WrongFor(StoredType type) {
    const auto one = DoubleToLittleEndian(1.0);
    if (type == StoredType::Double)
        return {StoredValue::Integer(3), StoredValue::Other(), StoredValue::Binary({1, 2, 3})};
    // The eight bytes are a well-formed double, so an integer or boolean row has to refuse them
    // for their type and not for a bad size.
    return {StoredValue::Other(), StoredValue::Binary(Bytes(one.begin(), one.end()))};
}

// Test names allow no hyphen, so "Drucken-LiRand" becomes "Drucken_LiRand". Two rows differing
// only in such characters would get the same name, which GoogleTest rejects.
std::string TestNameOf(const StoredValueSpec& row) {
    std::string name = row.Name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace

namespace markora {
// A row by its name in test output.
void PrintTo(const StoredValueSpec& row, std::ostream* out) {
    *out << row.Name;
}
} // namespace markora

namespace {

// Every row of the table, also one added later: its value reaches a target of
// its own (no two rows share one, and what is set is what is read) and goes
// back to the file as it came; a value of another type is ignored alone.
class StoredRow : public ::testing::TestWithParam<StoredValueSpec> {};

TEST_P(StoredRow, LoadsIntoItsOwnTargetAndSavesBackAsItCame) {
    const StoredValueSpec& row = GetParam();
    // start is never loaded into and serves as the reference for what each target held before.
    Targets start, loaded;
    MemoryKey key;
    // This is the only value in the key, so any other target that moves was changed by this row,
    // for instance because two rows point at the same field.
    key.values[row.Name] = ChangedFrom(row, start.Get());
    EXPECT_TRUE(LoadSettingsFrom(key, loaded.Get()).empty());
    for (const auto& other : kStoredValues) {
        if (std::string_view(other.Name) == row.Name)
            EXPECT_NE(ValueOf(other, loaded.Get()), ValueOf(other, start.Get())) << row.Name;
        else
            EXPECT_EQ(ValueOf(other, loaded.Get()), ValueOf(other, start.Get()))
                << other.Name << " changed by " << row.Name;
    }
    MemoryKey written;
    SaveSettingsTo(written, loaded.Get());
    EXPECT_EQ(written.values[row.Name], key.values[row.Name]);
}

TEST_P(StoredRow, OfAnotherTypeIsIgnoredAloneAndTheRestLoads) {
    const StoredValueSpec& row = GetParam();
    for (const StoredValue& wrong : WrongFor(row.Type)) {
        // Built anew for each wrong form, so values loaded in one pass can't hide a failure in the
        // next.
        Targets start, loaded;
        MemoryKey key;
        for (const auto& other : kStoredValues)
            key.values[other.Name] = ChangedFrom(other, start.Get());
        // Has to follow the loop, which fills in a valid value for this row too.
        key.values[row.Name] = wrong;
        EXPECT_EQ(LoadSettingsFrom(key, loaded.Get()), std::vector<std::string>{row.Name});
        for (const auto& other : kStoredValues) {
            const bool kept = std::string_view(other.Name) == row.Name;
            // Checks both directions in one comparison: the broken row must equal its start value
            // and every other row must differ from it.
            EXPECT_EQ(ValueOf(other, loaded.Get()) == ValueOf(other, start.Get()), kept)
                << other.Name << " with " << row.Name << " of another type";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, StoredRow, ::testing::ValuesIn(kStoredValues),
                         [](const auto& info) { return TestNameOf(info.param); });

} // namespace

// The expected bytes are the IEEE 754 patterns worked out by hand above.
TEST(SettingsDouble, LittleEndianBytesOfKnownValues) {
    // Each direction is checked against fixed bytes, because a round trip alone would also pass if
    // both functions used the same wrong byte order.
    const auto b = DoubleToLittleEndian(16.0);
    EXPECT_EQ(Bytes(b.begin(), b.end()), k16cm);
    EXPECT_EQ(DoubleFromLittleEndian(k0_75cm), 0.75);
    EXPECT_EQ(DoubleFromLittleEndian(k21cm), 21.0);
}

TEST(SettingsDouble, EveryFiniteValueComesBackExactly) {
    for (double x : {0.0, -0.0, 1.0 / 3.0, -2.54, 1e-300, 1.7976931348623157e308, 29.7}) {
        const auto b = DoubleToLittleEndian(x);
        const auto back = DoubleFromLittleEndian(Bytes(b.begin(), b.end()));
        // Ends the test before the next line dereferences an empty optional.
        ASSERT_TRUE(back.has_value()) << x;
        // Compares the bits, since == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&*back, &x, sizeof x), 0) << x;
    }
}

struct ClampCase {
    const char* name;
    WindowPosition stored;
    WindowPosition expected;
};

class SettingsClamp : public ::testing::TestWithParam<ClampCase> {};

// A 1920 x 1080 screen and a window 58 pixels wide (frame included).
TEST_P(SettingsClamp, PullsBackFromTheRightAndBottomOnly) {
    // The largest left is 1920 - 58 = 1862, where the window just touches the right edge; the
    // largest top expected in the cases is 1059, which is 1080 - 21.
    EXPECT_EQ(ClampToolWindowPosition(GetParam().stored, 1920, 1080, 58), GetParam().expected);
}

// Each coordinate is limited on its own: {5000, 10} changes only its left and {100, 1070} only its
// top. Exactly 1862 stays, so the limit itself is allowed, and negative positions pass through
// untouched.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsClamp,
                         ::testing::Values(ClampCase{"inside", {400, 300}, {400, 300}},
                                           ClampCase{"flushRightStays", {1862, 0}, {1862, 0}},
                                           ClampCase{"beyondRightEdge", {5000, 10}, {1862, 10}},
                                           ClampCase{"beyondBottom", {100, 1070}, {100, 1059}},
                                           ClampCase{"beyondBoth", {99999, 99999}, {1862, 1059}},
                                           ClampCase{"negativeLeftKept", {-200, 50}, {-200, 50}},
                                           ClampCase{"negativeTopKept", {10, -40}, {10, -40}}),
                         [](const auto& info) { return std::string(info.param.name); });
