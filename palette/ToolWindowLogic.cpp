#include "palette/ToolWindowLogic.h"

#include "palette/SettingsVars.h"

namespace markora {

ToolWindowLogic::ToolWindowLogic(TToolState& state, DrawingSurface& surface)
    : state_(state), surface_(surface) {}

void ToolWindowLogic::HideToolFeedback() {
    surface_.TrackPointer(TShiftState(), -1, -1);
}

void ToolWindowLogic::ShowToolFeedback() {
    const TPoint p = CursorPos ? CursorPos() : TPoint{-1, -1};
    surface_.TrackPointer(TShiftState(), p.X, p.Y);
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
    surface_.CurX = surface_.UndoCurX;
    surface_.CurY = surface_.UndoCurY;
    surface_.AnchorX = surface_.UndoAnchorX;
    surface_.AnchorY = surface_.UndoAnchorY;
    surface_.Picture().Assign(state_.UndoImage);
    if (RepaintSurface) RepaintSurface();
    // The restored picture carries the outline that was on it at the press, at the
    // restored current point; this takes it off and leaves no current point.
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
