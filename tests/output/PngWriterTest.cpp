// Checks the PNG writer's files with a reader written here from the PNG
// standard: chunk lengths, CRCs and order, IDAT sizes, the zlib stream, the
// filter byte of every row and the pixels after undoing the filter.
#include "output/PngWriter.h"

#include "output/ExportTestPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace markora {
namespace {

using testing::NoisePicture;
using testing::PalettePicture;
using testing::TestPicture;

struct Chunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
    bool CrcOk = false;
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// Splits a file into chunks; fails the test on a bad signature or a chunk that
// runs past the end.
std::vector<Chunk> WalkChunks(const std::vector<std::uint8_t>& file) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<Chunk> chunks;
    EXPECT_GE(file.size(), 8u);
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t pos = 8;
    while (pos < file.size()) {
        if (file.size() - pos < 12) {
            ADD_FAILURE() << "truncated chunk header at " << pos;
            break;
        }
        const std::uint32_t length = BigEndian32(&file[pos]);
        if (file.size() - pos - 12 < length) {
            ADD_FAILURE() << "chunk runs past the end at " << pos;
            break;
        }
        Chunk c;
        c.Type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        c.Data.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
        const uLong crc = crc32(0L, &file[pos + 4], 4 + length);
        c.CrcOk = crc == BigEndian32(&file[pos + 8 + length]);
        chunks.push_back(std::move(c));
        pos += 12 + length;
    }
    return chunks;
}

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream, std::size_t expected) {
    std::vector<std::uint8_t> out(expected + 1); // one spare byte shows data beyond the rows
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END) << "zlib stream incomplete or damaged";
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the zlib stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// The rows a correct writer filters, computed here from the picture: filter
// byte 1, then each byte minus the byte one pixel to the left.
std::vector<std::uint8_t> ExpectedFilteredRows(const TestPicture& p, int bits) {
    std::vector<std::uint8_t> rows;
    const bool palette = bits < 8 || !p.Palette.empty();
    for (int y = 0; y < p.Height; ++y) {
        std::vector<std::uint8_t> raw;
        if (!palette) {
            for (int x = 0; x < p.Width; ++x) {
                raw.push_back(static_cast<std::uint8_t>(p.At(x, y) >> 16));
                raw.push_back(static_cast<std::uint8_t>(p.At(x, y) >> 8));
                raw.push_back(static_cast<std::uint8_t>(p.At(x, y)));
            }
        } else {
            raw.assign((static_cast<std::size_t>(p.Width) * bits + 7) / 8, 0);
            for (int x = 0; x < p.Width; ++x) {
                std::size_t index = 0;
                while (p.Palette[index] != p.At(x, y))
                    ++index;
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                raw[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
            }
        }
        const std::size_t bpp = palette ? 1 : 3;
        rows.push_back(1);
        for (std::size_t i = 0; i < raw.size(); ++i)
            rows.push_back(static_cast<std::uint8_t>(raw[i] - (i >= bpp ? raw[i - bpp] : 0)));
    }
    return rows;
}

struct PngCase {
    const char* Name;
    TestPicture Picture;
    int BitDepth;  // expected IHDR bit depth
    int ColorType; // expected IHDR colour type
};

// Checks everything about a written file that does not depend on how the
// rows were deflated, and returns the zlib stream from its IDAT chunks.
std::vector<std::uint8_t> CheckFileAndRows(const PngCase& c,
                                           const std::vector<std::uint8_t>& file) {
    const std::vector<Chunk> chunks = WalkChunks(file);
    EXPECT_GE(chunks.size(), 3u);
    if (chunks.size() < 3) return {};

    // Order: IHDR, PLTE only for palette pictures, one or more IDAT, IEND; nothing else.
    std::string order;
    for (const Chunk& ch : chunks) {
        EXPECT_TRUE(ch.CrcOk) << ch.Type;
        if (order.empty() || order.substr(order.size() - 4) != ch.Type) order += ch.Type;
    }
    EXPECT_EQ(order, c.ColorType == 3 ? "IHDRPLTEIDATIEND" : "IHDRIDATIEND");
    EXPECT_TRUE(chunks.back().Data.empty());

    const std::vector<std::uint8_t>& ihdr = chunks[0].Data;
    EXPECT_EQ(ihdr.size(), 13u);
    if (ihdr.size() != 13) return {};
    EXPECT_EQ(BigEndian32(&ihdr[0]), std::uint32_t(c.Picture.Width));
    EXPECT_EQ(BigEndian32(&ihdr[4]), std::uint32_t(c.Picture.Height));
    EXPECT_EQ(ihdr[8], c.BitDepth);
    EXPECT_EQ(ihdr[9], c.ColorType);
    EXPECT_EQ(ihdr[10], 0); // deflate
    EXPECT_EQ(ihdr[11], 0); // adaptive filtering
    EXPECT_EQ(ihdr[12], 0); // no interlace

    if (c.ColorType == 3) {
        const std::vector<std::uint8_t>& plte = chunks[1].Data;
        const std::size_t entries = std::size_t(1) << c.BitDepth;
        EXPECT_EQ(plte.size(), 3 * entries);
        for (std::size_t i = 0; i < entries && 3 * i + 2 < plte.size(); ++i) {
            const Pixel expected =
                i < c.Picture.Palette.size() ? c.Picture.Palette[i] & 0xffffffu : 0u;
            const Pixel written =
                (Pixel(plte[3 * i]) << 16) | (Pixel(plte[3 * i + 1]) << 8) | plte[3 * i + 2];
            EXPECT_EQ(written, expected) << "palette entry " << i;
        }
    }

    // Every IDAT but the last holds exactly 65535 bytes.
    std::vector<std::uint8_t> stream;
    std::vector<std::size_t> sizes;
    for (const Chunk& ch : chunks)
        if (ch.Type == "IDAT") {
            sizes.push_back(ch.Data.size());
            stream.insert(stream.end(), ch.Data.begin(), ch.Data.end());
        }
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 65535u) << "IDAT " << i;
    EXPECT_GT(sizes.back(), 0u);
    EXPECT_LE(sizes.back(), 65535u);

    // zlib header: FLEVEL 1 is what zlib writes for levels 2 to 5.
    EXPECT_GE(stream.size(), 2u);
    if (stream.size() < 2) return {};
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1] >> 6, 1);

    // Inflate also checks the stream's Adler-32.
    const std::vector<std::uint8_t> expectedRows = ExpectedFilteredRows(c.Picture, c.BitDepth);
    const std::vector<std::uint8_t> rows = Inflate(stream, expectedRows.size());
    EXPECT_EQ(rows.size(), expectedRows.size());
    if (rows.size() != expectedRows.size()) return stream;
    const std::size_t rowSize = expectedRows.size() / c.Picture.Height;
    for (int y = 0; y < c.Picture.Height; ++y)
        EXPECT_EQ(rows[y * rowSize], 1) << "filter of row " << y;
    EXPECT_EQ(rows, expectedRows);
    return stream;
}

