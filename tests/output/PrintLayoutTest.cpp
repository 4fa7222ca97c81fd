#include "output/PrintLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace markora;

namespace {

struct CmCase {
    const char* name;
    long double cm;
    std::int32_t units;
};

class CmToPageUnitsTest : public ::testing::TestWithParam<CmCase> {};

TEST_P(CmToPageUnitsTest, HundredTimesRoundedHalfToEven) {
    EXPECT_EQ(CmToPageUnits(GetParam().cm), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Print, CmToPageUnitsTest,
    ::testing::Values(CmCase{"leftMargin", 2.5L, 250}, CmCase{"topMargin", 1.8L, 180},
                      CmCase{"width", 16.0L, 1600}, CmCase{"zero", 0.0L, 0},
                      // 12.5 and 37.5 go to the even neighbour.
                      CmCase{"halfDownToEven", 0.125L, 12}, CmCase{"halfUpToEven", 0.375L, 38},
                      CmCase{"negativeHalfToEven", -0.125L, -12},
                      // A field still in the focus is read at full precision.
                      CmCase{"unfixedText", 16.25L, 1625},
                      CmCase{"largestFitting", 21474836.47L, 2147483647},
                      CmCase{"smallestFitting", -21474836.48L, -2147483647 - 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCm {
    const char* name;
    long double cm;
};

class CmRangeErrorTest : public ::testing::TestWithParam<BadCm> {};

TEST_P(CmRangeErrorTest, IsTheRangeCheckError) {
    try {
        CmToPageUnits(GetParam().cm);
        FAIL() << "no error";
    } catch (const PrintError& e) {
        EXPECT_STREQ(e.what(), "Fehler bei Bereichsprüfung");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Print, CmRangeErrorTest,
    ::testing::Values(BadCm{"oneAboveInt32", 21474836.48L}, BadCm{"oneBelowInt32", -21474836.49L},
                      BadCm{"huge", 1e30L},
                      BadCm{"infinite", std::numeric_limits<long double>::infinity()},
                      BadCm{"notANumber", std::numeric_limits<long double>::quiet_NaN()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintFieldsToUnits, ConvertsAllFourFields) {
    const PrintUnits u = PrintFieldsToUnits({2.5L, 1.8L, 16.0L, 12.8L});
    EXPECT_EQ(u.Left, 250);
    EXPECT_EQ(u.Top, 180);
    EXPECT_EQ(u.Width, 1600);
    EXPECT_EQ(u.Height, 1280);
}

// Each field fits alone, but the right or bottom edge would not: refused before the
// job starts rather than wrapping around later.
TEST(PrintFieldsToUnits, EdgeBeyondRangeIsARangeError) {
    EXPECT_THROW(PrintFieldsToUnits({20000000.0L, 0, 20000000.0L, 1}), PrintError);
    EXPECT_THROW(PrintFieldsToUnits({0, 20000000.0L, 1, 20000000.0L}), PrintError);
    EXPECT_NO_THROW(PrintFieldsToUnits({-20000000.0L, 0, 20000000.0L, 1}));
}

TEST(SetPrinterMapping, TenthMillimetreScaleOfEachAxis) {
    const PageMapping m = SetPrinterMapping({600, 300, 0, 0});
    EXPECT_DOUBLE_EQ(m.PixelsPerUnitX, 600.0 / 254.0);
    EXPECT_DOUBLE_EQ(m.PixelsPerUnitY, 300.0 / 254.0);
}

struct OffsetCase {
    const char* name;
    PrinterDeviceCaps caps;
    std::int32_t left, top;         // from the paper's edge
    std::int32_t wantLeft, wantTop; // from the printable area's edge
};

class CompensateOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(CompensateOffsetTest, MarginsFromThePrintableArea) {
    const OffsetCase& c = GetParam();
    std::int32_t left = c.left, top = c.top;
    const LoMetricPerPixel per = CompensatePrinterOffset(c.caps, left, top);
    EXPECT_EQ(left, c.wantLeft);
    EXPECT_EQ(top, c.wantTop);
    EXPECT_DOUBLE_EQ(per.X, 254.0 / c.caps.LogPixelsX);
    EXPECT_DOUBLE_EQ(per.Y, 254.0 / c.caps.LogPixelsY);
}

INSTANTIATE_TEST_SUITE_P(
    Print, CompensateOffsetTest,
    ::testing::Values(
        // 100 printer pixels at 600 dpi = 42.33 tenths of a millimetre -> 42.
        OffsetCase{"border100At600dpi", {600, 600, 100, 100}, 250, 180, 208, 138},
        // The PDF queue here: 167 pixels at 1200 dpi = 35.35 -> 35.
        OffsetCase{"pdfQueue1200dpi", {1200, 1200, 167, 167}, 250, 180, 215, 145},
        OffsetCase{"marginInsideBorderClampsToZero", {600, 600, 100, 100}, 30, 42, 0, 0},
        OffsetCase{"negativeMarginClampsToZero", {600, 600, 100, 100}, -50, -1, 0, 0},
        // 1 and 3 pixels at 508 dpi are 0.5 and 1.5 units: halves to even.
        OffsetCase{"offsetHalfDownToEven", {508, 508, 1, 1}, 100, 100, 100, 100},
        OffsetCase{"offsetHalfUpToEven", {508, 508, 3, 3}, 100, 100, 98, 98},
        // 100 pixels at 300 dpi = 84.67 -> 85 on the y axis only.
        OffsetCase{"axesApart", {600, 300, 100, 100}, 250, 180, 208, 95},
        OffsetCase{"noBorder", {600, 600, 0, 0}, 250, 180, 250, 180}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog's fields to the rectangle drawn, relative to the printable area's
// corner, on printers with and without an unprintable border. A border of 0 must
// leave the margins as typed; a border wider than a margin puts the picture at
// the border, at full size.
struct PlacementCase {
    const char* name;
    PrinterDeviceCaps caps;
    PrintFieldsCm cm;
    TRect rect;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, FromThePapersEdgeLessTheBorder) {
    const PlacementCase& c = GetParam();
    PrintUnits u = PrintFieldsToUnits(c.cm);
    CompensatePrinterOffset(c.caps, u.Left, u.Top);
    EXPECT_EQ(PrintTargetRect(u), c.rect);
}

INSTANTIATE_TEST_SUITE_P(
    Print, PlacementTest,
    ::testing::Values(
        // A PDF queue that prints the whole sheet: 2 and 3 mm stay 2 and 3 mm.
        PlacementCase{"noBorderSmallMargins",
                      {1200, 1200, 0, 0},
                      {0.2L, 0.3L, 12, 7.5L},
                      {20, 30, 1220, 780}},
        PlacementCase{"noBorderZeroMargins", {1200, 1200, 0, 0}, {0, 0, 16, 9}, {0, 0, 1600, 900}},
        // 1 cm (28.35 pt) at 1200 dpi is 467 pixels, 98.85 -> 99 tenths.
        PlacementCase{"border1cmMarginsBeyond",
                      {1200, 1200, 467, 467},
                      {2.5L, 1.8L, 12, 7.5L},
                      {151, 81, 1351, 831}},
        PlacementCase{"border1cmWiderThanMargins",
                      {1200, 1200, 467, 467},
                      {0.5L, 0.2L, 12, 7.5L},
                      {0, 0, 1200, 750}},
        // 100 pixels at 600 dpi, 42 tenths: wider than the left margin only.
        PlacementCase{"borderWiderOnOneSide",
                      {600, 600, 100, 100},
                      {0.3L, 1.8L, 16, 12.8L},
                      {0, 138, 1600, 1418}},
        // A negative width or height goes to the device as typed: right left of
        // Left, bottom above Top.
        PlacementCase{
            "negativeWidthAsTyped", {1200, 1200, 0, 0}, {5, 1.8L, -3, 7.5L}, {500, 180, 200, 930}},
        PlacementCase{"negativeHeightAsTyped",
                      {1200, 1200, 467, 467},
                      {2.5L, 5, 12, -2},
                      {151, 401, 1351, 201}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the device draws for the rectangle: the picture mirrored on an axis whose
// size is negative, in the box between the two edges.
struct StretchCase {
    const char* name;
    TRect rect;
    StretchPlacement placement;
};

class StretchPlacementTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchPlacementTest, MirroredOnTheAxesGivenBackwards) {
    EXPECT_EQ(PlaceStretched(GetParam().rect), GetParam().placement);
}

INSTANTIATE_TEST_SUITE_P(
    Print, StretchPlacementTest,
    ::testing::Values(
        StretchCase{"upright", {250, 180, 1450, 930}, {{250, 180, 1450, 930}, false, false}},
        // Width -3 cm from a left margin of 5 cm: between 2 and 5 cm.
        StretchCase{"negativeWidth", {500, 180, 200, 930}, {{200, 180, 500, 930}, true, false}},
        StretchCase{"negativeHeight", {250, 500, 1450, 310}, {{250, 310, 1450, 500}, false, true}},
        StretchCase{"bothNegative", {500, 500, 200, 310}, {{200, 310, 500, 500}, true, true}},
        // Reaching past the printable area's corner: the device cuts it off.
        StretchCase{"pastTheCorner", {100, 0, -200, -50}, {{-200, -50, 100, 0}, true, true}},
        // Nothing to draw: an empty page, mirrored or not.
        StretchCase{"zeroWidth", {500, 180, 500, 930}, {{500, 180, 500, 930}, false, false}},
        StretchCase{
            "zeroHeightNegativeWidth", {500, 180, 200, 180}, {{200, 180, 500, 180}, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintTargetRect, SpansWidthAndHeightFromTheCorner) {
    // 2,5 / 1,8 / 16,0 / 12,8 cm on a 600 dpi printer with a 100-pixel border.
    const TRect r = PrintTargetRect({208, 138, 1600, 1280});
    EXPECT_EQ(r, (TRect{208, 138, 1808, 1418}));
}

struct RatioCase {
    const char* name;
    int pictureWidth, pictureHeight;
    long double width;
    long double height; // NAN: the lock leaves the height alone
};

class RatioLockTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioLockTest, HeightFollowsWidthAndBack) {
    const RatioCase& c = GetParam();
    const double ratio = PictureRatioOf(c.pictureWidth, c.pictureHeight);
    const auto h = HeightForWidth(c.width, ratio);
    const auto w = WidthForHeight(c.height, ratio);
    if (std::isnan(c.height)) {
        EXPECT_FALSE(h.has_value());
        EXPECT_FALSE(w.has_value());
        return;
    }
    ASSERT_TRUE(h.has_value());
    ASSERT_TRUE(w.has_value());
    EXPECT_NEAR(static_cast<double>(*h), static_cast<double>(c.height), 1e-12);
    EXPECT_NEAR(static_cast<double>(*w), static_cast<double>(c.width), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Print, RatioLockTest,
                         ::testing::Values(RatioCase{"sxga", 1280, 1024, 16.0L, 12.8L},
                                           RatioCase{"fullHd", 1920, 1080, 16.0L, 9.0L},
                                           RatioCase{"portrait", 1080, 1920, 9.0L, 16.0L},
                                           RatioCase{"emptyWidth", 1280, 1024, 0.0L, 0.0L},
                                           // Before the first freeze the picture is 0 x 0.
                                           RatioCase{"noPictureYet", 0, 0, 16.0L, NAN},
                                           RatioCase{"zeroHeight", 1280, 0, 16.0L, NAN},
                                           RatioCase{"zeroWidth", 0, 1024, 16.0L, NAN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterLine, NamePortAndNoPrinter) {
    EXPECT_EQ(PrinterLine("Laser", "LPT1:"), "Laser an LPT1:");
    EXPECT_EQ(PrinterLine("Laser", ""), "Laser");
    EXPECT_EQ(PrinterLine("", ""), "- Kein Drucker -");
    EXPECT_EQ(PrinterLine("", "LPT1:"), "- Kein Drucker -");
}

} // namespace
