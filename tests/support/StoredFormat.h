#pragma once

#include "settings/SettingsStore.h"

#include <array>
#include <string_view>

namespace markora::test {

// The settings file as files on disk hold it: every value's name and type, in
// the order they are written. A file of an earlier version must read back the
// same, so a name or type here never changes. A value added to kStoredValues
// is added here too once its name and type are final; the tests take every
// other list of names from the table.
struct StoredName {
    const char* Name;
    StoredType Type;
};

inline constexpr auto kStoredFormat = std::to_array<StoredName>({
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
});

// The print dialog's values: the lengths and the ratio box, all named alike.
inline bool IsPrintValue(std::string_view name) {
    return name.substr(0, 8) == "Drucken-";
}

} // namespace markora::test
