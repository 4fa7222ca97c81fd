// Qt's image readers, an independent decoder, read every written file back
// to the source pixels (PNG and BMP exactly, JPEG closely).
#include "output/PictureFile.h"

#include "output/ExportTestPictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace markora {
namespace {

using testing::GradientPicture;
using testing::NoisePicture;
using testing::PalettePicture;
using testing::TestPicture;

// One file to write and read back. Name becomes the last part of the gtest name, so it must be
// unique in the list and hold only letters, digits and underscores.
struct ReadCase {
    const char* Name;
    PictureFormat Format;
    TestPicture Picture;
    // Largest difference allowed in a single colour channel of a single pixel; 0 demands an exact
    // match.
    int Tolerance;
};

class QtReadsBack : public ::testing::TestWithParam<ReadCase> {};

TEST_P(QtReadsBack, SamePixels) {
    const ReadCase& c = GetParam();
    VectorSink sink;
    WritePicture(c.Picture.View(), c.Format, sink);
    // Naming the format makes Qt use that reader instead of probing the header. A value other than
    // Png or Jpeg is read as BMP.
    const char* format = c.Format == PictureFormat::Png    ? "PNG"
                         : c.Format == PictureFormat::Jpeg ? "JPG"
                                                           : "BMP";
    QImage image;
    ASSERT_TRUE(image.loadFromData(sink.Bytes.data(), static_cast<int>(sink.Bytes.size()), format));
    // The size checks must stop the test on failure: At() has no bounds check, so a larger decoded
    // image would make the loop compare spare pixels or run past the vector.
    ASSERT_EQ(image.width(), c.Picture.Width);
    ASSERT_EQ(image.height(), c.Picture.Height);
    // Palette files can load as indexed images; this brings every case to 8 bits per channel.
    // Alpha is not compared.
    image = image.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb got = image.pixel(x, y);
            const Pixel want = c.Picture.At(x, y);
            // Channels are subtracted as int, so one that reads low gives a small negative number
            // for abs. The maximum covers the whole picture, so one bad pixel fails the case.
            worst = std::max({worst, std::abs(qRed(got) - int((want >> 16) & 0xff)),
                              std::abs(qGreen(got) - int((want >> 8) & 0xff)),
                              std::abs(qBlue(got) - int(want & 0xff))});
        }
    EXPECT_LE(worst, c.Tolerance);
}

// Changes only the depth that View() reports; the pixels stay as they were.
TestPicture WithDepth(TestPicture p, int depth) {
    p.Depth = depth;
    return p;
}

// A 16-bit screen's colours: 5-6-5 values widened by repeating their top bits.
TestPicture HighColour(int width, int height) {
    TestPicture p = NoisePicture(width, height);
    p.Depth = 16;
    // Spare pixels pass through here too, but the marker's colour survives: 0xde gives 27, then
    // 216 | 6 = 222, which is 0xde again.
    for (Pixel& px : p.Pixels) {
        const Pixel r = (px >> 19) & 31, g = (px >> 10) & 63, b = (px >> 3) & 31;
        // A full red of 31 becomes 248 | 7 = 255, where shifting alone would give 248.
        px = kOpaque | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
             ((b << 3) | (b >> 2));
    }
    return p;
}

// Widths are chosen so rows end unevenly: 13 pixels at 1 bit leave 3 bits unused in the second
// byte, and 7 RGB pixels take 21 bytes, which BMP pads to 24.
INSTANTIATE_TEST_SUITE_P(
    Files, QtReadsBack,
    ::testing::Values(
        ReadCase{"pngRgbOnePixel", PictureFormat::Png, NoisePicture(1, 1), 0},
        ReadCase{"pngRgbSeveralIdat", PictureFormat::Png, NoisePicture(301, 223), 0},
        ReadCase{"pngPalette1Bit", PictureFormat::Png, PalettePicture(13, 5, 1, 2), 0},
        ReadCase{"pngPalette4Bit", PictureFormat::Png, PalettePicture(7, 5, 4, 16), 0},
        ReadCase{"pngPalette8Bit", PictureFormat::Png, PalettePicture(31, 9, 8, 256), 0},
        ReadCase{"bmpRgbOddWidth", PictureFormat::Bmp, NoisePicture(7, 5), 0},
        ReadCase{"bmp32", PictureFormat::Bmp, WithDepth(NoisePicture(7, 5), 32), 0},
        // Qt widens 5- and 6-bit values by shifting alone, so it reads up
        // to 7 below the colours the screen showed.
        ReadCase{"bmp16Masks", PictureFormat::Bmp, HighColour(9, 4), 7},
        ReadCase{"bmpPalette1Bit", PictureFormat::Bmp, PalettePicture(13, 5, 1, 2), 0},
        ReadCase{"bmpPalette4Bit", PictureFormat::Bmp, PalettePicture(7, 5, 4, 16), 0},
        ReadCase{"bmpPalette8Bit", PictureFormat::Bmp, PalettePicture(31, 9, 8, 256), 0},
        ReadCase{"jpegOnePixel", PictureFormat::Jpeg, GradientPicture(1, 1), 2},
        ReadCase{"jpegOddSizeGradient", PictureFormat::Jpeg, GradientPicture(37, 19), 4}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace markora
