#include "platform/DesktopPicture.h"

#include <gtest/gtest.h>

using namespace markora;

namespace {

ScreenMetrics Screen(int left, int top, int width, int height, double ratio) {
    ScreenMetrics m;
    m.LogicalLeft = left;
    m.LogicalTop = top;
    m.LogicalWidth = width;
    m.LogicalHeight = height;
    m.DevicePixelRatio = ratio;
    m.Width = qRound(width * ratio);
    m.Height = qRound(height * ratio);
    return m;
}

struct MappingCase {
    const char* Name;
    QSize Picture;
    QRect Desktop;
    ScreenMetrics Screen;
    bool Ok;
    QRect Source;
    bool Scaled;
};

// Expected rectangles worked out by hand from the scale the picture implies.
const MappingCase kMappings[] = {
    {"unscaled",
     {1280, 800},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 1),
     true,
     {0, 0, 1280, 800},
     false},
    // sway at scale 2: the portal gives device pixels, XWayland's screen is logical
    {"swayScale2UnderXWayland",
     {2560, 1600},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 1),
     true,
     {0, 0, 2560, 1600},
     true},
    {"swayScale2NativeWayland",
     {2560, 1600},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 2),
     true,
     {0, 0, 2560, 1600},
     false},
    // sway at 1.5 rounds the picture to 1599 rows while Qt's wayland platform says 2:
    // copied as it is, the last row repeated, rather than blurred by a resample
    {"swayScale15NativeWayland",
     {2560, 1599},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 2),
     true,
     {0, 0, 2560, 1599},
     false},
    {"swayScale15UnderXWayland",
     {2560, 1599},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 1),
     true,
     {0, 0, 2560, 1599},
     true},
    // primary 1920 x 1080 to the right of a 1280 x 1024 screen
    {"primaryRightOfAnother",
     {3200, 1080},
     {0, 0, 3200, 1080},
     Screen(1280, 0, 1920, 1080, 1),
     true,
     {1280, 0, 1920, 1080},
     false},
    // a screen left of the primary at negative coordinates, everything at scale 2
    {"primaryRightOfNegativeScreen",
     {6400, 2160},
     {-1920, 0, 3200, 1080},
     Screen(0, 0, 1280, 800, 1),
     true,
     {3840, 0, 2560, 1600},
     true},
    {"primaryBelowAnother",
     {1280, 1600},
     {0, -800, 1280, 1600},
     Screen(0, 0, 1280, 800, 1),
     true,
     {0, 800, 1280, 800},
     false},
    // The same at sway's 1.5, whose picture is two rows short of the doubled
    // desktop: each axis has its own scale, so the top edge lies at row
    // 800 * 3198 / 1600 = 1599, not at 800 * 2560 / 1280 = 1600.
    {"primaryBelowAnotherRoundedHeight",
     {2560, 3198},
     {0, -800, 1280, 1600},
     Screen(0, 0, 1280, 800, 2),
     true,
     {0, 1599, 2560, 1599},
     false},
    // back ends that return only one screen
    {"onlyThePrimaryReturned",
     {1920, 1080},
     {0, 0, 3200, 1080},
     Screen(1280, 0, 1920, 1080, 1),
     true,
     {0, 0, 1920, 1080},
     false},
    {"unrelatedShape",
     {1000, 1000},
     {0, 0, 1280, 800},
     Screen(0, 0, 1280, 800, 1),
     false,
     {},
     false},
    {"thumbnail", {320, 200}, {0, 0, 1280, 800}, Screen(0, 0, 1280, 800, 1), false, {}, false},
    {"emptyPicture", {0, 0}, {0, 0, 1280, 800}, Screen(0, 0, 1280, 800, 1), false, {}, false},
    {"noScreen", {1280, 800}, {0, 0, 1280, 800}, ScreenMetrics{}, false, {}, false},
};

class MapDesktopPictureTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MapDesktopPictureTest, findsTheScreenInThePicture) {
    const MappingCase& c = GetParam();
    const DesktopPictureMapping m = MapDesktopPicture(c.Picture, c.Desktop, c.Screen);
    ASSERT_EQ(m.Ok, c.Ok);
    if (!c.Ok) return;
    EXPECT_EQ(m.Source, c.Source);
    EXPECT_EQ(m.Target, QSize(c.Screen.Width, c.Screen.Height)); // picture pixel = screen pixel
    EXPECT_EQ(m.Scaled, c.Scaled);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.Picture).contains(m.Source));
}

INSTANTIATE_TEST_SUITE_P(Cases, MapDesktopPictureTest, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every pixel tells its place: red = x, green = y.
QImage Numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 10, y * 10, 99));
    return img;
}

TEST(ExtractScreenTest, cropsPixelForPixel) {
    DesktopPictureMapping m;
    m.Ok = true;
    m.Source = QRect(2, 1, 3, 2);
    m.Target = QSize(3, 2);
    const QImage out = ExtractScreen(Numbered(6, 4), m);
    ASSERT_EQ(out.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out.pixel(x, y), qRgb((x + 2) * 10, (y + 1) * 10, 99));
}

TEST(ExtractScreenTest, repeatsTheLastRowAndColumnWhereTheTargetIsLarger) {
    DesktopPictureMapping m;
    m.Ok = true;
    m.Source = QRect(0, 0, 4, 3);
    m.Target = QSize(5, 4);
    const QImage out = ExtractScreen(Numbered(4, 3), m);
    ASSERT_EQ(out.size(), QSize(5, 4));
    EXPECT_EQ(out.pixel(1, 1), qRgb(10, 10, 99));
    EXPECT_EQ(out.pixel(2, 3), qRgb(20, 20, 99)); // row 2 again
    EXPECT_EQ(out.pixel(4, 0), qRgb(30, 0, 99));  // column 3 again
    EXPECT_EQ(out.pixel(4, 3), qRgb(30, 20, 99));
}

TEST(ExtractScreenTest, halvesAPictureOfDoubleScale) {
    // Four blocks of 4 x 4 pixels become four blocks of 2 x 2 in the block colours.
    QImage picture(8, 8, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(90, 90, 90)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, colours[(y / 4) * 2 + x / 4]);
    const DesktopPictureMapping m = MapDesktopPicture({8, 8}, {0, 0, 4, 4}, Screen(0, 0, 4, 4, 1));
    ASSERT_TRUE(m.Ok);
    ASSERT_TRUE(m.Scaled);
    const QImage out = ExtractScreen(picture, m);
    ASSERT_EQ(out.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.pixel(x, y), colours[(y / 2) * 2 + x / 2]) << x << "," << y;
}

TEST(ExtractScreenTest, aPictureThatIsTheScreenComesBackWithoutACopy) {
    for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage picture = Numbered(6, 4).convertToFormat(format);
        DesktopPictureMapping m;
        m.Ok = true;
        m.Source = picture.rect();
        m.Target = picture.size();
        const QImage out = ExtractScreen(picture, m);
        EXPECT_EQ(out.constBits(), picture.constBits()) << format;
        EXPECT_EQ(out, picture) << format;
    }
}

TEST(ExtractScreenTest, failedMappingOrSourceOutsideGivesNoPicture) {
    EXPECT_TRUE(ExtractScreen(Numbered(4, 4), DesktopPictureMapping{}).isNull());
    DesktopPictureMapping m;
    m.Ok = true;
    m.Source = QRect(2, 2, 4, 4);
    m.Target = QSize(4, 4);
    EXPECT_TRUE(ExtractScreen(Numbered(4, 4), m).isNull());
}

} // namespace
