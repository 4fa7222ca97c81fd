#pragma once

#include "canvas/Bitmap.h"
#include "common/Types.h"
#include "surface/ToolState.h"

#include <functional>

namespace markora {

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Everything the drawing surface does with pointer events, without a window: the
// surface picture, the drawing state and the one routine every event goes through.
// The window (TScreenForm) only turns platform events into these calls and paints
// the picture.
class DrawingSurface {
public:
    explicit DrawingSurface(TToolState& tools);

    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }

    // Drawing state; -1 means no point. A point is set only when both coordinates
    // are 0 or more.
    int CurX = -1, CurY = -1;
    int AnchorX = -1, AnchorY = -1;
    int UndoCurX = -1, UndoCurY = -1, UndoAnchorX = -1, UndoAnchorY = -1;
    // Only the left-button member of the last mouse event's shift state.
    TShiftState LastMouseShift;

    bool CurSet() const { return CurX >= 0 && CurY >= 0; }
    bool AnchorSet() const { return AnchorX >= 0 && AnchorY >= 0; }

    // Repaints a rectangle of the picture at once; block copies need it because
    // they bypass the canvas's change report.
    std::function<void(const TRect&)> Refresh;

    void Img1MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void Img1MouseMove(TShiftState shift, int x, int y);
    void Img1MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    // The one road of every pointer event, Shift change and tool window change:
    // takes the outline off at the old current point, moves the current point, lets
    // the active tool act, and draws the outline at the new point.
    void TrackPointer(TShiftState shift, int x, int y);

    void ApplyPen();
    void DrawPenCircle(int r);
    void DrawEraserFrame(int rx, int ry);

    // All eight positions to none, as after a new freeze.
    void ResetAllPositions();

private:
    void TrackPen(TShiftState shift, int x, int y);
    void TrackEraser(TShiftState shift, int x, int y);
    void SetOutlinePen();

    TToolState& tools_;
    TBitmap picture_;
};

} // namespace markora
