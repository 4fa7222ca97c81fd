#include "platform/ScreenChoice.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace markora;

namespace {

// Two 1280 x 1024 screens side by side, the left one primary.
const std::vector<TRect> kSideBySide{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
// The same with the right one scaled by 2: Qt keeps its corner and halves its size.
const std::vector<TRect> kRightScaled{{0, 0, 1280, 1024}, {1280, 0, 1920, 512}};
// A laptop below and to the right of a projector that is primary.
const std::vector<TRect> kStacked{{0, 0, 1920, 1080}, {320, 1080, 1600, 1880}};
// Mirrored outputs: the same rectangle twice.
const std::vector<TRect> kMirrored{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};

struct ChoiceCase {
    const char* name;
    std::vector<TRect> screens;
    int primary;
    TPoint pointer;
    int expected;
};

class ScreenChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ScreenChoice, PicksTheScreenThatHoldsThePointer) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ScreenIndexAt(c.screens, c.primary, c.pointer), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenChoice,
    ::testing::Values(ChoiceCase{"insideRight", kSideBySide, 0, {1900, 500}, 1},
                      ChoiceCase{"insideLeft", kSideBySide, 0, {10, 10}, 0},
                      ChoiceCase{"primaryNeedNotBeFirst", kSideBySide, 1, {10, 10}, 0},
                      // The line where they meet belongs to the screen that starts there.
                      ChoiceCase{"onTheEdgeBelongsToTheRight", kSideBySide, 0, {1280, 500}, 1},
                      ChoiceCase{"lastColumnOfTheLeft", kSideBySide, 0, {1279, 500}, 0},
                      ChoiceCase{"topLeftCornerOfTheRight", kSideBySide, 0, {1280, 0}, 1},
                      ChoiceCase{"pastTheRightEdgeGivesPrimary", kSideBySide, 0, {2560, 500}, 0},
                      ChoiceCase{"belowEverythingGivesPrimary", kSideBySide, 1, {100, 1024}, 1},
                      ChoiceCase{"negativeGivesPrimary", kSideBySide, 0, {-1, -1}, 0},
                      // The gap a scaled screen leaves below it is on no screen.
                      ChoiceCase{"insideScaledRight", kRightScaled, 0, {1919, 511}, 1},
                      ChoiceCase{"belowScaledRightGivesPrimary", kRightScaled, 0, {1500, 600}, 0},
                      ChoiceCase{"stackedLower", kStacked, 0, {1000, 1500}, 1},
                      ChoiceCase{
                          "stackedCornerBesideLowerGivesPrimary", kStacked, 0, {100, 1500}, 0},
                      ChoiceCase{"mirroredPrefersPrimary", kMirrored, 1, {50, 50}, 1},
                      ChoiceCase{"mirroredFirstWhenPrimaryElsewhere", kMirrored, 5, {50, 50}, 0},
                      ChoiceCase{"oneScreen", {{0, 0, 800, 600}}, 0, {799, 599}, 0},
                      ChoiceCase{"noScreens", {}, 0, {10, 10}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectCase {
    const char* name;
    ScreenMetrics screen;
    int rootWidth, rootHeight;
    TRect expected;
};

class CaptureRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(CaptureRect, IsTheScreensPartOfTheRootInDevicePixels) {
    const RectCase& c = GetParam();
    EXPECT_EQ(CaptureRectOnRoot(c.screen, c.rootWidth, c.rootHeight), c.expected);
}

// ScreenMetrics: device width and height, ratio, logical left, top, width, height.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureRect,
    ::testing::Values(
        RectCase{
            "primaryUnscaled", {1920, 1080, 1.0, 0, 0, 1920, 1080}, 1920, 1080, {0, 0, 1920, 1080}},
        RectCase{"primaryScaledTwice",
                 {2560, 1600, 2.0, 0, 0, 1280, 800},
                 2560,
                 1600,
                 {0, 0, 2560, 1600}},
        RectCase{"rightOfPrimary",
                 {1280, 1024, 1.0, 1280, 0, 1280, 1024},
                 2560,
                 1024,
                 {1280, 0, 2560, 1024}},
        // The corner is not multiplied by the ratio: 1280 * 2 would be off the root.
        RectCase{"rightScaledTwice",
                 {1280, 1024, 2.0, 1280, 0, 640, 512},
                 2560,
                 1024,
                 {1280, 0, 2560, 1024}},
        // Mixed ratios: a 4K screen at 2 left of a 1080p screen at 1.
        RectCase{"unscaledRightOfScaled",
                 {1920, 1080, 1.0, 3840, 0, 1920, 1080},
                 5760,
                 2160,
                 {3840, 0, 5760, 1080}},
        RectCase{"scaledLeftOfUnscaled",
                 {3840, 2160, 2.0, 0, 0, 1920, 1080},
                 5760,
                 2160,
                 {0, 0, 3840, 2160}},
        RectCase{"belowWithOffset",
                 {1280, 800, 1.0, 320, 1080, 1280, 800},
                 1920,
                 1880,
                 {320, 1080, 1600, 1880}},
        // 683 logical rows at 1.5 round to 1025 device rows; the root has 1024.
        RectCase{"fractionalRatioOverhangCut",
                 {1280, 1025, 1.5, 1280, 0, 853, 683},
                 2560,
                 1024,
                 {1280, 0, 2560, 1024}},
        RectCase{"partlyOffTheShrunkRoot",
                 {1280, 1024, 1.0, 1280, 0, 1280, 1024},
                 1920,
                 1024,
                 {1280, 0, 1920, 1024}},
        RectCase{"whollyOffTheShrunkRootIsEmpty",
                 {1280, 1024, 1.0, 1280, 0, 1280, 1024},
                 1280,
                 1024,
                 {}},
        RectCase{"noScreenIsEmpty", {}, 1920, 1080, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopRightPlace, ScreenCornerLessTheWindowsWidth) {
    EXPECT_EQ(TopRightPlace({1280, 1024, 1.0, 1280, 0, 1280, 1024}, 58), (TPoint{2502, 0}));
    // Logical pixels: a screen scaled by 2 at 1280,0 is 640 wide.
    EXPECT_EQ(TopRightPlace({1280, 1024, 2.0, 1280, 0, 640, 512}, 58), (TPoint{1862, 0}));
    EXPECT_EQ(TopRightPlace({1920, 1080, 1.0, -1920, -200, 1920, 1080}, 52), (TPoint{-52, -200}));
}

// A 1280 x 800 screen scaled by 1.5 is 853 x 533 logical pixels; its device
// size is the product rounded, 1280 x 800 (853 * 1.5 = 1279.5), not cut to 1279
// x 799, which would leave the screen's last column and row out of the capture.
TEST(MetricsOf, DeviceSizeAtAFractionalRatioIsRounded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "a", "x": 0, "y": 0, "width": 1280, "height": 800}]})");
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", "1.5");
    int argc = 1;
    char name[] = "test_platform_screens";
    char* argv[] = {name, nullptr};
    {
        QGuiApplication app(argc, argv);
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->geometry(), QRect(0, 0, 853, 533));
        ASSERT_EQ(screen->devicePixelRatio(), 1.5);
        const ScreenMetrics m = MetricsOf(screen);
        EXPECT_EQ(m.Width, 1280);
        EXPECT_EQ(m.Height, 800);
        EXPECT_EQ(m.LogicalWidth, 853);
        EXPECT_EQ(m.LogicalHeight, 533);
    }
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace
