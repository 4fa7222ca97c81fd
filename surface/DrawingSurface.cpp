#include "surface/DrawingSurface.h"

#include "platform/StampFont.h"
#include "surface/Geometry.h"
#include "surface/Tools.h"

#include <algorithm>

namespace markora {

namespace {
constexpr TShiftState kLeft = TShiftState::ssLeft;

bool IsShapeTool(ToolCodes tool) {
    const ToolChoice* row = RowOf(tool);
    return row && row->Kind == ToolKind::Shape;
}
} // namespace

DrawingSurface::DrawingSurface(TToolState& tools) : tools_(tools) {
    Edit1.Font.Name = QStringLiteral("Arial");
    Edit1.Font.Style = fsBold;
    Edit1.Font.Size = 8;
}

void DrawingSurface::ResetAllPositions() {
    AnchorX = AnchorY = CurX = CurY = -1;
    UndoAnchorX = AnchorX;
    UndoAnchorY = AnchorY;
    UndoCurX = CurX;
    UndoCurY = CurY;
}

void DrawingSurface::ForgetPoints() {
    CurX = CurY = AnchorX = AnchorY = -1;
}

void DrawingSurface::ForgetCurrentPoint() {
    CurX = CurY = -1;
}

void DrawingSurface::ForgetAnchor() {
    AnchorX = AnchorY = -1;
}

void DrawingSurface::RestoreUndoPoints() {
    CurX = UndoCurX;
    CurY = UndoCurY;
    AnchorX = UndoAnchorX;
    AnchorY = UndoAnchorY;
}

void DrawingSurface::RemoveOutline() {
    TrackPointer(TShiftState(), -1, -1);
}

void DrawingSurface::TrackInPlace(TShiftState shift) {
    TrackPointer(shift, CurX, CurY);
}

void DrawingSurface::Img1MouseDown(TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    // The right button opens the context menu; only a press with the left button
    // held (whichever button went down) draws and takes the snapshot.
    if (!shift.Contains(TShiftState::ssLeft)) return;
    UndoAnchorX = AnchorX;
    UndoAnchorY = AnchorY;
    // The snapshot is taken without the outline. Kept in it, the outline would have
    // to be taken off after Undo with the tool and width of the press, which may
    // have changed since; a different figure would leave traces of both.
    UndoCurX = -1;
    UndoCurY = -1;
    DrawOutline();
    tools_.UndoImage.Assign(picture_);
    DrawOutline();
    picture_.Canvas().MoveTo(x, y);
    pressing_ = true;
    TrackPointer(shift, x, y);
    pressing_ = false;
}

void DrawingSurface::Img1MouseMove(TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    TrackPointer(shift, x, y);
}

void DrawingSurface::Img1MouseUp(TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    // Another button let go while the left one is still held does not end the
    // drag: completing the shape would find the left button held and draw the
    // rubber band again, and dropping the anchor then would leave that band
    // inverted in the picture for good (and let a stamp drag stamp twice).
    if (shift.Contains(TShiftState::ssLeft)) return;
    if (IsShapeTool(tools_.ToolCode) && AnchorSet()) TrackPointer(shift, x, y);
    AnchorX = -1;
    AnchorY = -1;
}

void DrawingSurface::TrackPointer(TShiftState shift, int x, int y) {
    // A pointer reported absurdly far off the picture is taken as merely far off,
    // so that no outline or figure arithmetic around it can overflow.
    constexpr int kFar = 1 << 28;
    x = std::clamp(x, -kFar, kFar);
    y = std::clamp(y, -kFar, kFar);
    const ToolChoice* row = RowOf(tools_.ToolCode);
    if (!row) return; // no tool yet: the current point is not updated
    switch (row->Kind) {
    case ToolKind::Pen:
        TrackPen(shift, x, y);
        break;
    case ToolKind::Eraser:
        TrackEraser(shift, x, y);
        break;
    case ToolKind::Shape:
        TrackShape(shift, x, y);
        break;
    case ToolKind::Text:
        TrackText(shift, x, y);
        break;
    case ToolKind::Stamp:
        TrackStamp(shift, x, y);
        break;
    }
}

void DrawingSurface::ApplyPen() {
    TCanvas& c = picture_.Canvas();
    c.Pen.Color = tools_.PenColor;
    c.Pen.Mode = tools_.PenMode;
    c.Pen.Width = tools_.PenWidth;
    c.Pen.Style = psSolid;
    c.Brush.Style = bsClear;
}

void DrawingSurface::DrawOutline() {
    const ToolChoice* row = RowOf(tools_.ToolCode);
    if (!row) return;
    switch (row->Kind) {
    case ToolKind::Pen:
        DrawPenCircle(PenCircleRadius(tools_.PenWidth));
        break;
    case ToolKind::Eraser: {
        const EraserHalfSize e = EraserSize(tools_.PenWidth);
        DrawEraserFrame(e.RX, e.RY);
        break;
    }
    case ToolKind::Shape:
        DrawPenCircle(PenCircleRadius(tools_.PenWidth));
        DrawRubberBand();
        break;
    case ToolKind::Text:
        DrawTextMarker();
        break;
    case ToolKind::Stamp:
        switch (row->Stamp.Outline) {
        case StampOutline::Check:
            DrawCheckOutline();
            break;
        case StampOutline::Cross:
            DrawCrossOutline();
            break;
        }
        break;
    }
}

void DrawingSurface::SetOutlinePen() {
    TCanvas& c = picture_.Canvas();
    c.Pen.Width = 1;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmNot;
    c.Brush.Style = bsClear;
}

void DrawingSurface::DrawPenCircle(int r) {
    if (!CurSet()) return;
    SetOutlinePen();
    picture_.Canvas().Ellipse(CurX - r, CurY - r, CurX + r + 1, CurY + r + 1);
}

void DrawingSurface::DrawEraserFrame(int rx, int ry) {
    if (!CurSet()) return;
    SetOutlinePen();
    picture_.Canvas().Rectangle(CurX - rx, CurY - ry, CurX + rx + 1, CurY + ry + 1);
}

void DrawingSurface::DrawTextMarker() {
    // While the box is open it is its own feedback.
    if (!CurSet() || Edit1.Visible) return;
    SetOutlinePen();
    picture_.Canvas().Rectangle(CurX, CurY - Edit1.Height(), CurX + 2, CurY);
}

void DrawingSurface::DrawCheckOutline() {
    if (!CurSet()) return;
    SetOutlinePen();
    const int m = CheckOutlineUnit(tools_.PenWidth);
    TCanvas& c = picture_.Canvas();
    c.MoveTo(CurX - 5 * m, CurY);
    c.LineTo(CurX - 3 * m, CurY + 3 * m);
    c.LineTo(CurX + 2 * m, CurY - 4 * m);
}

void DrawingSurface::DrawCrossOutline() {
    if (!CurSet()) return;
    SetOutlinePen();
    const int n = CrossOutlineHalf(tools_.PenWidth);
    TCanvas& c = picture_.Canvas();
    // + 1 makes up for the end pixel a line leaves out: both strokes run from -n to +n
    c.MoveTo(CurX - n, CurY - n);
    c.LineTo(CurX + n + 1, CurY + n + 1);
    c.MoveTo(CurX - n, CurY + n);
    c.LineTo(CurX + n + 1, CurY - n - 1);
}

void DrawingSurface::DrawRubberBand() {
    if (!AnchorSet() || !CurSet()) return;
    SetOutlinePen();
    DrawShapeFigure();
}

void DrawingSurface::DrawShapeFigure() {
    const ToolChoice* row = RowOf(tools_.ToolCode);
    if (!row) return;
    TCanvas& c = picture_.Canvas();
    switch (row->Figure) {
    case ToolFigure::None:
        break;
    case ToolFigure::Line:
        c.MoveTo(AnchorX, AnchorY);
        c.LineTo(CurX, CurY);
        break;
    case ToolFigure::Rectangle:
        c.Rectangle(AnchorX, AnchorY, CurX, CurY);
        break;
    case ToolFigure::Arrow:
        DrawArrow(AnchorX, AnchorY, CurX, CurY, true);
        break;
    case ToolFigure::DoubleArrow:
        DrawDoubleArrow(AnchorX, AnchorY, CurX, CurY);
        break;
    case ToolFigure::Ellipse:
        c.Ellipse(AnchorX, AnchorY, CurX, CurY);
        break;
    }
}

void DrawingSurface::DrawArrow(int x1, int y1, int x2, int y2, bool withShaft) {
    TCanvas& c = picture_.Canvas();
    if (withShaft) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    }
    const ArrowBarbs head = ArrowHead(x1, y1, x2, y2, tools_.PenWidth);
    for (TPoint end : {head.First, head.Second}) {
        c.MoveTo(x2, y2);
        c.LineTo(end.X, end.Y);
    }
}

