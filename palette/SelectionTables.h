#pragma once

#include "canvas/Canvas.h"
#include "common/Types.h"

#include <array>

namespace markora {

struct WidthStep {
    int Step;        // what StiftdickeMode stores
    int PenWidth;    // pixels
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    int Image;
};

inline constexpr std::array<WidthStep, 4> kWidthSteps{{
    {1, 3, "Dicke1Btn", "Dicke1", "Ctrl+1", 8},
    {2, 7, "Dicke2Btn", "Dicke2", "Ctrl+2", 9},
    {3, 13, "Dicke3Btn", "Dicke3", "Ctrl+3", 10},
    {4, 21, "Dicke4Btn", "Dicke4", "Ctrl+4", 11},
}};

struct ColourChoice {
    int Code; // what FarbMode stores: the button's digit, plus 10 for covering colours
    TColor Color;
    TPenMode Mode;
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    int Image;
};

inline constexpr std::array<ColourChoice, 8> kColours{{
    {1, RGB(255, 0, 0), pmMask, "MarkCol1Btn", "MarkCol1", "Alt+1", 4},
    {2, RGB(255, 255, 0), pmMask, "MarkCol2Btn", "MarkCol2", "Alt+2", 5},
    {3, RGB(0, 255, 0), pmMask, "MarkCol3Btn", "MarkCol3", "Alt+3", 6},
    {5, RGB(0, 0, 255), pmMask, "MarkCol5Btn", "MarkCol5", "Alt+4", 7},
    {11, RGB(255, 0, 0), pmCopy, "DeckCol1Btn", "DeckCol1", "Shift+Alt+1", 0},
    {12, RGB(255, 255, 0), pmCopy, "DeckCol2Btn", "DeckCol2", "Shift+Alt+2", 1},
    {13, RGB(0, 255, 0), pmCopy, "DeckCol3Btn", "DeckCol3", "Shift+Alt+3", 2},
    {15, RGB(0, 0, 255), pmCopy, "DeckCol5Btn", "DeckCol5", "Shift+Alt+4", 3},
}};

enum class ResetOnSelect { None, Current, Anchor };

struct ToolChoice {
    int Stored;   // what WerkzeugMode stores
    int ToolCode; // what the surface dispatches on
    ResetOnSelect Reset;
    const char* Button;
    const char* MenuItem;
    const char* Shortcut;
    int Image;
};

inline constexpr std::array<ToolChoice, 10> kTools{{
    {1, 1, ResetOnSelect::None, "StiftBtn", "Stift1", "Alt+S", 17},
    {2, 2, ResetOnSelect::Current, "SchwammBtn", "Radiergummi1", "Alt+G", 15},
    {3, 3, ResetOnSelect::Anchor, "LinieBtn", "Linie1", "Alt+L", 18},
    {4, 5, ResetOnSelect::Anchor, "PfeilBtn", "Pfeil1", "Alt+P", 20},
    {5, 4, ResetOnSelect::Anchor, "RechteckBtn", "Rechteck1", "Alt+R", 19},
    {6, 9, ResetOnSelect::Anchor, "DoppelpfeilBtn", "DoppelPfeil1", "Alt+D", 26},
    {7, 10, ResetOnSelect::Anchor, "EllipseBtn", "Ellipse1", "Alt+E", 27},
    {8, 6, ResetOnSelect::Anchor, "TextBtn", "Text1", "Alt+T", 23},
    {9, 7, ResetOnSelect::Anchor, "HaekchenBtn", "Haekchen1", "Alt+H", 24},
    {10, 8, ResetOnSelect::Anchor, "KreuzBtn", "Kreuz1", "Alt+K", 25},
}};

inline const WidthStep* FindWidthStep(int step) {
    for (const auto& w : kWidthSteps)
        if (w.Step == step) return &w;
    return nullptr;
}
inline const ColourChoice* FindColour(int code) {
    for (const auto& c : kColours)
        if (c.Code == code) return &c;
    return nullptr;
}
inline const ToolChoice* FindTool(int stored) {
    for (const auto& t : kTools)
        if (t.Stored == stored) return &t;
    return nullptr;
}

} // namespace markora
