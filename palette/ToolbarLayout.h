#pragma once

#include "common/Types.h"
#include "palette/SelectionTables.h"

#include <array>

namespace markora {

// The toolbar: two 25 x 24 buttons a row, one group of choices after another
// with a gap between groups. Each group takes the rows its buttons need, so a
// new tool gets its button and pushes the commands down.
inline constexpr int kToolButtonWidth = 25;
inline constexpr int kToolButtonHeight = 24;
inline constexpr int kSeparatorHeight = 6;
inline constexpr int kToolbarTop = 24;
inline constexpr int kToolbarLeft = 1;

// The groups, top to bottom.
enum class ToolbarGroup { Widths, Colours, Tools, Commands };
inline constexpr std::array kToolbarGroups{ToolbarGroup::Widths, ToolbarGroup::Colours,
                                           ToolbarGroup::Tools, ToolbarGroup::Commands};

constexpr int ButtonsIn(ToolbarGroup group) {
    switch (group) {
    case ToolbarGroup::Widths:
        return int(kWidthSteps.size());
    case ToolbarGroup::Colours:
        return int(kColours.size());
    case ToolbarGroup::Tools:
        return int(kToolFaces.size());
    case ToolbarGroup::Commands:
        return int(kCommands.size());
    }
    return 0;
}

constexpr int RowsOf(ToolbarGroup group) {
    return (ButtonsIn(group) + 1) / 2;
}

// 0-based; the rows of the groups above come first.
constexpr int FirstRowOf(ToolbarGroup group) {
    int row = 0;
    for (ToolbarGroup g : kToolbarGroups) {
        if (g == group) break;
        row += RowsOf(g);
    }
    return row;
}

inline constexpr int kToolbarRows =
    FirstRowOf(kToolbarGroups.back()) + RowsOf(kToolbarGroups.back());

struct ToolbarCell {
    int Row; // 0-based, over the whole toolbar
    int Column;
    friend constexpr bool operator==(const ToolbarCell&, const ToolbarCell&) = default;
};

// Where a group's button goes, by its place in the group's table. Buttons fill
// the rows left to right, but the colours fill the columns: the transparent ones
// down the left, each covering one beside its transparent hue.
constexpr ToolbarCell CellOf(ToolbarGroup group, int index) {
    const int first = FirstRowOf(group);
    if (group == ToolbarGroup::Colours) {
        const int rows = RowsOf(group);
        return {first + index % rows, index / rows};
    }
    return {first + index / 2, index % 2};
}

// The number of gaps above a row.
constexpr int SeparatorsAbove(int row) {
    int gaps = 0;
    for (std::size_t g = 1; g < kToolbarGroups.size(); ++g)
        gaps += row >= FirstRowOf(kToolbarGroups[g]);
    return gaps;
}

// Position inside the toolbar.
constexpr TRect ToolButtonRect(int row, int column) {
    const int left = column * kToolButtonWidth;
    const int top = row * kToolButtonHeight + SeparatorsAbove(row) * kSeparatorHeight;
    return {left, top, left + kToolButtonWidth, top + kToolButtonHeight};
}

// Whether a point of the toolbar (its own coordinates) lies in one of the gaps.
constexpr bool InSeparator(int y) {
    for (std::size_t g = 1; g < kToolbarGroups.size(); ++g) {
        const int top = ToolButtonRect(FirstRowOf(kToolbarGroups[g]), 0).Top;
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
