// Reads the BMP writer's files field by field as the BMP format lays them out.
#include "output/BmpWriter.h"

#include "output/ExportTestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace markora {
namespace {

using testing::NoisePicture;
using testing::PalettePicture;
using testing::TestPicture;
using testing::Xorshift;

std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t pos) {
    return std::uint32_t(b[pos]) | (std::uint32_t(b[pos + 1]) << 8);
}
// Joins two 16-bit halves, low half first: the bytes 36 00 00 00 give 0x36, which is 54. Neither
// reader checks the length, so callers must first know that the file reaches that far.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t pos) {
    return Le16(b, pos) | (Le16(b, pos + 2) << 16);
}

// 16-bit screens: random 5-6-5 (or 5-5-5) values widened to 8 bits per channel
// by repeating their top bits, as an X server hands them out. The file must
// hold the original values again.
struct HighColourPicture {
    TestPicture Picture;
    // Row by row from the top, so the value of pixel (x, y) is at y * width + x.
    std::vector<std::uint16_t> Values;
};

HighColourPicture HighColour(int width, int height, int depth) {
    HighColourPicture h{TestPicture(width, height, depth), {}};
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    Xorshift rng(3);
    // Any depth other than 15 gets six green bits, so callers should pass only 15 or 16.
    const int greenBits = depth == 15 ? 5 : 6;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = rng.Next() & 31, g = rng.Next() & ((1u << greenBits) - 1),
                                b = rng.Next() & 31;
            // Red sits above green and blue: it is shifted by 11 with six green bits and by 10
            // with five.
            h.Values.push_back(static_cast<std::uint16_t>((r << (5 + greenBits)) | (g << 5) | b));
            const std::uint32_t r8 = (r << 3) | (r >> 2), b8 = (b << 3) | (b >> 2);
            // Repeating the top bits maps the full range onto 0 to 255, and dropping the low bits
            // gives the value back. Six-bit 33 becomes 132 | 2 = 134, and 134 >> 2 is 33 again;
            // five-bit 16 becomes 128 | 4 = 132.
            const std::uint32_t g8 = greenBits == 6 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
            h.Picture.At(x, y) = kOpaque | (r8 << 16) | (g8 << 8) | b8;
        }
    return h;
}

struct BmpCase {
    const char* Name;
    TestPicture Picture;
    // Bits per pixel expected in the file, which can differ from the picture's depth: depth 15 is
    // stored in 16 bits, and depth 8 without a palette in 24.
    int BitCount;
    std::vector<std::uint16_t> HighColourValues; // for 16-bit rows only
};

class BmpLayout : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpLayout, HeadersTableAndRowsAreRight) {
    const BmpCase& c = GetParam();
    const TestPicture& p = c.Picture;
    VectorSink sink;
    WriteBmp(p.View(), sink);
    const std::vector<std::uint8_t>& f = sink.Bytes;
    // The header checks below index the bytes directly, so the test must stop here if the two
    // headers (14 + 40 bytes) are not complete.
    ASSERT_GE(f.size(), 54u);

