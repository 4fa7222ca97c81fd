#pragma once

#include "canvas/Canvas.h"
#include "common/Types.h"
#include "surface/Tools.h"

#include <array>

namespace markora {

// A control's two texts: the button's hint and the menu item's caption.
struct Wording {
    const char* Hint;
    const char* Caption;
};

struct WidthStep {
    int Step;     // what StiftdickeMode stores
    int PenWidth; // pixels
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    int Image;
    Wording German;
    Wording English;
};

// The menu items' captions are language-neutral digits.
// clang-format off
inline constexpr std::array<WidthStep, 4> kWidthSteps{{
    {1, 3, "Dicke1Btn", "Dicke1", "Ctrl+1", 8,
     {"Strichdicke 1", "&1"}, {"Size of pencil no. 1", "&1"}},
    {2, 7, "Dicke2Btn", "Dicke2", "Ctrl+2", 9,
     {"Strichdicke 2", "&2"}, {"Size of pencil no. 2", "&2"}},
    {3, 13, "Dicke3Btn", "Dicke3", "Ctrl+3", 10,
     {"Strichdicke 3", "&3"}, {"Size of pencil no. 3", "&3"}},
    {4, 21, "Dicke4Btn", "Dicke4", "Ctrl+4", 11,
     {"Strichdicke 4", "&4"}, {"Size of pencil no. 4", "&4"}},
}};
// clang-format on

struct ColourChoice {
    int Code; // what FarbMode stores: the button's digit, plus 10 for covering colours
    TColor Color;
    TPenMode Mode;
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    int Image;
    Wording German;
    Wording English;
};

// clang-format off
inline constexpr std::array<ColourChoice, 8> kColours{{
    {1, RGB(255, 0, 0), pmMask, "MarkCol1Btn", "MarkCol1", "Alt+1", 4,
     {"transparentes rot", "Transparentes rot"}, {"Transparent red", "Transparent red"}},
    {2, RGB(255, 255, 0), pmMask, "MarkCol2Btn", "MarkCol2", "Alt+2", 5,
     {"transparentes gelb", "Transparentes gelb"}, {"Transparent yellow", "Transparent yellow"}},
    {3, RGB(0, 255, 0), pmMask, "MarkCol3Btn", "MarkCol3", "Alt+3", 6,
     {"transparentes grün", "Transparentes grün"}, {"Transparent green", "Transparent green"}},
    {5, RGB(0, 0, 255), pmMask, "MarkCol5Btn", "MarkCol5", "Alt+4", 7,
     {"transparentes blau", "Transparentes blau"}, {"Transparent blue", "Transparent blue"}},
    {11, RGB(255, 0, 0), pmCopy, "DeckCol1Btn", "DeckCol1", "Shift+Alt+1", 0,
     {"deckendes rot", "Deckendes rot"}, {"Covering red", "Covering red"}},
    {12, RGB(255, 255, 0), pmCopy, "DeckCol2Btn", "DeckCol2", "Shift+Alt+2", 1,
     {"deckendes gelb", "Deckendes gelb"}, {"Covering yellow", "Covering yellow"}},
    {13, RGB(0, 255, 0), pmCopy, "DeckCol3Btn", "DeckCol3", "Shift+Alt+3", 2,
     {"deckendes grün", "Deckendes grün"}, {"Covering green", "Covering green"}},
    {15, RGB(0, 0, 255), pmCopy, "DeckCol5Btn", "DeckCol5", "Shift+Alt+4", 3,
     {"deckendes blau", "Deckendes blau"}, {"Covering blue", "Covering blue"}},
}};
// clang-format on

// The tool window's face of a tool: its button and menu item. One face per row
// of surface/Tools.h, in the same order, which is the toolbar's.
struct ToolFace {
    ToolCodes Tool;       // the row the face shows
    const char* Button;   // the toolbar button's object name
    const char* MenuItem; // the context menu item's object name
    const char* Shortcut;
    int Image;     // its picture in the tool window's image list (palette/Glyphs)
    int MenuPlace; // 0-based place among the tools in the context menu
    Wording German;
    Wording English;
    // A pointer moving onto its button leaves the outline on the surface.
    bool KeepsOutline;
};

// Each row is laid out by hand, grouped as the struct is: names, texts, behaviour.
// clang-format off
inline constexpr auto kToolFaces = std::to_array<ToolFace>({
    {.Tool = ToolCodes::Pen,
     .Button = "StiftBtn", .MenuItem = "Stift1", .Shortcut = "Alt+S", .Image = 17, .MenuPlace = 0,
     .German = {"Zeichenstift", "Stift"}, .English = {"Pencil", "Pencil"},
     .KeepsOutline = false},
    {.Tool = ToolCodes::Eraser,
     .Button = "SchwammBtn", .MenuItem = "Radiergummi1", .Shortcut = "Alt+G", .Image = 15,
     .MenuPlace = 1,
     .German = {"Radiergummi", "Radiergummi"}, .English = {"Eraser", "Eraser"},
     .KeepsOutline = false},
    {.Tool = ToolCodes::Line,
     .Button = "LinieBtn", .MenuItem = "Linie1", .Shortcut = "Alt+L", .Image = 18, .MenuPlace = 2,
     .German = {"Linie", "Linie"}, .English = {"Line", "Line"},
     .KeepsOutline = false},
    {.Tool = ToolCodes::Arrow,
     .Button = "PfeilBtn", .MenuItem = "Pfeil1", .Shortcut = "Alt+P", .Image = 20, .MenuPlace = 3,
     .German = {"Pfeil", "Pfeil"}, .English = {"Arrow", "Arrow"},
     .KeepsOutline = false},
    // The menu lists the double arrow before the rectangle, unlike the toolbar.
    {.Tool = ToolCodes::Rectangle,
     .Button = "RechteckBtn", .MenuItem = "Rechteck1", .Shortcut = "Alt+R", .Image = 19,
     .MenuPlace = 5,
     .German = {"Rechteck", "Rechteck"}, .English = {"Rectangle", "Rectangle"},
     .KeepsOutline = false},
    {.Tool = ToolCodes::DoubleArrow,
     .Button = "DoppelpfeilBtn", .MenuItem = "DoppelPfeil1", .Shortcut = "Alt+D", .Image = 26,
     .MenuPlace = 4,
     .German = {"Doppelpfeil", "Doppelpfeil"}, .English = {"Double arrow", "Double arrow"},
     .KeepsOutline = true},
    {.Tool = ToolCodes::Ellipse,
     .Button = "EllipseBtn", .MenuItem = "Ellipse1", .Shortcut = "Alt+E", .Image = 27,
     .MenuPlace = 6,
     .German = {"Ellipse", "Ellipse"}, .English = {"Ellipse", "Ellipse"},
     .KeepsOutline = true},
    {.Tool = ToolCodes::Text,
     .Button = "TextBtn", .MenuItem = "Text1", .Shortcut = "Alt+T", .Image = 23, .MenuPlace = 7,
     .German = {"Text", "Text"}, .English = {"Text", "Text"},
     .KeepsOutline = false},
    {.Tool = ToolCodes::Check,
     .Button = "HaekchenBtn", .MenuItem = "Haekchen1", .Shortcut = "Alt+H", .Image = 24,
     .MenuPlace = 8,
     .German = {"Häkchen", "Häkchen"}, .English = {"Check mark", "Check mark"},
     .KeepsOutline = true},
    {.Tool = ToolCodes::Cross,
     .Button = "KreuzBtn", .MenuItem = "Kreuz1", .Shortcut = "Alt+K", .Image = 25, .MenuPlace = 9,
     .German = {"Kreuz", "Kreuz"}, .English = {"Cross", "Cross"},
     .KeepsOutline = true},
});
// clang-format on

// The tool window takes a tool's row and its face by the same index: a face for
// every row, in the rows' order, and every menu place taken once (the menu is
// built by walking the places).
constexpr bool FacesMatchTheRows() {
    if (kToolFaces.size() != kTools.size()) return false;
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        if (kToolFaces[i].Tool != kTools[i].ToolCode) return false;
        int atPlace = 0;
        for (const auto& f : kToolFaces)
            atPlace += f.MenuPlace == int(i);
        if (atPlace != 1) return false;
    }
    return true;
}
static_assert(FacesMatchTheRows(),
              "kToolFaces must follow kTools (surface/Tools.h) row for row, with one face at "
              "each menu place");

} // namespace markora
