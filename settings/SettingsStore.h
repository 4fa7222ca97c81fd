#pragma once

#include "settings/SettingsVars.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace markora {

// A value as the settings file holds it: a signed 32-bit integer (integers and
// Booleans) or a byte string (the print lengths). Whatever else a damaged or
// hand-edited file holds under a name reads as Other.
struct StoredValue {
    enum class Kind { Integer, Binary, Other };
    Kind kind = Kind::Other;
    std::int32_t integer = 0;
    std::vector<std::uint8_t> bytes;

    static StoredValue Integer(std::int32_t v) { return {Kind::Integer, v, {}}; }
    static StoredValue Binary(std::vector<std::uint8_t> b) {
        return {Kind::Binary, 0, std::move(b)};
    }
    static StoredValue Other() { return {}; }
    bool operator==(const StoredValue&) const = default;
};

// The program's key in the user's settings: named values, read and written one
// at a time. Read gives nothing for an absent value.
class ISettingsKey {
  public:
    virtual ~ISettingsKey() = default;
    virtual std::optional<StoredValue> Read(std::string_view name) const = 0;
    virtual void Write(std::string_view name, const StoredValue& value) = 0;
};

// The print dialog's layout fields: four lengths in centimetres and the
// keep-aspect-ratio box. The dialog owns them; the store only reads and sets them.
enum class PrintField { LiRand, ObRand, Breite, Hoehe };
class IPrintLayout {
  public:
    virtual ~IPrintLayout() = default;
    virtual double Field(PrintField field) const = 0;
    virtual void SetField(PrintField field, double cm) = 0;
    virtual bool SeitRatio() const = 0;
    virtual void SetSeitRatio(bool keep) = 0;
};

// The tool window's outer top-left corner in screen pixels.
struct WindowPosition {
    int Left = 0;
    int Top = 0;
    bool operator==(const WindowPosition&) const = default;
};

// What the settings cover. The print layout may be missing (no print dialog):
// then its values are neither read nor written.
struct SettingsTargets {
    SettingsVariables& Vars;
    IPrintLayout* Print;
    WindowPosition& Window;
};

// How a value is kept in the file: Integer and Boolean as a stored integer (a
// Boolean written as 0 or 1, read with any other number as true, as a
// hand-edited file might have it), Double as the 8 bytes of a print length.
enum class StoredType { Integer, Boolean, Double };

// One stored value: its name in the file, its type there and where it lives
// among the targets. Integer and Boolean rows go through the Integer pair,
// Double rows through the Double pair. A row that needs the print layout is
// neither read nor written without one.
struct StoredValueSpec {
    const char* Name;
    StoredType Type;
    bool NeedsPrintLayout = false;
    std::int32_t (*GetInteger)(const SettingsTargets&) = nullptr;
    void (*SetInteger)(const SettingsTargets&, std::int32_t) = nullptr;
    double (*GetDouble)(const SettingsTargets&) = nullptr;
    void (*SetDouble)(const SettingsTargets&, double) = nullptr;
};

namespace stored_rows {

// A member of the program's variables; its type (int or bool) gives the row's.
template <auto Member> constexpr StoredValueSpec Variable(const char* name) {
    using T = std::remove_cvref_t<decltype(std::declval<SettingsVariables&>().*Member)>;
    if constexpr (std::is_same_v<T, bool>) {
        return {name, StoredType::Boolean, false,
                [](const SettingsTargets& t) -> std::int32_t { return t.Vars.*Member ? 1 : 0; },
                [](const SettingsTargets& t, std::int32_t v) { t.Vars.*Member = v != 0; }};
    } else {
        static_assert(std::is_same_v<T, int>, "a stored variable is an int or a bool");
        return {name, StoredType::Integer, false,
                [](const SettingsTargets& t) -> std::int32_t { return t.Vars.*Member; },
                [](const SettingsTargets& t, std::int32_t v) { t.Vars.*Member = v; }};
    }
}

// One coordinate of the tool window's position.
template <int WindowPosition::*Member> constexpr StoredValueSpec Window(const char* name) {
    return {name, StoredType::Integer, false,
            [](const SettingsTargets& t) -> std::int32_t { return t.Window.*Member; },
            [](const SettingsTargets& t, std::int32_t v) { t.Window.*Member = v; }};
}

// A length field of the print dialog.
template <PrintField Field> constexpr StoredValueSpec PrintLength(const char* name) {
    return {name,
            StoredType::Double,
            true,
            nullptr,
            nullptr,
            [](const SettingsTargets& t) { return t.Print->Field(Field); },
            [](const SettingsTargets& t, double cm) { t.Print->SetField(Field, cm); }};
}

// The print dialog's keep-aspect-ratio box.
constexpr StoredValueSpec PrintKeepsRatio(const char* name) {
    return {name, StoredType::Boolean, true,
            [](const SettingsTargets& t) -> std::int32_t { return t.Print->SeitRatio() ? 1 : 0; },
            [](const SettingsTargets& t, std::int32_t v) { t.Print->SetSeitRatio(v != 0); }};
}

} // namespace stored_rows

// Every stored value, in the order they are written. New values go at the end.
inline constexpr std::array kStoredValues{
    stored_rows::Variable<&SettingsVariables::MauszeigerMode>("MauszeigerMode"),
    stored_rows::Variable<&SettingsVariables::AutoOpen>("AutoOpen"),
    stored_rows::Variable<&SettingsVariables::AutoClose>("AutoClose"),
    stored_rows::Variable<&SettingsVariables::StiftdickeMode>("StiftdickeMode"),
    stored_rows::Variable<&SettingsVariables::FarbMode>("FarbMode"),
    stored_rows::Variable<&SettingsVariables::WerkzeugMode>("WerkzeugMode"),
    stored_rows::PrintLength<PrintField::LiRand>("Drucken-LiRand"),
    stored_rows::PrintLength<PrintField::ObRand>("Drucken-ObRand"),
    stored_rows::PrintLength<PrintField::Breite>("Drucken-Breite"),
    stored_rows::PrintLength<PrintField::Hoehe>("Drucken-Hoehe"),
    stored_rows::PrintKeepsRatio("Drucken-SeitRatio"),
    stored_rows::Window<&WindowPosition::Left>("WinPos-Left"),
    stored_rows::Window<&WindowPosition::Top>("WinPos-Top"),
    stored_rows::Variable<&SettingsVariables::ScreenUnderPointer>("ScreenUnderPointer"),
};

// Reads every value that is present with its proper type into the targets; a
// value that is absent or has another type leaves its target as it is. Returns
// the names of the values that were present but ignored for their type.
std::vector<std::string> LoadSettingsFrom(const ISettingsKey& key, const SettingsTargets& targets);

// Writes all values (the print layout's only with one), in table order,
// whether they changed or not.
void SaveSettingsTo(ISettingsKey& key, const SettingsTargets& targets);

// A stored position that would put the window past the right edge of the screen
// or closer than 21 pixels to its bottom is pulled back; nothing limits it to the
// left or top. The edges are the primary screen's (its width and height when it
// starts at 0,0).
WindowPosition ClampToolWindowPosition(WindowPosition stored, int screenRight, int screenBottom,
                                       int windowWidth);

// The 8 bytes of an IEEE 754 double, least significant first on every host.
std::array<std::uint8_t, 8> DoubleToLittleEndian(double value);
// Nothing unless exactly 8 bytes holding a finite number.
std::optional<double> DoubleFromLittleEndian(const std::vector<std::uint8_t>& bytes);

} // namespace markora
