#pragma once

#include "common/PixelView.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace markora {

// A picture of 8 or fewer bits is written as a palette picture only when it
// carries its palette; without one its pixels are all we know, so it is written
// as direct colour like a 24-bit picture.
inline bool IsPalettePicture(const PixelView& picture) {
    return picture.Depth <= 8 && picture.Palette != nullptr && !picture.Palette->empty();
}

// Bits per palette index for PNG (1, 2, 4 or 8) and BMP (1, 4 or 8, since BMP has
// no 2-bit rows): the smallest legal size that holds the picture's depth.
int PngPaletteBits(int depth);
int BmpPaletteBits(int depth);

// Maps each pixel back to its palette index. Pixels hold their entry's colour, so
// an exact match is the rule; a colour not in the palette (which a correct
// picture never has) gets the nearest entry rather than failing the whole save.
// When two entries share a colour the first one wins.
class PaletteIndexer {
  public:
    // entries: the number of palette slots written (2^bits); a shorter palette
    // is padded with black, a longer one cut.
    PaletteIndexer(const std::vector<Pixel>& palette, int entries);

    std::uint8_t IndexOf(Pixel pixel);
    // The written palette, RGB in 0x00RRGGBB, exactly `entries` long.
    const std::vector<Pixel>& Entries() const { return entries_; }

  private:
    std::vector<Pixel> entries_;
    std::unordered_map<Pixel, std::uint8_t> index_;
    Pixel lastPixel_ = 0;
    std::uint8_t lastIndex_ = 0;
    bool haveLast_ = false;
};

} // namespace markora
