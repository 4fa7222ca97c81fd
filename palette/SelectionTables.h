#pragma once

#include "canvas/Canvas.h"
#include "common/Types.h"
#include "surface/Tools.h"

#include <array>

namespace markora {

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

// The tools' rows are in surface/Tools.h.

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

} // namespace markora