void DrawingSurface::DrawDoubleArrow(int x1, int y1, int x2, int y2) {
    DrawArrow(x1, y1, x2, y2, true);
    DrawArrow(x2, y2, x1, y1, false);
}

void DrawingSurface::TrackPen(TShiftState shift, int x, int y) {
    const int r = PenCircleRadius(tools_.PenWidth);
    DrawPenCircle(r);
    CurX = x;
    CurY = y;
    if (shift.Contains(TShiftState::ssLeft)) {
        ApplyPen();
        // From the position the press (or the previous segment) left; the end pixel
        // is left out and starts the next segment. Drawn also towards points beyond
        // the picture's edge while the button is held, clipped to the picture.
        picture_.Canvas().LineTo(CurX, CurY);
    }
    DrawPenCircle(r);
}

void DrawingSurface::TrackEraser(TShiftState shift, int x, int y) {
    const EraserHalfSize e = EraserSize(tools_.PenWidth);
    DrawEraserFrame(e.RX, e.RY);
    CurX = x;
    CurY = y;
    if (shift.Contains(TShiftState::ssLeft)) {
        const int left = x - e.RX, top = y - e.RY;
        const TRect changed = BitBlt(picture_, left, top, 2 * e.RX + 1, 2 * e.RY + 1,
                                     tools_.OriginalImage, left, top);
        if (Refresh && !changed.IsEmpty()) Refresh(changed);
    }
    DrawEraserFrame(e.RX, e.RY);
}

