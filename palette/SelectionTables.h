#pragma once

#include "canvas/Canvas.h"
#include "common/Types.h"
#include "palette/Glyphs.h"
#include "surface/Tools.h"

#include <array>

namespace markora {

// A control's two texts: the button's hint and the menu item's caption.
struct Wording {
    const char* Hint;
    const char* Caption;
};

// What a width, colour, tool or command shows in the tool window: a toolbar
// button and a context menu item under these object names, sharing the
// shortcut, the glyph and the texts.
struct ControlFace {
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    Glyph Image; // its picture in the tool window's image list
    Wording German;
    Wording English;
};

struct WidthStep {
    int Step;     // what StiftdickeMode stores
    int PenWidth; // pixels
    ControlFace Face;
};

// The menu items' captions are language-neutral digits.
// clang-format off
inline constexpr std::array<WidthStep, 4> kWidthSteps{{
    {1, 3, {"Dicke1Btn", "Dicke1", "Ctrl+1", Glyph::Width1,
     {"Strichdicke 1", "&1"}, {"Size of pencil no. 1", "&1"}}},
    {2, 7, {"Dicke2Btn", "Dicke2", "Ctrl+2", Glyph::Width2,
     {"Strichdicke 2", "&2"}, {"Size of pencil no. 2", "&2"}}},
    {3, 13, {"Dicke3Btn", "Dicke3", "Ctrl+3", Glyph::Width3,
     {"Strichdicke 3", "&3"}, {"Size of pencil no. 3", "&3"}}},
    {4, 21, {"Dicke4Btn", "Dicke4", "Ctrl+4", Glyph::Width4,
     {"Strichdicke 4", "&4"}, {"Size of pencil no. 4", "&4"}}},
}};
// clang-format on

// The transparent colours come first, then the covering ones in the same hues:
// the toolbar puts the two kinds in a column each, the menu parts them with a
// line.
struct ColourChoice {
    int Code; // what FarbMode stores: the button's digit, plus 10 for covering colours
    TColor Color;
    TPenMode Mode;
    ControlFace Face;
};

// clang-format off
inline constexpr std::array<ColourChoice, 8> kColours{{
    {1, RGB(255, 0, 0), pmMask, {"MarkCol1Btn", "MarkCol1", "Alt+1", Glyph::TransparentRed,
     {"transparentes rot", "Transparentes rot"}, {"Transparent red", "Transparent red"}}},
    {2, RGB(255, 255, 0), pmMask, {"MarkCol2Btn", "MarkCol2", "Alt+2", Glyph::TransparentYellow,
     {"transparentes gelb", "Transparentes gelb"}, {"Transparent yellow", "Transparent yellow"}}},
    {3, RGB(0, 255, 0), pmMask, {"MarkCol3Btn", "MarkCol3", "Alt+3", Glyph::TransparentGreen,
     {"transparentes grün", "Transparentes grün"}, {"Transparent green", "Transparent green"}}},
    {5, RGB(0, 0, 255), pmMask, {"MarkCol5Btn", "MarkCol5", "Alt+4", Glyph::TransparentBlue,
     {"transparentes blau", "Transparentes blau"}, {"Transparent blue", "Transparent blue"}}},
    {11, RGB(255, 0, 0), pmCopy, {"DeckCol1Btn", "DeckCol1", "Shift+Alt+1", Glyph::CoveringRed,
     {"deckendes rot", "Deckendes rot"}, {"Covering red", "Covering red"}}},
    {12, RGB(255, 255, 0), pmCopy, {"DeckCol2Btn", "DeckCol2", "Shift+Alt+2", Glyph::CoveringYellow,
     {"deckendes gelb", "Deckendes gelb"}, {"Covering yellow", "Covering yellow"}}},
    {13, RGB(0, 255, 0), pmCopy, {"DeckCol3Btn", "DeckCol3", "Shift+Alt+3", Glyph::CoveringGreen,
     {"deckendes grün", "Deckendes grün"}, {"Covering green", "Covering green"}}},
    {15, RGB(0, 0, 255), pmCopy, {"DeckCol5Btn", "DeckCol5", "Shift+Alt+4", Glyph::CoveringBlue,
     {"deckendes blau", "Deckendes blau"}, {"Covering blue", "Covering blue"}}},
}};
// clang-format on

// How the tool window shows a tool. One face per row of surface/Tools.h, in the
// same order, which is the toolbar's.
struct ToolFace {
    ToolCodes Tool; // the row the face shows
    ControlFace Face;
    int MenuPlace; // 0-based place among the tools in the context menu
    // A pointer moving onto its button leaves the outline on the surface.
    bool KeepsOutline;
};

// Each row is laid out by hand: the face on two lines, then the behaviour.
// clang-format off
inline constexpr auto kToolFaces = std::to_array<ToolFace>({
    {.Tool = ToolCodes::Pen,
     .Face = {"StiftBtn", "Stift1", "Alt+S", Glyph::Pencil,
              {"Zeichenstift", "Stift"}, {"Pencil", "Pencil"}},
     .MenuPlace = 0, .KeepsOutline = false},
    {.Tool = ToolCodes::Eraser,
     .Face = {"SchwammBtn", "Radiergummi1", "Alt+G", Glyph::Eraser,
              {"Radiergummi", "Radiergummi"}, {"Eraser", "Eraser"}},
     .MenuPlace = 1, .KeepsOutline = false},
    {.Tool = ToolCodes::Line,
     .Face = {"LinieBtn", "Linie1", "Alt+L", Glyph::Line,
              {"Linie", "Linie"}, {"Line", "Line"}},
     .MenuPlace = 2, .KeepsOutline = false},
    {.Tool = ToolCodes::Arrow,
     .Face = {"PfeilBtn", "Pfeil1", "Alt+P", Glyph::Arrow,
              {"Pfeil", "Pfeil"}, {"Arrow", "Arrow"}},
     .MenuPlace = 3, .KeepsOutline = false},
    // The menu lists the double arrow before the rectangle, unlike the toolbar.
    {.Tool = ToolCodes::Rectangle,
     .Face = {"RechteckBtn", "Rechteck1", "Alt+R", Glyph::Rectangle,
              {"Rechteck", "Rechteck"}, {"Rectangle", "Rectangle"}},
     .MenuPlace = 5, .KeepsOutline = false},
    {.Tool = ToolCodes::DoubleArrow,
     .Face = {"DoppelpfeilBtn", "DoppelPfeil1", "Alt+D", Glyph::DoubleArrow,
              {"Doppelpfeil", "Doppelpfeil"}, {"Double arrow", "Double arrow"}},
     .MenuPlace = 4, .KeepsOutline = true},
    {.Tool = ToolCodes::Ellipse,
     .Face = {"EllipseBtn", "Ellipse1", "Alt+E", Glyph::Ellipse,
              {"Ellipse", "Ellipse"}, {"Ellipse", "Ellipse"}},
     .MenuPlace = 6, .KeepsOutline = true},
    {.Tool = ToolCodes::Text,
     .Face = {"TextBtn", "Text1", "Alt+T", Glyph::Text,
              {"Text", "Text"}, {"Text", "Text"}},
     .MenuPlace = 7, .KeepsOutline = false},
    {.Tool = ToolCodes::Check,
     .Face = {"HaekchenBtn", "Haekchen1", "Alt+H", Glyph::Check,
              {"Häkchen", "Häkchen"}, {"Check mark", "Check mark"}},
     .MenuPlace = 8, .KeepsOutline = true},
    {.Tool = ToolCodes::Cross,
     .Face = {"KreuzBtn", "Kreuz1", "Alt+K", Glyph::Cross,
              {"Kreuz", "Kreuz"}, {"Cross", "Cross"}},
     .MenuPlace = 9, .KeepsOutline = true},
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

// The commands, each run alike from its button, its menu item and its shortcut.
enum class ToolCommand { Undo, Clear, Print, Save, Copy, Info };

struct CommandFace {
    ToolCommand Command;
    ControlFace Face;
    bool LineAbove; // in the context menu: Info stands apart from the picture's commands
};

// clang-format off
inline constexpr auto kCommands = std::to_array<CommandFace>({
    {ToolCommand::Undo,
     {"RueckgaengigBtn", "Rckgngig1", "Ctrl+Backspace", Glyph::Undo,
      {"Rückgängig", "Rückgängig"}, {"Undo", "Undo"}}, false},
    {ToolCommand::Clear,
     {"ClearBtn", "Alleslschen1", "Ctrl+Del", Glyph::Clear,
      {"Alles löschen", "Alles löschen"}, {"Clear", "Clear"}}, false},
    {ToolCommand::Print,
     {"DruckBtn", "Drucken1", "Ctrl+P", Glyph::Printer,
      {"Drucken", "Drucken..."}, {"Print", "Print..."}}, false},
    {ToolCommand::Save,
     {"SaveBtn", "Speichern1", "Ctrl+S", Glyph::Save,
      {"Speichern", "Speichern..."}, {"Save", "Save..."}}, false},
    {ToolCommand::Copy,
     {"ClipBtn", "IndieZwischenablage1", "Ctrl+C", Glyph::Clipboard,
      {"In die Zwischenablage", "In die Zwischenablage"},
      {"Copy to clipboard", "Copy to clipboard"}}, false},
    {ToolCommand::Info,
     {"InfoBtn", "Info1", "F1", Glyph::Info,
      {"Info / Einstellungen / Hilfe", "Info / Einstellungen / Hilfe"},
      {"Info / Settings / Help", "Info / Settings / Help"}}, true},
});
// clang-format on

} // namespace markora