    const bool masks = c.BitCount == 16;
    const std::uint32_t tableEntries = c.BitCount <= 8 ? 1u << c.BitCount : 0u;
    // Pixels follow the headers and either three 4-byte masks or the colour table: offset 54 for
    // 24 and 32 bits, 66 for 16 bits, 62 for 1 bit, 118 for 4 bits and 1078 for 8 bits.
    const std::uint32_t offBits = 14 + 40 + (masks ? 12 : 4 * tableEntries);
    // Rows are rounded up to whole 4-byte units. Three pixels of 24 bits use 72 bits: (72 + 31) /
    // 32 = 3 units, so 12 bytes, of which the last 3 are padding.
    const std::uint32_t rowBytes = ((p.Width * c.BitCount + 31) / 32) * 4;

    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), f.size());
    EXPECT_EQ(Le32(f, 6), 0u);
    EXPECT_EQ(Le32(f, 10), offBits);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), std::uint32_t(p.Width));
    EXPECT_EQ(Le32(f, 22), std::uint32_t(p.Height)); // positive height: bottom-up
    EXPECT_EQ(Le16(f, 26), 1u);
    EXPECT_EQ(Le16(f, 28), std::uint32_t(c.BitCount));
    EXPECT_EQ(Le32(f, 30), masks ? 3u : 0u); // BI_BITFIELDS or BI_RGB
    EXPECT_EQ(Le32(f, 34), rowBytes * p.Height);
    EXPECT_EQ(Le32(f, 46), tableEntries);
    // Fatal, unlike most checks above it, because the loops below read up to the last byte of the
    // last row.
    ASSERT_EQ(f.size(), offBits + rowBytes * p.Height);

    if (masks) {
        const bool five = p.Depth == 15;
        EXPECT_EQ(Le32(f, 54), five ? 0x7c00u : 0xf800u);
        EXPECT_EQ(Le32(f, 58), five ? 0x03e0u : 0x07e0u);
        EXPECT_EQ(Le32(f, 62), 0x001fu);
    }
    for (std::uint32_t i = 0; i < tableEntries; ++i) {
        const std::size_t at = 54 + 4 * i;
        // A palette shorter than the table must be filled up with zero entries. The mask drops the
        // alpha byte, which the file stores as zero.
        const Pixel expected = i < p.Palette.size() ? p.Palette[i] & 0xffffffu : 0u;
        EXPECT_EQ((Pixel(f[at + 2]) << 16) | (Pixel(f[at + 1]) << 8) | f[at], expected)
            << "entry " << i;
        EXPECT_EQ(f[at + 3], 0);
    }

    for (int y = 0; y < p.Height; ++y) {
        // Rows are stored from the bottom up: with a height of 3, y = 0 is the third row in the
        // file and y = 2 the first.
        const std::size_t row = offBits + static_cast<std::size_t>(p.Height - 1 - y) * rowBytes;
        for (int x = 0; x < p.Width; ++x) {
            const Pixel want = p.At(x, y) & 0xffffffu;
            switch (c.BitCount) {
            case 24:
            case 32: {
                // Bytes lie in the order blue, green, red, so the red byte is at + 2.
                const std::size_t at = row + static_cast<std::size_t>(x) * (c.BitCount / 8);
                ASSERT_EQ((Pixel(f[at + 2]) << 16) | (Pixel(f[at + 1]) << 8) | f[at], want)
                    << x << "," << y;
                if (c.BitCount == 32) {
                    ASSERT_EQ(f[at + 3], 0);
                }
                break;
            }
            case 16:
                ASSERT_EQ(Le16(f, row + 2 * x), c.HighColourValues[y * p.Width + x])
                    << x << "," << y;
                break;
            default: {
                const std::size_t bit = static_cast<std::size_t>(x) * c.BitCount;
                // The leftmost pixel takes the highest bits of a byte. With 4 bits, x = 1 starts
                // at bit 4 and is shifted by 8 - 4 - 4 = 0, the low half; with 1 bit, x = 9 is in
                // byte 1, shifted by 6.
                const std::uint32_t index =
                    (f[row + bit / 8] >> (8 - c.BitCount - bit % 8)) & ((1u << c.BitCount) - 1);
                // Checked before the palette is indexed. The next check compares colours and not
                // indexes, so a writer may choose either of two equal palette entries.
                ASSERT_LT(index, p.Palette.size());
                ASSERT_EQ(p.Palette[index] & 0xffffffu, want) << x << "," << y;
            }
            }
        }
        // Padding: everything after the last pixel's bits is zero.
        const std::size_t usedBits = static_cast<std::size_t>(p.Width) * c.BitCount;
        if (usedBits % 8 != 0) {
            // Mask of the bits left over in the last byte used. A width of 13 at 1 bit uses 5 bits
            // of byte 1, so the mask is 0xff >> 5 = 0x07, and the loop below then checks bytes 2
            // and 3.
            const std::uint8_t spare = static_cast<std::uint8_t>(0xff >> (usedBits % 8));
            EXPECT_EQ(f[row + usedBits / 8] & spare, 0) << "row " << y;
        }
        for (std::size_t i = (usedBits + 7) / 8; i < rowBytes; ++i)
            EXPECT_EQ(f[row + i], 0) << "row " << y;
    }
}

// Changes only the depth of its own copy; pixels and palette stay, which gives a depth 8 picture
// that has no palette.
TestPicture WithDepth(TestPicture p, int depth) {
    p.Depth = depth;
    return p;
}

// The picture and its values must come from the same HighColour call, because the 16-bit check
// compares them pixel by pixel.
BmpCase HighColourCase(const char* name, int width, int height, int depth) {
    HighColourPicture h = HighColour(width, height, depth);
    return BmpCase{name, h.Picture, 16, h.Values};
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BmpLayout,
    ::testing::Values(BmpCase{"rgbOnePixelPadded", NoisePicture(1, 1), 24, {}},
                      BmpCase{"rgbOddWidthPadded", NoisePicture(3, 2), 24, {}},
                      BmpCase{"rgbRowFillsFourBytes", NoisePicture(4, 3), 24, {}},
                      BmpCase{"depth32", WithDepth(NoisePicture(5, 3), 32), 32, {}},
                      HighColourCase("depth16With565Masks", 5, 3, 16),
                      HighColourCase("depth15With555Masks", 3, 4, 15),
                      BmpCase{"palette1BitOddWidth", PalettePicture(13, 3, 1, 2), 1, {}},
                      // BMP has no 2-bit rows: 4 bits, 16 table entries.
                      BmpCase{"palette2BitAs4Bit", PalettePicture(5, 2, 2, 4), 4, {}},
                      BmpCase{"palette4BitOddWidth", PalettePicture(7, 3, 4, 16), 4, {}},
                      BmpCase{"palette8Bit", PalettePicture(6, 5, 8, 256), 8, {}},
                      BmpCase{
                          "depth8WithoutPaletteAs24", WithDepth(NoisePicture(3, 3), 8), 24, {}}),
    [](const ::testing::TestParamInfo<BmpCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace markora
