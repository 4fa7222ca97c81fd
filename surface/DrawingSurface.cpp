#include "surface/DrawingSurface.h"

#include "canvas/Canvas.h"
#include "surface/Geometry.h"

#include <algorithm>

namespace markora {

namespace {
constexpr TShiftState kLeft = TShiftState::ssLeft;
}

DrawingSurface::DrawingSurface(TToolState& tools) : tools_(tools) {}

void DrawingSurface::ResetAllPositions() {
    AnchorX = AnchorY = CurX = CurY = -1;
    UndoAnchorX = AnchorX;
    UndoAnchorY = AnchorY;
    UndoCurX = CurX;
    UndoCurY = CurY;
}

void DrawingSurface::Img1MouseDown(TMouseButton, TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    // The right button opens the context menu; only a press with the left button
    // held (whichever button went down) draws and takes the snapshot.
    if (!shift.Contains(TShiftState::ssLeft)) return;
    UndoAnchorX = AnchorX;
    UndoAnchorY = AnchorY;
    UndoCurX = CurX;
    UndoCurY = CurY;
    // The snapshot holds the outline drawn at the current point just saved, so
    // that Undo can take it off again with the restored positions.
    tools_.UndoImage.Assign(picture_);
    picture_.Canvas().MoveTo(x, y);
    TrackPointer(shift, x, y);
}

void DrawingSurface::Img1MouseMove(TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    TrackPointer(shift, x, y);
}

void DrawingSurface::Img1MouseUp(TMouseButton, TShiftState shift, int x, int y) {
    LastMouseShift = shift & kLeft;
    const int tool = tools_.ToolCode;
    const bool shapeTool = tool == ToolCodes::Line || tool == ToolCodes::Rectangle ||
                           tool == ToolCodes::Arrow || tool == ToolCodes::DoubleArrow ||
                           tool == ToolCodes::Ellipse;
    if (shapeTool && AnchorSet()) TrackPointer(shift, x, y);
    AnchorX = -1;
    AnchorY = -1;
}

void DrawingSurface::TrackPointer(TShiftState shift, int x, int y) {
    switch (tools_.ToolCode) {
    case ToolCodes::Pen:
        TrackPen(shift, x, y);
        break;
    case ToolCodes::Eraser:
        TrackEraser(shift, x, y);
        break;
    default:
        // No tool yet: the current point is not updated.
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
        const long long left = static_cast<long long>(x) - e.RX;
        const long long top = static_cast<long long>(y) - e.RY;
        // Positions far off the picture: the block is clipped anyway, so clamp the
        // corner into a range where its arithmetic cannot overflow.
        auto clampPos = [](long long v) {
            return static_cast<int>(std::max<long long>(std::min<long long>(v, 1 << 30),
                                                        -(1 << 30)));
        };
        const TRect changed = BitBlt(picture_, clampPos(left), clampPos(top), 2 * e.RX + 1,
                                     2 * e.RY + 1, tools_.OriginalImage, clampPos(left),
                                     clampPos(top));
        if (Refresh && !changed.IsEmpty()) Refresh(changed);
    }
    DrawEraserFrame(e.RX, e.RY);
}

} // namespace markora
