#pragma once

#include "common/Types.h"

namespace markora {

// Sizes and points of the outlines, shapes and stamps, from the pen width in
// pixels and the points handed in. Plain functions so they can be checked in
// tables.

// Radius of the pen circle (diameter 2R + 1): 1, 3, 6, 10 for widths 3, 7, 13, 21.
constexpr int PenCircleRadius(int penWidth) {
    return penWidth / 2;
}

struct EraserHalfSize {
    int RX, RY;
};
// Half sizes of the erased block, which is (2RX + 1) x (2RY + 1):
// 29 x 21, 65 x 49, 121 x 91, 195 x 147 for widths 3, 7, 13, 21.
EraserHalfSize EraserSize(int penWidth);

// Unit m of the check-mark outline: 1, 2, 4, 6.
int CheckOutlineUnit(int penWidth);
// Half size n of the cross outline: 2, 5, 10, 16.
int CrossOutlineHalf(int penWidth);

// Text size in points of the text box: 9, 16, 24, 39.
int TextSizeFor(int penWidth);
// Size in points of the check-mark and cross glyphs: 17, 39, 72, 116.
int GlyphSizeFor(int penWidth);

// Shift held with a line or an arrow: horizontal, vertical, or exactly 45 degrees
// when the drag is within 18 degrees of a diagonal.
TPoint ConstrainToLine(TPoint anchor, TPoint current);
// Shift held with a rectangle or an ellipse: a square of the drag's smaller extent.
TPoint ConstrainToSquare(TPoint anchor, TPoint current);

// Length of the arrow head: 10, 25, 46, 73.
int ArrowHeadLength(int penWidth);

struct ArrowBarbs {
    TPoint First, Second;
};
// End points of the two barbs of the head at (x2, y2) of an arrow from (x1, y1).
ArrowBarbs ArrowHead(int x1, int y1, int x2, int y2, int penWidth);

} // namespace markora
