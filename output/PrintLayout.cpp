/*
 * Turns the print dialog's centimetre fields into checked 32-bit page units, and those into the
 * rectangle a printer draws into. Fields are converted and range-checked first, then the margins
 * are shifted by the printer's unprintable border, and only then is the target rectangle built
 * from them. The functions share no state, and a value out of range ends in PrintError. The ratio
 * helpers and printer texts stand apart from that path.
 */
#include "output/PrintLayout.h"

#include <cmath>
#include <limits>

namespace markora {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Adds in 64 bits, where two 32-bit values cannot overflow, and checks the sum before narrowing
// it.
std::int32_t CheckedSum(std::int32_t a, std::int32_t b) {
    const std::int64_t s = std::int64_t{a} + b;
    if (s < kInt32Min || s > kInt32Max) throw PrintError(kRangeCheckError);
    return static_cast<std::int32_t>(s);
}

bool UsableRatio(double r) {
    return std::isfinite(r) && r > 0;
}

} // namespace

std::int32_t CmToPageUnits(long double cm) {
    // nearbyint rounds halves to even in the default rounding mode, which this
    // program never changes; the range is checked on the rounded value, since
    // 2147483647.4 still fits but 2147483647.5 rounds up to 2^31.
    const long double r = std::nearbyint(cm * 100.0L);
    // Written as a negated range test because every comparison with NaN is false, so NaN is
    // refused here too.
    if (!(r >= static_cast<long double>(kInt32Min) && r <= static_cast<long double>(kInt32Max)))
        throw PrintError(kRangeCheckError);
    return static_cast<std::int32_t>(r);
}

PrintUnits PrintFieldsToUnits(const PrintFieldsCm& cm) {
    PrintUnits u;
    u.Left = CmToPageUnits(cm.Left);
    u.Top = CmToPageUnits(cm.Top);
    u.Width = CmToPageUnits(cm.Width);
    u.Height = CmToPageUnits(cm.Height);
    // The sums are thrown away: these calls matter only for the exception, raised before any job
    // is opened.
    CheckedSum(u.Left, u.Width);
    CheckedSum(u.Top, u.Height);
    return u;
}

PageMapping SetPrinterMapping(const PrinterDeviceCaps& caps) {
    // 254 tenths of a millimetre to the inch.
    return {caps.LogPixelsX / 254.0, caps.LogPixelsY / 254.0};
}

LoMetricPerPixel CompensatePrinterOffset(const PrinterDeviceCaps& caps, std::int32_t& left,
                                         std::int32_t& top) {
    LoMetricPerPixel per{254.0 / caps.LogPixelsX, 254.0 / caps.LogPixelsY};
    // At 600 dpi a border of 100 pixels is 100 * 254 / 600 = 42.33, so 42 units: a left margin of
    // 300 becomes 258, one of 30 becomes 0.
    const long double offsetX =
        std::nearbyint(caps.PhysicalOffsetX * static_cast<long double>(per.X));
    const long double offsetY =
        std::nearbyint(caps.PhysicalOffsetY * static_cast<long double>(per.Y));
    // In 64 bits: a border of any size must not wrap a margin around.
    const auto shifted = [](std::int32_t v, long double offset) -> std::int32_t {
        const long double r = v - offset;
        // The negated test sends NaN to 0 as well, which keeps it away from the integer cast.
        if (!(r > 0)) return 0;
        return r < kInt32Max ? static_cast<std::int32_t>(r) : static_cast<std::int32_t>(kInt32Max);
    };
    left = shifted(left, offsetX);
    top = shifted(top, offsetY);
    return per;
}

TRect PrintTargetRect(const PrintUnits& u) {
    return {u.Left, u.Top, CheckedSum(u.Left, u.Width), CheckedSum(u.Top, u.Height)};
}

StretchPlacement PlaceStretched(const TRect& r) {
    // Left 500 with width -200 gives right 300: MirrorX is set and Box runs from 300 to 500.
    StretchPlacement p;
    p.MirrorX = r.Right < r.Left;
    p.MirrorY = r.Bottom < r.Top;
    p.Box = {p.MirrorX ? r.Right : r.Left, p.MirrorY ? r.Bottom : r.Top,
             p.MirrorX ? r.Left : r.Right, p.MirrorY ? r.Top : r.Bottom};
    return p;
}

double PictureRatioOf(int width, int height) {
    return static_cast<double>(width) / static_cast<double>(height);
}

std::optional<long double> HeightForWidth(long double width, double pictureRatio) {
    if (!UsableRatio(pictureRatio)) return std::nullopt;
    return width / pictureRatio;
}

std::optional<long double> WidthForHeight(long double height, double pictureRatio) {
    if (!UsableRatio(pictureRatio)) return std::nullopt;
    return height * pictureRatio;
}

std::string PrinterRefusesJobsError(const std::string& printerName) {
    return "Der Drucker " + printerName + " nimmt zur Zeit keine Aufträge an";
}

std::string PrinterLine(const std::string& deviceName, const std::string& port) {
    if (deviceName.empty()) return "- Kein Drucker -";
    if (port.empty()) return deviceName;
    return deviceName + " an " + port;
}

} // namespace markora
