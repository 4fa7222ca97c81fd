/*
 * Encodes a picture as an uncompressed bitmap and passes it to a byte sink in order, holding only
 * the header and one row in memory. LayoutFor chooses the pixel format once, and the header
 * fields, the colour table and PackRow all follow that choice, so they cannot disagree. Empty and
 * oversized pictures are rejected before the first write. A sink that throws later leaves the
 * caller with the header or rows already written.
 */
#include "output/BmpWriter.h"

#include "output/ExportError.h"
#include "output/PixelFormats.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace markora {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Shifting bytes out gives little-endian order on any host. The pointer is taken by reference and
// moves past the field, so the order of calls is the file layout; the caller must provide the
// room.
void Put16(std::uint8_t*& p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p += 2;
}

void Put32(std::uint8_t*& p, std::uint32_t v) {
    Put16(p, v & 0xffff);
    Put16(p, v >> 16);
}

// The masks count only with kBiBitfields, and paletteEntries is nonzero only for palette pictures,
// so at most one of the two follows the info header.
struct Layout {
    int bitCount = 24;
    std::uint32_t compression = kBiRgb;
    std::uint32_t masks[3] = {0, 0, 0};
    int paletteEntries = 0;
};

// The palette test comes first; a shallow picture that fails it matches no later branch and keeps
// the 24-bit default.
Layout LayoutFor(const PixelView& picture) {
    Layout l;
    if (IsPalettePicture(picture)) {
        l.bitCount = BmpPaletteBits(picture.Depth);
        l.paletteEntries = 1 << l.bitCount;
    } else if (picture.Depth > 24) {
        l.bitCount = 32;
    } else if (picture.Depth > 8 && picture.Depth <= 16) {
        l.bitCount = 16;
        l.compression = kBiBitfields;
        if (picture.Depth == 15) {
            l.masks[0] = 0x7c00;
            l.masks[1] = 0x03e0;
            l.masks[2] = 0x001f;
        } else {
            l.masks[0] = 0xf800;
            l.masks[1] = 0x07e0;
            l.masks[2] = 0x001f;
        }
    }
    return l;
}

// The palette case ORs bits into place, so `out` must arrive zeroed, and only that case
// dereferences `indexer`, which is null for the other layouts.
void PackRow(const PixelView& picture, const Layout& l, int y, PaletteIndexer* indexer,
             std::uint8_t* out) {
    const Pixel* pixels = picture.Row(y);
    const int width = picture.Width;
    switch (l.bitCount) {
    case 32:
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<std::uint8_t>(pixels[x]);
            out[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            out[2] = static_cast<std::uint8_t>(pixels[x] >> 16);
            out[3] = 0;
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(pixels[x]);
            out[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            out[2] = static_cast<std::uint8_t>(pixels[x] >> 16);
        }
        break;
    case 16: {
        // The pixels of a 15- or 16-bit screen are its values widened to 8 bits;
        // the top bits of each channel are the original value again.
        const bool six = l.masks[1] == 0x07e0;
        for (int x = 0; x < width; ++x, out += 2) {
            const Pixel p = pixels[x];
            // For 0xFF8000, r is 31 and b is 0; green gives 32 in six bits, so v is 0xFC00, or 16
            // in five bits, so v is 0x7E00.
            const std::uint32_t r = (p >> 19) & 0x1f, b = (p >> 3) & 0x1f;
            const std::uint32_t v = six ? (r << 11) | (((p >> 10) & 0x3f) << 5) | b
                                        : (r << 10) | (((p >> 11) & 0x1f) << 5) | b;
            out[0] = static_cast<std::uint8_t>(v);
            out[1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    }
    default: {
        const int bits = l.bitCount;
        const int perByte = 8 / bits;
        for (int x = 0; x < width; ++x) {
            // With 4 bits, x = 0 shifts by 4 and x = 1 by 0; with 1 bit, the shifts run from 7
            // down to 0.
            const int shift = 8 - bits * (x % perByte + 1); // leftmost pixel in the high bits
            out[x / perByte] |= static_cast<std::uint8_t>(indexer->IndexOf(pixels[x]) << shift);
        }
        break;
    }
    }
}

} // namespace

void WriteBmp(const PixelView& picture, ByteSink& sink) {
    if (picture.IsEmpty()) throw ExportError("BMP-Fehler: leeres Bild");
    const Layout l = LayoutFor(picture);
    // Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, giving 16 bytes with one
    // of padding. Widening before the multiplication keeps a large width from overflowing int.
    const std::uint64_t rowBytes =
        ((static_cast<std::uint64_t>(picture.Width) * l.bitCount + 31) / 32) * 4;
    const std::uint64_t imageSize = rowBytes * static_cast<std::uint64_t>(picture.Height);
    const std::uint32_t extra =
        l.compression == kBiBitfields ? 12u : static_cast<std::uint32_t>(l.paletteEntries) * 4;
    // Pixel data starts at 54 without extras, 66 with masks and 1078 with 256 palette entries.
    const std::uint32_t offBits = kFileHeaderSize + kInfoHeaderSize + extra;
    // The header's size fields are 32 bits wide.
    if (imageSize + offBits > std::numeric_limits<std::uint32_t>::max())
        throw ExportError("BMP-Fehler: Bild zu groß");

    std::vector<std::uint8_t> header(offBits, 0);
    std::uint8_t* p = header.data();
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, static_cast<std::uint32_t>(imageSize + offBits));
    Put32(p, 0); // two reserved words
    Put32(p, offBits);
    Put32(p, kInfoHeaderSize);
    Put32(p, static_cast<std::uint32_t>(picture.Width));
    Put32(p, static_cast<std::uint32_t>(picture.Height)); // positive: rows bottom-up
    Put16(p, 1);                                          // planes
    Put16(p, static_cast<std::uint32_t>(l.bitCount));
    Put32(p, l.compression);
    Put32(p, static_cast<std::uint32_t>(imageSize));
    Put32(p, 0); // no resolution: the picture is a screen copy
    Put32(p, 0);
    Put32(p, static_cast<std::uint32_t>(l.paletteEntries));
    Put32(p, 0); // all colours important

    std::unique_ptr<PaletteIndexer> indexer;
    if (l.compression == kBiBitfields) {
        for (std::uint32_t mask : l.masks)
            Put32(p, mask);
    } else if (l.paletteEntries > 0) {
        // The same indexer supplies the colour table and later the pixel indexes, so both use one
        // numbering. The header has room for exactly paletteEntries colours.
        indexer = std::make_unique<PaletteIndexer>(*picture.Palette, l.paletteEntries);
        for (Pixel c : indexer->Entries()) {
            *p++ = static_cast<std::uint8_t>(c);
            *p++ = static_cast<std::uint8_t>(c >> 8);
            *p++ = static_cast<std::uint8_t>(c >> 16);
            *p++ = 0;
        }
    }
    sink.Write(header.data(), header.size());

    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int y = picture.Height - 1; y >= 0; --y) {
        std::memset(row.data(), 0, row.size()); // padding and packed bits start at zero
        PackRow(picture, l, y, indexer.get(), row.data());
        sink.Write(row.data(), row.size());
    }
}

} // namespace markora