std::vector<std::uint8_t> ZlibLevel5(const PngCase& c) {
    const std::vector<std::uint8_t> rows = ExpectedFilteredRows(c.Picture, c.BitDepth);
    std::vector<std::uint8_t> reference(compressBound(rows.size()));
    uLongf referenceSize = reference.size();
    EXPECT_EQ(compress2(reference.data(), &referenceSize, rows.data(), rows.size(), 5), Z_OK);
    reference.resize(referenceSize);
    return reference;
}

class PngLayout : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngLayout, ChunksStreamRowsAndPixelsAreRight) {
    const PngCase& c = GetParam();
    VectorSink sink;
    WritePng(c.Picture.View(), sink);
    const std::vector<std::uint8_t> stream = CheckFileAndRows(c, sink.Bytes);

    // Level 5 with the default strategy, nothing else: zlib's own one-shot
    // compression of the same rows gives the same stream byte for byte.
    EXPECT_TRUE(ZlibLevel5(c) == stream) << "IDAT data differs from zlib level 5";
}

TestPicture WidenedPicture(TestPicture p, int depth) {
    p.Depth = depth;
    return p;
}

TestPicture PaletteWithoutPalette() {
    TestPicture p = NoisePicture(6, 4);
    p.Depth = 8;
    return p;
}

TestPicture ShortPalette() {
    // Two colours for a 4-bit picture: the other 14 entries are written black.
    TestPicture p = PalettePicture(5, 3, 4, 2);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngLayout,
    ::testing::Values(PngCase{"rgbOnePixel", NoisePicture(1, 1), 8, 2},
                      PngCase{"rgbOddWidth", NoisePicture(3, 5), 8, 2},
                      // About 200 KB of noise: four IDAT chunks, the last one shorter.
                      PngCase{"rgbSeveralIdatChunks", NoisePicture(301, 223), 8, 2},
                      PngCase{"depth16AsRgb", WidenedPicture(NoisePicture(9, 4), 16), 8, 2},
                      PngCase{"depth32AsRgb", WidenedPicture(NoisePicture(9, 4), 32), 8, 2},
                      PngCase{"depth8WithoutPaletteAsRgb", PaletteWithoutPalette(), 8, 2},
                      PngCase{"palette1BitOddWidth", PalettePicture(13, 3, 1, 2), 1, 3},
                      PngCase{"palette2Bit", PalettePicture(7, 3, 2, 4), 2, 3},
                      PngCase{"palette4BitOddWidth", PalettePicture(7, 4, 4, 16), 4, 3},
                      PngCase{"palette4BitShortPalette", ShortPalette(), 4, 3},
                      PngCase{"palette8Bit", PalettePicture(33, 9, 8, 256), 8, 3},
                      // Depth 3 has no PNG size of its own: 4 bits.
                      PngCase{"palette3BitAs4Bit", PalettePicture(5, 2, 3, 8), 4, 3}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.Name); });

