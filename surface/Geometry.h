#pragma once

namespace markora {

// Sizes of the pointer outlines and the eraser, from the pen width in pixels.

// Radius of the pen circle (diameter 2R + 1): 1, 3, 6, 10 for widths 3, 7, 13, 21.
constexpr int PenCircleRadius(int penWidth) { return penWidth / 2; }

struct EraserHalfSize {
    int RX, RY;
};
// Half sizes of the erased block, which is (2RX + 1) x (2RY + 1):
// 29 x 21, 65 x 49, 121 x 91, 195 x 147 for widths 3, 7, 13, 21.
EraserHalfSize EraserSize(int penWidth);

} // namespace markora