void DrawingSurface::TrackShape(TShiftState shift, int x, int y) {
    const int r = PenCircleRadius(tools_.PenWidth);
    DrawPenCircle(r);
    DrawRubberBand();
    const bool left = shift.Contains(TShiftState::ssLeft);
    if (!left && AnchorSet() && x == -1 && y == -1) {
        // The tool window takes the feedback off in the middle of a drag (a
        // shortcut, the context menu): complete the figure where the user last saw
        // it, not towards a point that means "none"; with no such point, drop it.
        if (!CurSet()) {
            AnchorX = AnchorY = CurX = CurY = -1;
            return;
        }
        x = CurX;
        y = CurY;
        shift = TShiftState();
    }
    CurX = x;
    CurY = y;
    if (shift.Contains(TShiftState::ssShift) && AnchorSet()) {
        const ToolChoice* row = RowOf(tools_.ToolCode);
        const bool lineLike = row && row->Snap == ShiftSnap::Line;
        const TPoint c = lineLike ? ConstrainToLine({AnchorX, AnchorY}, {CurX, CurY})
                                  : ConstrainToSquare({AnchorX, AnchorY}, {CurX, CurY});
        CurX = c.X;
        CurY = c.Y;
    }
    DrawPenCircle(r);
    if (left) {
        if (!AnchorSet()) {
            if (!pressing_) return; // a drag that lost its figure draws nothing new
            AnchorX = CurX;
            AnchorY = CurY;
        }
        DrawRubberBand();
        return;
    }
    if (!AnchorSet()) return;
    DrawPenCircle(r);
    ApplyPen();
    DrawShapeFigure();
    AnchorX = AnchorY = CurX = CurY = -1;
}

void DrawingSurface::TrackStamp(TShiftState shift, int x, int y) {
    const StampMark stamp = RowOf(tools_.ToolCode)->Stamp;
    DrawOutline();
    CurX = x;
    CurY = y;
    // The anchor marks that this press has stamped; a drag moves only the outline.
    if (shift.Contains(TShiftState::ssLeft) && AnchorX == -1 && AnchorY == -1) {
        AnchorX = CurX;
        AnchorY = CurY;
        const StampLetter letter = StampLetterFor(stamp.Symbol);
        StampGlyph(CurX, CurY, stamp.Color, letter.Font, letter.Text);
    }
    DrawOutline();
}