// Rows that repeat every seven rows: deflate finds most of each row again
// seven rows back, so a piece's matches reach into the rows before it, where
// only a correct dictionary gives the decoder the same bytes.
TestPicture RepeatingRows(int width, int height) {
    const TestPicture noise = NoisePicture(width, 7);
    TestPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = noise.At(x, y % 7);
    return p;
}

struct PiecesCase {
    const char* Name;
    PngCase Png;
    std::size_t PieceBytes; // rounded down to whole rows, at least one
    int Threads;
};

class PngPieces : public ::testing::TestWithParam<PiecesCase> {};

// The rows deflated in pieces on several threads and joined: a valid file
// with the same rows, but not the single stream's bytes (which would mean the
// pieces were never taken).
TEST_P(PngPieces, JoinedStreamDecodesToTheSameRows) {
    const PiecesCase& c = GetParam();
    VectorSink sink;
    WritePng(c.Png.Picture.View(), sink, PngDeflateSplit{c.PieceBytes, c.Threads});
    const std::vector<std::uint8_t> stream = CheckFileAndRows(c.Png, sink.Bytes);
    EXPECT_FALSE(ZlibLevel5(c.Png) == stream);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngPieces,
    ::testing::Values(
        // One row per piece: the dictionary is cut to deflate's 32 KB window.
        PiecesCase{"rgbRowPerPiece", {"", RepeatingRows(301, 223), 8, 2}, 1, 3},
        // Rows wider than the window: the dictionary is the end of one row.
        PiecesCase{"rgbRowsWiderThanWindow", {"", RepeatingRows(12000, 9), 8, 2}, 1, 2},
        // Ten rows per piece and a last piece of one row.
        PiecesCase{"rgbShortLastPiece", {"", RepeatingRows(50, 101), 8, 2}, 151 * 10, 2},
        // Four IDAT chunks of noise, so piece ends fall inside chunks.
        PiecesCase{"rgbNoiseSeveralIdatChunks", {"", NoisePicture(301, 223), 8, 2}, 40000, 2},
        // More threads than pieces.
        PiecesCase{"rgbTwoPieces", {"", RepeatingRows(40, 2), 8, 2}, 1, 8},
        // Each thread has its own palette lookup.
        PiecesCase{"palette1Bit", {"", PalettePicture(13, 300, 1, 2), 1, 3}, 21, 3},
        PiecesCase{"palette8Bit", {"", PalettePicture(33, 90, 8, 256), 8, 3}, 34 * 4, 2}),
    [](const ::testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.Name); });

// A noise tile of `period` pixels laid row after row across the whole picture:
// every byte after the first tile recurs 3 * period bytes (give or take a row's
// filter byte) earlier in the stream, so deflate shrinks the picture to little
// more than one tile, but only where its window reaches back that far.
TestPicture TiledNoise(int width, int height, int period) {
    const TestPicture tile = NoisePicture(period, 1);
    TestPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = tile.At(int((std::int64_t(y) * width + x) % period), 0);
    return p;
}

struct PiecesSizeCase {
    const char* Name;
    TestPicture Picture;
};

void PrintTo(const PiecesSizeCase& c, std::ostream* os) {
    *os << c.Name;
}

class PngPiecesSize : public ::testing::TestWithParam<PiecesSizeCase> {};

// Each piece starts with the last 32 KB before it as dictionary, whatever the
// row width, so the pieces cost barely more than one stream: without it, or
// with less, each piece would begin with a whole tile of literals.
TEST_P(PngPiecesSize, PiecesAreWithinAHalfPercentOfOneStream) {
    const PiecesSizeCase& c = GetParam();
    const PngCase png{"", c.Picture, 8, 2};
    VectorSink sink;
    WritePng(c.Picture.View(), sink, PngDeflateSplit{std::size_t(1) << 20, 2});
    const std::vector<std::uint8_t> stream = CheckFileAndRows(png, sink.Bytes);
    const std::size_t single = ZlibLevel5(png).size();
    ASSERT_FALSE(stream.empty());
    EXPECT_FALSE(ZlibLevel5(png) == stream) << "written as one stream, not in pieces";
    EXPECT_LE(double(stream.size()), double(single) * 1.005)
        << "pieces " << stream.size() << " bytes, one stream " << single;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngPiecesSize,
                         ::testing::Values(
                             // A 4K screen's rows are 11521 bytes: the dictionary needs the end of
                             // the third row back to reach a tile of 27 KB.
                             PiecesSizeCase{"screen4KWide", TiledNoise(3840, 400, 9000)},
                             // Rows of 32 KB or more: the dictionary is the end of the row before.
                             PiecesSizeCase{"rowsWiderThanTheWindow",
                                            TiledNoise(11000, 120, 9000)}),
                         [](const ::testing::TestParamInfo<PiecesSizeCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
} // namespace markora
