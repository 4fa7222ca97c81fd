#pragma once

#include "common/Types.h"
#include "palette/SelectionTables.h"
#include "surface/DrawingSurface.h"
#include "surface/ToolState.h"

#include <functional>

namespace markora {

// The tool window's behaviour that needs no window: its state, the picture
// commands and the two routines that bracket every change the tool window makes,
// so that the inverted outline is always taken off with the size and shape it was
// drawn with.
class ToolWindowLogic {
public:
    ToolWindowLogic(TToolState& state, DrawingSurface& surface);

    TToolState& State() { return state_; }
    DrawingSurface& Surface() { return surface_; }

    // The pointer position in picture coordinates, from the system.
    std::function<TPoint()> CursorPos;
    // Repaints the whole surface picture (after it was replaced).
    std::function<void()> RepaintSurface;
    // Whether the drawing surface is on screen.
    std::function<bool()> SurfaceVisible;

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
    TToolState& state_;
    DrawingSurface& surface_;
};

} // namespace markora
