// Checks the JPEG writer's files by their markers and by libjpeg's decoder:
// baseline JFIF, quality 99 tables, standard Huffman tables, 2x2 chroma
// subsampling and pixels close to the source.
#include "output/JpegWriter.h"

#include "output/ExportTestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace markora {
namespace {

using testing::GradientPicture;
using testing::NoisePicture;
using testing::TestPicture;

// The example tables of the JPEG standard (Annex K.1) in natural order.
constexpr int kLuminanceBase[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                    58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                    22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                    77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                    103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int kChrominanceBase[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// IJG quality scaling: above 50 the factor is 200 - 2q percent, so 2 % at
// quality 99; (base * 2 + 50) / 100, at least 1 and at most 255 for baseline.
// That leaves 1 for a base value below 75 and 2 from 75 on.
int Quality99(int base) {
    const int v = (base * 2 + 50) / 100;
    return v < 1 ? 1 : (v > 255 ? 255 : v);
}

// Code counts per length of the standard Huffman tables (Annex K.3), bits[1..16].
constexpr std::uint8_t kDcLuminanceBits[17] = {0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcChrominanceBits[17] = {0, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kAcLuminanceBits[17] = {0, 0, 2, 1, 3, 3, 2, 4,   3,
                                               5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::uint8_t kAcChrominanceBits[17] = {0, 0, 2, 1, 2, 4, 4, 3,   4,
                                                 7, 5, 4, 4, 0, 1, 2, 0x77};

struct DecodeTrap {
    jpeg_error_mgr pub;
};

[[noreturn]] void AbortDecode(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    std::fprintf(stderr, "libjpeg decoder: %s\n", text);
    std::abort();
}

struct Decoded {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// Reads the header and the pixels; the header checks run while libjpeg's
// view of the tables is still there.
Decoded DecodeAndCheckHeader(const std::vector<std::uint8_t>& file) {
    jpeg_decompress_struct cinfo;
    DecodeTrap trap;
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = AbortDecode;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);

    EXPECT_FALSE(cinfo.progressive_mode);
    EXPECT_FALSE(cinfo.arith_code);
    EXPECT_EQ(cinfo.jpeg_color_space, JCS_YCbCr);
    EXPECT_EQ(cinfo.num_components, 3);
    EXPECT_TRUE(cinfo.saw_JFIF_marker);
    EXPECT_EQ(cinfo.density_unit, 0);
    EXPECT_EQ(cinfo.X_density, 1);
    EXPECT_EQ(cinfo.Y_density, 1);
    EXPECT_EQ(cinfo.comp_info[0].h_samp_factor, 2);
    EXPECT_EQ(cinfo.comp_info[0].v_samp_factor, 2);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(cinfo.comp_info[c].h_samp_factor, 1);
        EXPECT_EQ(cinfo.comp_info[c].v_samp_factor, 1);
    }
    EXPECT_EQ(cinfo.comp_info[0].quant_tbl_no, 0);
    EXPECT_EQ(cinfo.comp_info[1].quant_tbl_no, 1);
    EXPECT_EQ(cinfo.comp_info[2].quant_tbl_no, 1);
    if (cinfo.quant_tbl_ptrs[0] && cinfo.quant_tbl_ptrs[1]) {
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[k], Quality99(kLuminanceBase[k]))
                << "luminance " << k;
            EXPECT_EQ(cinfo.quant_tbl_ptrs[1]->quantval[k], Quality99(kChrominanceBase[k]))
                << "chrominance " << k;
        }
    } else {
        ADD_FAILURE() << "quantisation tables missing";
    }
    const auto sameBits = [](const JHUFF_TBL* table, const std::uint8_t* bits) {
        if (table == nullptr) return false;
        for (int i = 1; i <= 16; ++i)
            if (table->bits[i] != bits[i]) return false;
        return true;
    };
    EXPECT_TRUE(sameBits(cinfo.dc_huff_tbl_ptrs[0], kDcLuminanceBits));
    EXPECT_TRUE(sameBits(cinfo.dc_huff_tbl_ptrs[1], kDcChrominanceBits));
    EXPECT_TRUE(sameBits(cinfo.ac_huff_tbl_ptrs[0], kAcLuminanceBits));
    EXPECT_TRUE(sameBits(cinfo.ac_huff_tbl_ptrs[1], kAcChrominanceBits));

    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Decoded d;
    d.Width = static_cast<int>(cinfo.output_width);
    d.Height = static_cast<int>(cinfo.output_height);
    d.Rgb.resize(static_cast<std::size_t>(d.Width) * d.Height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = d.Rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.Width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return d;
}

// Marker codes in file order, up to the start of the scan.
std::vector<int> MarkersBeforeScan(const std::vector<std::uint8_t>& file) {
    std::vector<int> markers;
    std::size_t pos = 0;
    while (pos + 4 <= file.size() && file[pos] == 0xff) {
        const int marker = file[pos + 1];
        markers.push_back(marker);
        if (marker == 0xd8) {
            pos += 2;
            continue;
        }
        if (marker == 0xda) break;
        pos += 2 + ((std::size_t(file[pos + 2]) << 8) | file[pos + 3]);
    }
    return markers;
}

struct JpegCase {
    const char* Name;
    TestPicture Picture;
    int Tolerance; // largest channel difference after decoding
};

class JpegFile : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegFile, IsBaselineJfifAtQuality99WithDefaults) {
    const JpegCase& c = GetParam();
    VectorSink sink;
    WriteJpeg(c.Picture.View(), sink);
    const std::vector<std::uint8_t>& file = sink.Bytes;
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[file.size() - 2], 0xff);
    EXPECT_EQ(file[file.size() - 1], 0xd9); // EOI

    const std::vector<int> markers = MarkersBeforeScan(file);
    ASSERT_GE(markers.size(), 3u);
    EXPECT_EQ(markers[0], 0xd8); // SOI
    EXPECT_EQ(markers[1], 0xe0); // APP0 (JFIF) right after SOI
    int sof0 = 0, otherSof = 0;
    for (int m : markers) {
        if (m == 0xc0)
            ++sof0;
        else if (m >= 0xc1 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc)
            ++otherSof;
    }
    EXPECT_EQ(sof0, 1) << "baseline frame";
    EXPECT_EQ(otherSof, 0) << "no progressive, extended or arithmetic frame";
    EXPECT_EQ(markers.back(), 0xda);

    const Decoded d = DecodeAndCheckHeader(file);
    ASSERT_EQ(d.Width, c.Picture.Width);
    ASSERT_EQ(d.Height, c.Picture.Height);
    int worst = 0;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const Pixel p = c.Picture.At(x, y);
            const std::uint8_t* q = &d.Rgb[(static_cast<std::size_t>(y) * d.Width + x) * 3];
            worst =
                std::max({worst, std::abs(int((p >> 16) & 0xff) - q[0]),
                          std::abs(int((p >> 8) & 0xff) - q[1]), std::abs(int(p & 0xff) - q[2])});
        }
    EXPECT_LE(worst, c.Tolerance);
}

TestPicture FlatPicture(int width, int height, Pixel colour) {
    TestPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = colour;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegFile,
    ::testing::Values(JpegCase{"onePixel", FlatPicture(1, 1, 0xff3c78b4u), 2},
                      JpegCase{"oddSizeGradient", GradientPicture(17, 9), 4},
                      JpegCase{"gradientOverSeveralBlocks", GradientPicture(64, 48), 4},
                      // A 16-bit screen's picture is still encoded from its 8-bit colours.
                      JpegCase{"depth16Flat",
                               [] {
                                   auto p = FlatPicture(10, 10, 0xff8410c6u);
                                   p.Depth = 16;
                                   return p;
                               }(),
                               2}),
    [](const ::testing::TestParamInfo<JpegCase>& info) { return std::string(info.param.Name); });

// libjpeg driven directly with the settings the file must have: RGB input,
// its default parameters, quality 99 with baseline forced. The writer's file
// must be this one, byte for byte.
std::vector<std::uint8_t> ReferenceJpeg(const TestPicture& p) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(p.Width);
    cinfo.image_height = static_cast<JDIMENSION>(p.Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 99, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(p.Width) * 3);
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            row[3 * x] = static_cast<JSAMPLE>(p.At(x, y) >> 16);
            row[3 * x + 1] = static_cast<JSAMPLE>(p.At(x, y) >> 8);
            row[3 * x + 2] = static_cast<JSAMPLE>(p.At(x, y));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

TEST(JpegWriter, EqualsLibjpegDefaultsAtQuality99) {
    // Noise larger than the writer's output buffer, so the buffer is emptied
    // several times on the way.
    const TestPicture picture = NoisePicture(301, 257);
    VectorSink sink;
    WriteJpeg(picture.View(), sink);
    EXPECT_TRUE(sink.Bytes == ReferenceJpeg(picture));
}

} // namespace
} // namespace markora
