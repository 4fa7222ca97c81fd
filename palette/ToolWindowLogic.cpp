#include "palette/ToolWindowLogic.h"

#include "settings/SettingsVars.h"

namespace markora {

ToolWindowLogic::ToolWindowLogic(TToolState& state, DrawingSurface& surface,
                                 SettingsVariables& settings, ISurfaceWindow* window)
    : state_(state), surface_(surface), settings_(settings), window_(window) {}

void ToolWindowLogic::RepaintSurface() {
    if (window_) window_->RepaintAll();
}

void ToolWindowLogic::HideToolFeedback() {
    if (state_.ToolCode == ToolCodes::Text && surface_.Edit1.Visible) {
        surface_.CommitText();
        // the marker comes back at the current point, for the call below to take off
        surface_.DrawTextMarker();
    }
    surface_.RemoveOutline();
}

void ToolWindowLogic::ShowToolFeedback() {
    surface_.SizeTextBox();
    const TPoint p = window_ ? window_->PointerPosition() : TPoint{-1, -1};
    surface_.TrackPointer(TShiftState(), p.X, p.Y);
}

void ToolWindowLogic::RecolorTextBox() {
    if (state_.ToolCode == ToolCodes::Text && window_ && window_->IsShown())
        surface_.RecolorTextBox(state_.PenColor);
}

void ToolWindowLogic::AdoptFrozenScreen() {
    state_.UndoImage.Assign(state_.OriginalImage);
    surface_.ResetAllPositions();
    surface_.Picture().Assign(state_.OriginalImage);
    RepaintSurface();
}

void ToolWindowLogic::ClearBtnClick() {
    surface_.ForgetPoints();
    surface_.Picture().Assign(state_.OriginalImage);
    RepaintSurface();
}

void ToolWindowLogic::RueckgaengigBtnClick() {
    // Undo while a text is being typed (by its shortcut) takes back the placing of
    // the box, whose press took the snapshot: the typed text goes with it, rather
    // than being committed onto the picture that Undo brings back.
    if (surface_.Edit1.Visible) surface_.DiscardText();
    surface_.RestoreUndoPoints();
    surface_.Picture().Assign(state_.UndoImage);
    RepaintSurface();
    // The snapshot holds no outline and the restored current point is none; this
    // leaves the surface with no current point, ready for the next move.
    HideToolFeedback();
}

void ToolWindowLogic::SelectWidth(const WidthStep& step) {
    settings_.StiftdickeMode = step.Step;
    HideToolFeedback();
    state_.PenWidth = step.PenWidth;
    ShowToolFeedback();
}

void ToolWindowLogic::SelectColour(const ColourChoice& colour) {
    settings_.FarbMode = colour.Code;
    state_.PenColor = colour.Color;
    state_.PenMode = colour.Mode;
    RecolorTextBox();
    // The outline inverts whatever is under it, whatever the colour: no need to
    // take it off first.
    ShowToolFeedback();
}

void ToolWindowLogic::SelectTool(const ToolChoice& tool) {
    settings_.WerkzeugMode = tool.Stored;
    HideToolFeedback();
    switch (tool.Reset) {
    case ResetOnSelect::Current:
        surface_.ForgetCurrentPoint();
        break;
    case ResetOnSelect::Anchor:
        surface_.ForgetAnchor();
        break;
    case ResetOnSelect::None:
        break;
    }
    state_.ToolCode = tool.ToolCode;
    ShowToolFeedback();
}

} // namespace markora
