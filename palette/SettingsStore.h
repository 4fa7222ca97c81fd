#pragma once

#include "palette/SettingsVars.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

enum class StoredType { Integer, Boolean, Double };
struct StoredValueSpec {
    const char* Name;
    StoredType Type;
};

// The values in the order they are written; kStoredValues is indexed by it. New
// values go at the end.
enum class StoredSetting {
    MauszeigerMode,
    AutoOpen,
    AutoClose,
    StiftdickeMode,
    FarbMode,
    WerkzeugMode,
    LiRand,
    ObRand,
    Breite,
    Hoehe,
    SeitRatio,
    WinPosLeft,
    WinPosTop,
    ScreenUnderPointer
};
inline constexpr std::array<StoredValueSpec, 14> kStoredValues{{
    {"MauszeigerMode", StoredType::Integer},
    {"AutoOpen", StoredType::Boolean},
    {"AutoClose", StoredType::Boolean},
    {"StiftdickeMode", StoredType::Integer},
    {"FarbMode", StoredType::Integer},
    {"WerkzeugMode", StoredType::Integer},
    {"Drucken-LiRand", StoredType::Double},
    {"Drucken-ObRand", StoredType::Double},
    {"Drucken-Breite", StoredType::Double},
    {"Drucken-Hoehe", StoredType::Double},
    {"Drucken-SeitRatio", StoredType::Boolean},
    {"WinPos-Left", StoredType::Integer},
    {"WinPos-Top", StoredType::Integer},
    {"ScreenUnderPointer", StoredType::Boolean},
}};

// What the settings cover. The print layout may be missing (no print dialog):
// then its values are neither read nor written.
struct SettingsTargets {
    SettingsVariables& Vars;
    IPrintLayout* Print;
    WindowPosition& Window;
};

// Reads every value that is present with its proper type into the targets; a
// value that is absent or has another type leaves its target as it is. Returns
// the names of the values that were present but ignored for their type.
std::vector<std::string> LoadSettingsFrom(const ISettingsKey& key, const SettingsTargets& targets);

// Writes all values (five fewer without a print layout), in table order,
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
