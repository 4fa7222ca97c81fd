#include "palette/ToolWindowLogic.h"

#include "palette/SettingsVars.h"

namespace markora {

ToolWindowLogic::ToolWindowLogic(TToolState& state, DrawingSurface& surface)
    : state_(state), surface_(surface) {}

void ToolWindowLogic::HideToolFeedback() {
    if (state_.ToolCode == ToolCodes::Text && surface_.Edit1.Visible) {
        surface_.CommitText();
        // the marker comes back at the current point, for the call below to take off
        surface_.DrawTextMarker();
    }
    surface_.TrackPointer(TShiftState(), -1, -1);
}

void ToolWindowLogic::ShowToolFeedback() {
    surface_.SizeTextBox();
    const TPoint p = CursorPos ? CursorPos() : TPoint{-1, -1};
    surface_.TrackPointer(TShiftState(), p.X, p.Y);
}

void ToolWindowLogic::RecolorTextBox() {
    if (state_.ToolCode == ToolCodes::Text && SurfaceVisible && SurfaceVisible())
        surface_.RecolorTextBox(state_.PenColor);
}

void ToolWindowLogic::AdoptFrozenScreen() {
    state_.UndoImage.Assign(state_.OriginalImage);
    surface_.ResetAllPositions();
    surface_.Picture().Assign(state_.OriginalImage);
    if (RepaintSurface) RepaintSurface();
}

void ToolWindowLogic::ClearBtnClick() {
    surface_.CurX = surface_.CurY = surface_.AnchorX = surface_.AnchorY = -1;
    surface_.Picture().Assign(state_.OriginalImage);
    if (RepaintSurface) RepaintSurface();
}

void ToolWindowLogic::RueckgaengigBtnClick() {
    // Undo while a text is being typed (by its shortcut) takes back the placing of
    // the box, whose press took the snapshot: the typed text goes with it, rather
    // than being committed onto the picture that Undo brings back.
    if (surface_.Edit1.Visible) surface_.DiscardText();
    surface_.CurX = surface_.UndoCurX;
    surface_.CurY = surface_.UndoCurY;
    surface_.AnchorX = surface_.UndoAnchorX;
    surface_.AnchorY = surface_.UndoAnchorY;
    surface_.Picture().Assign(state_.UndoImage);
    if (RepaintSurface) RepaintSurface();
    // The snapshot holds no outline and the restored current point is none; this
    // leaves the surface with no current point, ready for the next move.
    HideToolFeedback();
}

void ToolWindowLogic::SelectWidth(const WidthStep& step) {
    Settings().StiftdickeMode = step.Step;
    HideToolFeedback();
    state_.PenWidth = step.PenWidth;
    ShowToolFeedback();
}

void ToolWindowLogic::SelectColour(const ColourChoice& colour) {
    Settings().FarbMode = colour.Code;
    state_.PenColor = colour.Color;
    state_.PenMode = colour.Mode;
    RecolorTextBox();
    // The outline inverts whatever is under it, whatever the colour: no need to
    // take it off first.
    ShowToolFeedback();
}

void ToolWindowLogic::SelectTool(const ToolChoice& tool) {
    Settings().WerkzeugMode = tool.Stored;
    HideToolFeedback();
    switch (tool.Reset) {
    case ResetOnSelect::Current:
        surface_.CurX = surface_.CurY = -1;
        break;
    case ResetOnSelect::Anchor:
        surface_.AnchorX = surface_.AnchorY = -1;
        break;
    case ResetOnSelect::None:
        break;
    }
    state_.ToolCode = tool.ToolCode;
    ShowToolFeedback();
}

} // namespace markora
