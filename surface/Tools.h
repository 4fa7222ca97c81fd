#pragma once

#include "canvas/Canvas.h"

#include <array>
#include <cstdint>

namespace markora {

// One row per drawing tool, as the surface sees it: the tool's codes, the kind of
// outline and figure it has, and what choosing it forgets. Plain data: the
// surface dispatches on the kinds with its own switches, so its drawing routines
// stay its own. The tool window shows each tool with a face of its own
// (palette/SelectionTables.h), kept in the same order as these rows.

// What the surface dispatches on. The settings file stores a tool by another
// number (ToolChoice::Stored); these values are never stored.
enum class ToolCodes : std::int32_t {
    None = 0, // no tool chosen yet
    Pen = 1,
    Eraser = 2,
    Line = 3,
    Rectangle = 4,
    Arrow = 5,
    Text = 6,
    Check = 7,
    Cross = 8,
    DoubleArrow = 9,
    Ellipse = 10,
};

// How a tool follows the pointer, and with that the outline it shows at the
// current point; drawn twice, an outline leaves the picture as it was.
enum class ToolKind {
    Pen,    // strokes while the button is held; the pen's circle
    Eraser, // brings back the frozen screen under a frame of the eraser's size
    Shape,  // a figure from the press to the release; the pen's circle and a rubber band
    Text,   // opens the text box at the press; a bar as high as the box
    Stamp,  // prints its mark once a press; the mark's own outline
};

// The figure a shape's drag leaves, from the anchor to the current point, drawn
// with whatever pen the canvas holds: inverting for the rubber band, the user's
// pen when completed.
enum class ToolFigure { None, Line, Rectangle, Arrow, DoubleArrow, Ellipse };

// The point that choosing the tool forgets, so that the new tool does not act on
// a point the old one left.
enum class ResetOnSelect { None, Current, Anchor };

// What Shift constrains a shape's current point to.
enum class ShiftSnap { None, Line, Square };

// The outline of a stamp at the pointer, a thin sketch of its mark.
enum class StampOutline { Check, Cross };

// The symbol a stamp tool prints with a black shadow at a press.
struct StampMark {
    char16_t Symbol = 0;
    TColor Color = 0;
    StampOutline Outline = StampOutline::Check;
};

// The two stamps' symbols: a tick and a diagonal cross (U+2714 heavy check mark,
// U+2718 heavy ballot X), printed in the surface's stamp font.
constexpr char16_t kCheckSymbol = 0x2714;
constexpr char16_t kCrossSymbol = 0x2718;
constexpr TColor kCheckColor = RGB(0, 196, 0);
constexpr TColor kCrossColor = RGB(220, 0, 0);

struct ToolChoice {
    int Stored;         // what WerkzeugMode stores in the settings file: never renumber
    ToolCodes ToolCode; // what the surface dispatches on
    ToolKind Kind;
    ResetOnSelect Reset;
    // Shapes only: the figure a drag leaves, and what Shift does to it.
    ToolFigure Figure = ToolFigure::None;
    ShiftSnap Snap = ShiftSnap::None;
    // Stamps only.
    StampMark Stamp = {};
};

// In toolbar order, which is also the order of the stored codes.
// clang-format off
inline constexpr auto kTools = std::to_array<ToolChoice>({
    {.Stored = 1, .ToolCode = ToolCodes::Pen, .Kind = ToolKind::Pen,
     .Reset = ResetOnSelect::None},
    {.Stored = 2, .ToolCode = ToolCodes::Eraser, .Kind = ToolKind::Eraser,
     .Reset = ResetOnSelect::Current},
    {.Stored = 3, .ToolCode = ToolCodes::Line, .Kind = ToolKind::Shape,
     .Reset = ResetOnSelect::Anchor, .Figure = ToolFigure::Line, .Snap = ShiftSnap::Line},
    {.Stored = 4, .ToolCode = ToolCodes::Arrow, .Kind = ToolKind::Shape,
     .Reset = ResetOnSelect::Anchor, .Figure = ToolFigure::Arrow, .Snap = ShiftSnap::Line},
    {.Stored = 5, .ToolCode = ToolCodes::Rectangle, .Kind = ToolKind::Shape,
     .Reset = ResetOnSelect::Anchor, .Figure = ToolFigure::Rectangle, .Snap = ShiftSnap::Square},
    {.Stored = 6, .ToolCode = ToolCodes::DoubleArrow, .Kind = ToolKind::Shape,
     .Reset = ResetOnSelect::Anchor, .Figure = ToolFigure::DoubleArrow, .Snap = ShiftSnap::Line},
    {.Stored = 7, .ToolCode = ToolCodes::Ellipse, .Kind = ToolKind::Shape,
     .Reset = ResetOnSelect::Anchor, .Figure = ToolFigure::Ellipse, .Snap = ShiftSnap::Square},
    {.Stored = 8, .ToolCode = ToolCodes::Text, .Kind = ToolKind::Text,
     .Reset = ResetOnSelect::Anchor},
    {.Stored = 9, .ToolCode = ToolCodes::Check, .Kind = ToolKind::Stamp,
     .Reset = ResetOnSelect::Anchor,
     .Stamp = {kCheckSymbol, kCheckColor, StampOutline::Check}},
    {.Stored = 10, .ToolCode = ToolCodes::Cross, .Kind = ToolKind::Stamp,
     .Reset = ResetOnSelect::Anchor,
     .Stamp = {kCrossSymbol, kCrossColor, StampOutline::Cross}},
});
// clang-format on

// A shape without a figure would draw nothing at its release, a figure or a
// snap on another kind would never be used, and a stamp needs its symbol.
constexpr bool RowsAreWhole() {
    for (const auto& t : kTools) {
        const bool shape = t.Kind == ToolKind::Shape;
        if (shape != (t.Figure != ToolFigure::None)) return false;
        if (!shape && t.Snap != ShiftSnap::None) return false;
        if ((t.Kind == ToolKind::Stamp) != (t.Stamp.Symbol != 0)) return false;
        if (t.ToolCode == ToolCodes::None) return false;
    }
    return true;
}
static_assert(RowsAreWhole(), "a tool row's kind, figure, snap and stamp do not agree");

// The row of a stored code; null for codes outside the table.
constexpr const ToolChoice* FindTool(int stored) {
    for (const auto& t : kTools)
        if (t.Stored == stored) return &t;
    return nullptr;
}

// The row of a tool code; null for None.
constexpr const ToolChoice* RowOf(ToolCodes code) {
    for (const auto& t : kTools)
        if (t.ToolCode == code) return &t;
    return nullptr;
}

} // namespace markora
