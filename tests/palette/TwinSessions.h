#pragma once

// Two sessions driven by the same random events: one draws the pointer
// feedback, the other has every inverted figure suppressed. Feedback must never
// leave a trace, so whenever it is taken off both pictures must be the same.

#include "palette/SelectionTables.h"
#include "palette/ToolWindowLogic.h"
#include "settings/SettingsVars.h"

#include <QString>

#include <random>

namespace markora::test {

// One program's worth of state without windows, as the forms wire it; the
// session stands in for the surface's window.
struct Session : ISurfaceWindow {
    Session(const TBitmap& screen, bool withFeedback) {
        surface.Picture().Canvas().SuppressInversion = !withFeedback;
        Freeze(screen);
    }
    // What Start does once the capture has filled the original.
    void Freeze(const TBitmap& screen) {
        tools.OriginalImage.Assign(screen);
        logic.AdoptFrozenScreen();
    }
    TShiftState Shift() const {
        unsigned b = 0;
        if (leftDown) b |= TShiftState::ssLeft;
        if (shiftDown) b |= TShiftState::ssShift;
        return TShiftState::FromBits(b);
    }

    TPoint PointerPosition() override { return pointer; }
    void RepaintAll() override {}
    bool IsShown() override { return true; }

    TToolState tools;
    DrawingSurface surface{tools};
    SettingsVariables settings;
    ToolWindowLogic logic{tools, surface, settings, this};
    TPoint pointer{-1, -1};
    bool leftDown = false;
    bool shiftDown = false;
};

// The events both sessions see alike, by what (0 to 899; larger values are
// left to the caller): pointer moves (now and then beyond the edges), presses and
// releases, a right press, Shift down or up as the form tracks it, tool, width and
// colour choices, typing into an open box, Enter or Esc, Undo.
inline void CommonEvent(int what, std::mt19937& rng, Session& with, Session& without, int width,
                        int height) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto both = [&](auto&& action) {
        action(with);
        action(without);
    };
    if (what < 400) {
        const TPoint p{pick(width + 40) - 20, pick(height + 40) - 20};
        both([&](Session& s) {
            s.pointer = p;
            s.surface.Img1MouseMove(s.Shift(), p.X, p.Y);
        });
    } else if (what < 480) {
        both([&](Session& s) {
            s.leftDown = true;
            s.surface.Img1MouseDown(s.Shift(), s.pointer.X, s.pointer.Y);
        });
    } else if (what < 560) {
        both([&](Session& s) {
            s.leftDown = false;
            s.surface.Img1MouseUp(s.Shift(), s.pointer.X, s.pointer.Y);
        });
    } else if (what < 580) {
        both([&](Session& s) {
            s.surface.Img1MouseDown(TShiftState::ssRight, s.pointer.X, s.pointer.Y);
        });
    } else if (what < 640) {
        both([&](Session& s) {
            s.shiftDown = !s.shiftDown;
            DrawingSurface& d = s.surface;
            if (s.shiftDown)
                d.TrackInPlace(s.Shift() | d.LastMouseShift);
            else
                d.TrackPointer(s.Shift() | d.LastMouseShift, s.pointer.X, s.pointer.Y);
        });
    } else if (what < 700) {
        const auto& t = kTools[static_cast<std::size_t>(pick(int(kTools.size())))];
        both([&](Session& s) { s.logic.SelectTool(t); });
    } else if (what < 740) {
        const auto& w = kWidthSteps[static_cast<std::size_t>(pick(int(kWidthSteps.size())))];
        both([&](Session& s) { s.logic.SelectWidth(w); });
    } else if (what < 780) {
        const auto& c = kColours[static_cast<std::size_t>(pick(int(kColours.size())))];
        both([&](Session& s) { s.logic.SelectColour(c); });
    } else if (what < 820) {
        const QString text = QString(QChar(u'a' + pick(26))).repeated(1 + pick(4));
        both([&](Session& s) {
            if (s.surface.Edit1.Visible) s.surface.Edit1Change(s.surface.Edit1.Text + text);
        });
    } else if (what < 850) {
        const QChar key = pick(2) ? QChar(13) : QChar(27);
        both([&](Session& s) {
            if (s.surface.Edit1.Visible) s.surface.Edit1KeyPress(key);
        });
    } else {
        both([](Session& s) { s.logic.RueckgaengigBtnClick(); });
    }
}

} // namespace markora::test
