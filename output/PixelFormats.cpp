/*
 * Picks the index width for PNG and BMP palette rows and turns pixel colours back into palette
 * indexes. The constructor fixes the slots and a colour-to-slot map; IndexOf answers from the last
 * hit, the map or a nearest-colour search. IndexOf changes that state, so threads must not share
 * an indexer.
 */
#include "output/PixelFormats.h"

#include <limits>

namespace markora {

int PngPaletteBits(int depth) {
    if (depth <= 1) return 1;
    if (depth <= 2) return 2;
    if (depth <= 4) return 4;
    return 8;
}

int BmpPaletteBits(int depth) {
    if (depth <= 1) return 1;
    if (depth <= 4) return 4;
    return 8;
}

// entries must lie between 1 and 256, since a slot number is kept in 8 bits.
PaletteIndexer::PaletteIndexer(const std::vector<Pixel>& palette, int entries)
    : entries_(static_cast<std::size_t>(entries), 0u) {
    for (int i = 0; i < entries && i < static_cast<int>(palette.size()); ++i)
        entries_[i] = palette[i] & 0xffffffu;
    for (int i = entries - 1; i >= 0; --i) // backwards, so the first of equal entries stays
        index_[entries_[i]] = static_cast<std::uint8_t>(i);
}

std::uint8_t PaletteIndexer::IndexOf(Pixel pixel) {
    pixel &= 0xffffffu;
    // Screens have long runs of one colour; the last hit saves most hash look-ups.
    if (haveLast_ && pixel == lastPixel_) return lastIndex_;
    std::uint8_t index = 0;
    if (auto it = index_.find(pixel); it != index_.end()) {
        index = it->second;
    } else {
        long best = std::numeric_limits<long>::max();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const long dr = long((pixel >> 16) & 0xff) - long((entries_[i] >> 16) & 0xff);
            const long dg = long((pixel >> 8) & 0xff) - long((entries_[i] >> 8) & 0xff);
            const long db = long(pixel & 0xff) - long(entries_[i] & 0xff);
            const long d = dr * dr + dg * dg + db * db;
            // Strictly less, so the lowest slot wins a tie.
            if (d < best) {
                best = d;
                index = static_cast<std::uint8_t>(i);
            }
        }
        // Stored like a palette colour, so the full search runs once per unknown colour.
        index_[pixel] = index;
    }
    lastPixel_ = pixel;
    lastIndex_ = index;
    haveLast_ = true;
    return index;
}

} // namespace markora
