#pragma once

#include "canvas/Canvas.h"
#include "surface/DrawingSurface.h"
#include "surface/ToolState.h"

#include <array>

namespace markora {

// One row per drawing tool: everything about a tool but the way it follows the
// pointer, which is DrawingSurface::TrackPointer's one switch over ToolCodes.
//
// The table lives here, under the tool window that shows the buttons, because the
// surface is the lowest folder that reads it (outlines, figures, Shift snapping,
// stamps) and may not include the palette. The tool window's parts of a row
// (object names, shortcut, picture, texts) are plain character data and need
// nothing from above; the palette reads them from here.

// A control's two texts: the button's hint and the menu item's caption.
struct Wording {
    const char* Hint;
    const char* Caption;
};

// The point that choosing the tool forgets, so that the new tool does not act on
// a point the old one left.
enum class ResetOnSelect { None, Current, Anchor };

// What Shift constrains a shape's current point to.
enum class ShiftSnap { None, Line, Square };

// The symbol a stamp tool prints with a black shadow at a press.
struct StampMark {
    char16_t Symbol = 0;
    TColor Color = 0;
};

struct ToolChoice {
    int Stored;           // what WerkzeugMode stores in the settings file: never renumber
    ToolCodes ToolCode;   // what the surface dispatches on
    const char* Button;   // the toolbar button's object name
    const char* MenuItem; // the context menu item's object name
    const char* Shortcut;
    int Image;     // its picture in the tool window's image list (palette/Glyphs)
    int MenuPlace; // 0-based place among the tools in the context menu
    Wording German;
    Wording English;
    // A pointer moving onto its button leaves the outline on the surface.
    bool KeepsOutline;
    ResetOnSelect Reset;
    // The outline at the current point; drawn twice it leaves the picture as it was.
    void (DrawingSurface::*Outline)();
    // Shapes only: the figure a drag leaves, and what Shift does to it.
    void (DrawingSurface::*Figure)() = nullptr;
    ShiftSnap Snap = ShiftSnap::None;
    StampMark Stamp = {};
};

// In toolbar order, which is also the order of the stored codes. Each row is laid
// out by hand, grouped as the struct is: codes, names, texts, behaviour.
// clang-format off
inline constexpr std::array<ToolChoice, 10> kTools{{
    {.Stored = 1, .ToolCode = ToolCodes::Pen,
     .Button = "StiftBtn", .MenuItem = "Stift1", .Shortcut = "Alt+S", .Image = 17, .MenuPlace = 0,
     .German = {"Zeichenstift", "Stift"}, .English = {"Pencil", "Pencil"},
     .KeepsOutline = false, .Reset = ResetOnSelect::None,
     .Outline = &DrawingSurface::DrawPenOutline},
    {.Stored = 2, .ToolCode = ToolCodes::Eraser,
     .Button = "SchwammBtn", .MenuItem = "Radiergummi1", .Shortcut = "Alt+G", .Image = 15,
     .MenuPlace = 1,
     .German = {"Radiergummi", "Radiergummi"}, .English = {"Eraser", "Eraser"},
     .KeepsOutline = false, .Reset = ResetOnSelect::Current,
     .Outline = &DrawingSurface::DrawEraserOutline},
    {.Stored = 3, .ToolCode = ToolCodes::Line,
     .Button = "LinieBtn", .MenuItem = "Linie1", .Shortcut = "Alt+L", .Image = 18, .MenuPlace = 2,
     .German = {"Linie", "Linie"}, .English = {"Line", "Line"},
     .KeepsOutline = false, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawShapeOutline, .Figure = &DrawingSurface::DrawLineFigure,
     .Snap = ShiftSnap::Line},
    {.Stored = 4, .ToolCode = ToolCodes::Arrow,
     .Button = "PfeilBtn", .MenuItem = "Pfeil1", .Shortcut = "Alt+P", .Image = 20, .MenuPlace = 3,
     .German = {"Pfeil", "Pfeil"}, .English = {"Arrow", "Arrow"},
     .KeepsOutline = false, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawShapeOutline, .Figure = &DrawingSurface::DrawArrowFigure,
     .Snap = ShiftSnap::Line},
    // The menu lists the double arrow before the rectangle, unlike the toolbar.
    {.Stored = 5, .ToolCode = ToolCodes::Rectangle,
     .Button = "RechteckBtn", .MenuItem = "Rechteck1", .Shortcut = "Alt+R", .Image = 19,
     .MenuPlace = 5,
     .German = {"Rechteck", "Rechteck"}, .English = {"Rectangle", "Rectangle"},
     .KeepsOutline = false, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawShapeOutline,
     .Figure = &DrawingSurface::DrawRectangleFigure, .Snap = ShiftSnap::Square},
    {.Stored = 6, .ToolCode = ToolCodes::DoubleArrow,
     .Button = "DoppelpfeilBtn", .MenuItem = "DoppelPfeil1", .Shortcut = "Alt+D", .Image = 26,
     .MenuPlace = 4,
     .German = {"Doppelpfeil", "Doppelpfeil"}, .English = {"Double arrow", "Double arrow"},
     .KeepsOutline = true, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawShapeOutline,
     .Figure = &DrawingSurface::DrawDoubleArrowFigure, .Snap = ShiftSnap::Line},
    {.Stored = 7, .ToolCode = ToolCodes::Ellipse,
     .Button = "EllipseBtn", .MenuItem = "Ellipse1", .Shortcut = "Alt+E", .Image = 27,
     .MenuPlace = 6,
     .German = {"Ellipse", "Ellipse"}, .English = {"Ellipse", "Ellipse"},
     .KeepsOutline = true, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawShapeOutline, .Figure = &DrawingSurface::DrawEllipseFigure,
     .Snap = ShiftSnap::Square},
    {.Stored = 8, .ToolCode = ToolCodes::Text,
     .Button = "TextBtn", .MenuItem = "Text1", .Shortcut = "Alt+T", .Image = 23, .MenuPlace = 7,
     .German = {"Text", "Text"}, .English = {"Text", "Text"},
     .KeepsOutline = false, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawTextMarker},
    {.Stored = 9, .ToolCode = ToolCodes::Check,
     .Button = "HaekchenBtn", .MenuItem = "Haekchen1", .Shortcut = "Alt+H", .Image = 24,
     .MenuPlace = 8,
     .German = {"Häkchen", "Häkchen"}, .English = {"Check mark", "Check mark"},
     .KeepsOutline = true, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawCheckOutline, .Stamp = {kCheckSymbol, kCheckColor}},
    {.Stored = 10, .ToolCode = ToolCodes::Cross,
     .Button = "KreuzBtn", .MenuItem = "Kreuz1", .Shortcut = "Alt+K", .Image = 25, .MenuPlace = 9,
     .German = {"Kreuz", "Kreuz"}, .English = {"Cross", "Cross"},
     .KeepsOutline = true, .Reset = ResetOnSelect::Anchor,
     .Outline = &DrawingSurface::DrawCrossOutline, .Stamp = {kCrossSymbol, kCrossColor}},
}};
// clang-format on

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
