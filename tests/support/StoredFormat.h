#pragma once

#include "common/Types.h"
#include "settings/SettingsStore.h"

#include <array>
#include <string_view>

namespace markora::test {

// The settings file as files on disk hold it. A file of an earlier version must
// read back the same, so nothing here ever changes; what a table adds is added
// here too once it is final. The tests take every other list of names, codes
// and counts from the tables.

// Every value's name and type, in the order they are written.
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

// What WerkzeugMode stores: each code for the tool it has always meant, named
// by its toolbar button.
struct StoredTool {
    int Code;
    const char* Button;
};

inline constexpr auto kStoredTools = std::to_array<StoredTool>({
    {1, "StiftBtn"},
    {2, "SchwammBtn"},
    {3, "LinieBtn"},
    {4, "PfeilBtn"},
    {5, "RechteckBtn"},
    {6, "DoppelpfeilBtn"},
    {7, "EllipseBtn"},
    {8, "TextBtn"},
    {9, "HaekchenBtn"},
    {10, "KreuzBtn"},
});

// What StiftdickeMode stores: the width steps and their pens in pixels.
struct StoredWidth {
    int Step;
    int PenWidth;
};

inline constexpr auto kStoredWidths =
    std::to_array<StoredWidth>({{1, 3}, {2, 7}, {3, 13}, {4, 21}});

// What FarbMode stores: the colour codes, transparent (ANDed with the picture)
// or covering.
struct StoredColour {
    int Code;
    TColor Color;
    bool Transparent;
};

inline constexpr auto kStoredColours = std::to_array<StoredColour>({
    {1, RGB(255, 0, 0), true},
    {2, RGB(255, 255, 0), true},
    {3, RGB(0, 255, 0), true},
    {5, RGB(0, 0, 255), true},
    {11, RGB(255, 0, 0), false},
    {12, RGB(255, 255, 0), false},
    {13, RGB(0, 255, 0), false},
    {15, RGB(0, 0, 255), false},
});

// The print dialog's values: the lengths and the ratio box, all named alike.
inline bool IsPrintValue(std::string_view name) {
    return name.substr(0, 8) == "Drucken-";
}

} // namespace markora::test