void DrawingSurface::StampGlyph(int x, int y, TColor color, const QString& font,
                                const QString& glyph) {
    TCanvas& c = picture_.Canvas();
    c.Font.Name = font;
    c.Font.Style = fsBold;
    c.Font.Size = GlyphSizeFor(tools_.PenWidth);
    c.Brush.Style = bsClear;
    c.SetTextAlign(TA_CENTER | TA_TOP);
    c.Font.Color = clBlack;
    int h = c.TextHeight(glyph);
    c.TextOut(x + 1, y - h / 2 + 1, glyph); // the shadow, one pixel right and down
    c.Font.Color = color;
    h = c.TextHeight(glyph);
    c.TextOut(x, y - h / 2, glyph);
}

void DrawingSurface::NotifyTextBox() {
    if (TextBoxChanged) TextBoxChanged();
}

void DrawingSurface::FitTextBoxWidth() {
    // measured on the picture's canvas, which carries the box's font then
    picture_.Canvas().Font.Assign(Edit1.Font);
    Edit1.ClientWidth = picture_.Canvas().TextWidth(Edit1.Text + QStringLiteral("xx"));
}

void DrawingSurface::TrackText(TShiftState shift, int x, int y) {
    DrawTextMarker();
    CurX = x;
    CurY = y;
    if (shift.Contains(TShiftState::ssLeft)) {
        AnchorX = CurX;
        AnchorY = CurY;
        Edit1.Font.Color = tools_.PenColor;
        TCanvas& c = picture_.Canvas();
        c.Font.Assign(Edit1.Font);
        Edit1.ClientHeight = c.TextHeight(QStringLiteral("X"));
        // the box's bottom-left corner is the press point; an open box moves
        // here with its text
        Edit1.Top = AnchorY - Edit1.Height();
        Edit1.Left = AnchorX;
        FitTextBoxWidth();
        Edit1.Visible = true;
        NotifyTextBox();
        if (FocusTextBox) FocusTextBox();
    }
    DrawTextMarker();
}

void DrawingSurface::Edit1Change(const QString& text) {
    Edit1.Text = text;
    FitTextBoxWidth();
    NotifyTextBox();
}

bool DrawingSurface::Edit1KeyPress(QChar key) {
    if (key == QChar(13)) {
        CommitText();
        DrawTextMarker();
        return true;
    }
    if (key == QChar(27)) {
        DiscardText();
        DrawTextMarker();
        return true;
    }
    return false;
}

void DrawingSurface::CommitText() {
    TCanvas& c = picture_.Canvas();
    c.Font.Assign(Edit1.Font);
    c.Brush.Style = bsClear;
    c.SetTextAlign(TA_LEFT | TA_TOP);
    Edit1.Visible = false;
    // the edit control shows its text from the box's top-left corner
    const int x = Edit1.Left, y = Edit1.Top;
    if (Edit1.Font.Size >= 20) {
        // large text gets a black shadow one pixel right and down
        c.Font.Color = clBlack;
        c.TextOut(x + 1, y + 1, Edit1.Text);
    }
    c.Font.Color = Edit1.Font.Color;
    c.TextOut(x, y, Edit1.Text);
    Edit1.Text.clear();
    FitTextBoxWidth();
    NotifyTextBox();
}

void DrawingSurface::DiscardText() {
    Edit1.Text.clear();
    Edit1.Visible = false;
    FitTextBoxWidth();
    NotifyTextBox();
}

void DrawingSurface::SizeTextBox() {
    Edit1.Font.Size = TextSizeFor(tools_.PenWidth);
    TCanvas& c = picture_.Canvas();
    c.Font.Assign(Edit1.Font);
    Edit1.ClientHeight = c.TextHeight(QStringLiteral("X"));
    FitTextBoxWidth();
    NotifyTextBox();
}

void DrawingSurface::RecolorTextBox(TColor color) {
    Edit1.Font.Color = color;
    NotifyTextBox();
    if (Edit1.Visible && FocusTextBox) FocusTextBox();
}

void DrawingSurface::ResetTextBox() {
    Edit1.Visible = false;
    Edit1.Text.clear();
    TCanvas& c = picture_.Canvas();
    c.Font.Assign(Edit1.Font);
    Edit1.ClientHeight = c.TextHeight(QStringLiteral("X"));
    FitTextBoxWidth();
    NotifyTextBox();
}

} // namespace markora
