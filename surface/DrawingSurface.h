#pragma once

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"
#include "common/Types.h"
#include "surface/ToolState.h"

#include <QString>

#include <functional>

namespace markora {

// The in-place text box (Edit1) as the drawing code sees it; the window mirrors
// it onto a real edit control whenever TextBoxChanged runs.
struct TextBox {
    bool Visible = false;
    QString Text;
    TFont Font;
    int Left = 0, Top = 0;
    int ClientWidth = 0, ClientHeight = 0; // no border: client size is the box's size
    int Height() const { return ClientHeight; }
};

// Everything the drawing surface does with pointer events, without a window: the
// surface picture, the drawing state and the one routine every event goes through.
// The window (TScreenForm) only turns platform events into these calls and paints
// the picture.
class DrawingSurface {
  public:
    explicit DrawingSurface(TToolState& tools);

    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    TCanvas& Canvas() { return picture_.Canvas(); }

    // The current point (where the outline is), the anchor (where a figure
    // started) and the two as they were before the last press, which Undo
    // brings back; -1 means no point. A point is set only when both coordinates
    // are 0 or more.
    TPoint Current() const { return {CurX, CurY}; }
    TPoint Anchor() const { return {AnchorX, AnchorY}; }
    TPoint UndoCurrent() const { return {UndoCurX, UndoCurY}; }
    TPoint UndoAnchor() const { return {UndoAnchorX, UndoAnchorY}; }
    // Only the left-button member of the last mouse event's shift state.
    TShiftState LastMouseShift;

    bool CurSet() const { return CurX >= 0 && CurY >= 0; }
    bool AnchorSet() const { return AnchorX >= 0 && AnchorY >= 0; }

    // Current point and anchor to none, as Clear leaves them: the picture they
    // belonged to is gone, so no outline is taken off and no figure goes on.
    void ForgetPoints();
    // A new tool must not take over the old tool's point: the eraser starts
    // without a current point, the tools with an anchor without one.
    void ForgetCurrentPoint();
    void ForgetAnchor();
    // Current point and anchor as they were before the last press, for Undo,
    // which brings back the picture of that moment.
    void RestoreUndoPoints();
    // Takes the outline off the picture as a pointer leaving the surface does: an
    // unfinished shape is completed where it was last seen, an open text box
    // stays open.
    void RemoveOutline();
    // Re-tracks the current point in place under a new shift state (Shift
    // pressed over the surface snaps the figure without a pointer move).
    void TrackInPlace(TShiftState shift);

    // Repaints a rectangle of the picture at once; block copies need it because
    // they bypass the canvas's change report.
    std::function<void(const TRect&)> Refresh;

    TextBox Edit1;
    // The window mirrors Edit1 after every change, and gives it the keyboard focus.
    std::function<void()> TextBoxChanged;
    std::function<void()> FocusTextBox;

    void Img1MouseDown(TShiftState shift, int x, int y);
    void Img1MouseMove(TShiftState shift, int x, int y);
    void Img1MouseUp(TShiftState shift, int x, int y);

    // The one road of every pointer event, Shift change and tool window change:
    // takes the outline off at the old current point, moves the current point, lets
    // the active tool act, and draws the outline at the new point.
    void TrackPointer(TShiftState shift, int x, int y);

    // The text tool's marker at the current point: the tool window draws it back
    // after committing an open box, so that taking the outline off removes it.
    void DrawTextMarker();

    // Text box.
    void Edit1Change(const QString& text);
    // Enter commits, Esc discards; returns true when the key was consumed.
    bool Edit1KeyPress(QChar key);
    void CommitText();
    // Hides and empties the box without drawing anything.
    void DiscardText();
    // Font size and height of the box from the pen width, so that a text marker is
    // drawn with the height with which it is later removed.
    void SizeTextBox();
    void RecolorTextBox(TColor color);
    // What showing the surface does to the box: hidden, empty, sized.
    void ResetTextBox();

    // All eight positions to none, as after a new freeze.
    void ResetAllPositions();

  private:
    // Drawing state, see Current() and Anchor(); only the surface's own routines
    // and the named operations above change it.
    int CurX = -1, CurY = -1;
    int AnchorX = -1, AnchorY = -1;
    int UndoCurX = -1, UndoCurY = -1, UndoAnchorX = -1, UndoAnchorY = -1;

    void ApplyPen();
    // The active tool's outline (and rubber band) at the current point; drawn
    // twice it leaves the picture as it was.
    void DrawOutline();
    void DrawPenCircle(int r);
    void DrawEraserFrame(int rx, int ry);
    void DrawCheckOutline();
    void DrawCrossOutline();
    void DrawRubberBand();
    // The active shape's figure from the anchor to the current point, with the
    // canvas's pen as it is.
    void DrawShapeFigure();
    void DrawArrow(int x1, int y1, int x2, int y2, bool withShaft);
    void DrawDoubleArrow(int x1, int y1, int x2, int y2);
    void StampGlyph(int x, int y, TColor color, const QString& font, const QString& glyph);

    void TrackPen(TShiftState shift, int x, int y);
    void TrackEraser(TShiftState shift, int x, int y);
    void TrackShape(TShiftState shift, int x, int y);
    void TrackText(TShiftState shift, int x, int y);
    void TrackStamp(TShiftState shift, int x, int y);
    void SetOutlinePen();
    void FitTextBoxWidth();
    void NotifyTextBox();

    TToolState& tools_;
    TBitmap picture_;
    // True only while a press is being tracked: a shape starts at a press, never
    // at a move that finds no anchor (after a figure was completed mid-drag).
    bool pressing_ = false;
};

} // namespace markora
