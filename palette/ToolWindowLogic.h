#pragma once

#include "common/Types.h"
#include "palette/SelectionTables.h"
#include "surface/DrawingSurface.h"
#include "surface/ToolState.h"

namespace markora {

struct SettingsVariables;

// What the logic asks of the drawing surface's window. The tool window answers
// for the real one (TScreenForm); tests answer for a stand-in.
class ISurfaceWindow {
  public:
    virtual ~ISurfaceWindow() = default;
    // The pointer position in picture coordinates, from the system.
    virtual TPoint PointerPosition() = 0;
    // Repaints the whole picture (after it was replaced).
    virtual void RepaintAll() = 0;
    // Whether the window is on screen.
    virtual bool IsShown() = 0;
};

// The tool window's behaviour that needs no window: its state, the picture
// commands and the two routines that bracket every change the tool window makes,
// so that the inverted outline is always taken off with the size and shape it was
// drawn with.
class ToolWindowLogic {
  public:
    // The choices of width, colour and tool go into settings, to be stored at the
    // close. Without a window (before the surface exists) the pointer is
    // nowhere and nothing is repainted.
    ToolWindowLogic(TToolState& state, DrawingSurface& surface, SettingsVariables& settings,
                    ISurfaceWindow* window = nullptr);

    TToolState& State() { return state_; }
    DrawingSurface& Surface() { return surface_; }

    void HideToolFeedback();
    void ShowToolFeedback();
    // With the text tool on a shown surface: the box takes the colour, and the
    // keyboard focus if it is open.
    void RecolorTextBox();

    // After the capture has filled OriginalImage: the undo picture and the surface
    // picture become independent copies of it, and all positions none.
    void AdoptFrozenScreen();

    void ClearBtnClick();
    void RueckgaengigBtnClick();

    // The choices of width, colour and tool, after the form has pressed the
    // button and checked the menu item. The outline depends on width and tool, so
    // it is taken off while the old value is in force and drawn after the new one.
    void SelectWidth(const WidthStep& step);
    void SelectColour(const ColourChoice& colour);
    void SelectTool(const ToolChoice& tool);

  private:
    void RepaintSurface();

    TToolState& state_;
    DrawingSurface& surface_;
    SettingsVariables& settings_;
    ISurfaceWindow* window_;
};

} // namespace markora
