#pragma once

#include "common/Types.h"

#include <array>

namespace markora {

// The toolbar: two 25 x 24 buttons a row, fourteen rows, with a gap after the
// widths, the colours and the tools.
struct ToolbarSlot {
    const char* Button;
    int Row; // 0-based
    int Column;
};

inline constexpr int kToolButtonWidth = 25;
inline constexpr int kToolButtonHeight = 24;
inline constexpr int kSeparatorHeight = 6;
inline constexpr int kToolbarTop = 24;
inline constexpr int kToolbarLeft = 1;

inline constexpr std::array<ToolbarSlot, 28> kToolbarSlots{{
    {"Dicke1Btn", 0, 0},       {"Dicke2Btn", 0, 1},      {"Dicke3Btn", 1, 0},
    {"Dicke4Btn", 1, 1},       {"MarkCol1Btn", 2, 0},    {"DeckCol1Btn", 2, 1},
    {"MarkCol2Btn", 3, 0},     {"DeckCol2Btn", 3, 1},    {"MarkCol3Btn", 4, 0},
    {"DeckCol3Btn", 4, 1},     {"MarkCol5Btn", 5, 0},    {"DeckCol5Btn", 5, 1},
    {"StiftBtn", 6, 0},        {"SchwammBtn", 6, 1},     {"LinieBtn", 7, 0},
    {"PfeilBtn", 7, 1},        {"RechteckBtn", 8, 0},    {"DoppelpfeilBtn", 8, 1},
    {"EllipseBtn", 9, 0},      {"TextBtn", 9, 1},        {"HaekchenBtn", 10, 0},
    {"KreuzBtn", 10, 1},       {"RueckgaengigBtn", 11, 0}, {"ClearBtn", 11, 1},
    {"DruckBtn", 12, 0},       {"SaveBtn", 12, 1},       {"ClipBtn", 13, 0},
    {"InfoBtn", 13, 1},
}};

// A separator follows rows 2, 6 and 11 (1-based).
constexpr int SeparatorsAbove(int row) { return (row >= 2) + (row >= 6) + (row >= 11); }

// Position inside the toolbar.
constexpr TRect ToolButtonRect(int row, int column) {
    const int left = column * kToolButtonWidth;
    const int top = row * kToolButtonHeight + SeparatorsAbove(row) * kSeparatorHeight;
    return {left, top, left + kToolButtonWidth, top + kToolButtonHeight};
}

// Whether a point of the toolbar (its own coordinates) lies in one of the gaps.
constexpr bool InSeparator(int y) {
    for (int row : {2, 6, 11}) {
        const int top = ToolButtonRect(row, 0).Top;
        if (y >= top - kSeparatorHeight && y < top) return true;
    }
    return false;
}

// Client height of the expanded tool window: the toolbar's top plus the bottom of
// its last button, plus one pixel.
constexpr int ExpandedClientHeight() {
    return kToolbarTop + ToolButtonRect(13, 1).Bottom + 1;
}
constexpr int kCollapsedClientHeight = 23;
constexpr int kToolWindowClientWidth = 52;

} // namespace markora
