#pragma once

#include "common/Types.h"

#include <vector>

namespace markora {

// A read-only look at a picture's pixels, as encoders and the clipboard take it.
// Depth is the colour depth the picture stands for (24 for a usual X11 screen);
// the pixels themselves are always stored as 32-bit 0xFFRRGGBB. Pictures of 8 or
// fewer bits carry their palette, and each pixel then holds its palette entry's colour.
struct PixelView {
    const Pixel* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0; // in pixels
    int Depth = 24;
    const std::vector<Pixel>* Palette = nullptr;

    const Pixel* Row(int y) const { return Pixels + static_cast<long>(y) * Stride; }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

} // namespace markora
