#pragma once

#include "common/Types.h"
#include "palette/SelectionTables.h"

#include <array>

namespace markora {

// The toolbar: two 25 x 24 buttons a row, with a gap after the widths, the
// colours and the tools. The tools fill their rows in their faces' order, so a
// new tool gets its button and pushes the commands down.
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

inline constexpr int kFirstToolRow = 6;
inline constexpr int kFirstCommandRow = kFirstToolRow + int(kToolFaces.size() + 1) / 2;
inline constexpr int kToolbarRows = kFirstCommandRow + 3;

inline constexpr std::array<ToolbarSlot, 12> kSelectionSlots{{
    {"Dicke1Btn", 0, 0},
    {"Dicke2Btn", 0, 1},
    {"Dicke3Btn", 1, 0},
    {"Dicke4Btn", 1, 1},
    {"MarkCol1Btn", 2, 0},
    {"DeckCol1Btn", 2, 1},
    {"MarkCol2Btn", 3, 0},
    {"DeckCol2Btn", 3, 1},
    {"MarkCol3Btn", 4, 0},
    {"DeckCol3Btn", 4, 1},
    {"MarkCol5Btn", 5, 0},
    {"DeckCol5Btn", 5, 1},
}};
inline constexpr std::array<ToolbarSlot, 6> kCommandSlots{{
    {"RueckgaengigBtn", kFirstCommandRow, 0},
    {"ClearBtn", kFirstCommandRow, 1},
    {"DruckBtn", kFirstCommandRow + 1, 0},
    {"SaveBtn", kFirstCommandRow + 1, 1},
    {"ClipBtn", kFirstCommandRow + 2, 0},
    {"InfoBtn", kFirstCommandRow + 2, 1},
}};

// Every button's place: the widths and colours, the tools, the commands.
inline constexpr auto kToolbarSlots = [] {
    std::array<ToolbarSlot, kSelectionSlots.size() + kToolFaces.size() + kCommandSlots.size()>
        all{};
    std::size_t n = 0;
    for (const auto& s : kSelectionSlots)
        all[n++] = s;
    for (std::size_t i = 0; i < kToolFaces.size(); ++i)
        all[n++] = {kToolFaces[i].Button, kFirstToolRow + int(i / 2), int(i % 2)};
    for (const auto& s : kCommandSlots)
        all[n++] = s;
    return all;
}();

// A separator follows the widths, the colours and the tools.
constexpr int SeparatorsAbove(int row) {
    return (row >= 2) + (row >= kFirstToolRow) + (row >= kFirstCommandRow);
}

// Position inside the toolbar.
constexpr TRect ToolButtonRect(int row, int column) {
    const int left = column * kToolButtonWidth;
    const int top = row * kToolButtonHeight + SeparatorsAbove(row) * kSeparatorHeight;
    return {left, top, left + kToolButtonWidth, top + kToolButtonHeight};
}

// Whether a point of the toolbar (its own coordinates) lies in one of the gaps.
constexpr bool InSeparator(int y) {
    for (int row : {2, kFirstToolRow, kFirstCommandRow}) {
        const int top = ToolButtonRect(row, 0).Top;
        if (y >= top - kSeparatorHeight && y < top) return true;
    }
    return false;
}

// Client height of the expanded tool window: the toolbar's top plus the bottom of
// its last button, plus one pixel.
constexpr int ExpandedClientHeight() {
    return kToolbarTop + ToolButtonRect(kToolbarRows - 1, 1).Bottom + 1;
}
constexpr int kCollapsedClientHeight = 23;
constexpr int kToolWindowClientWidth = 52;

} // namespace markora
