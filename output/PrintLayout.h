#pragma once

#include "common/Types.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace markora {

// A failed print command; what() is the text the error box shows.
class PrintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kRangeCheckError = "Fehler bei Bereichsprüfung";
inline constexpr const char* kNoPrinterError = "Zur Zeit ist kein Standard-Drucker gewählt";
inline constexpr const char* kPrintingBusyError = "Das Drucken ist im Gang";
// Failures of the printing system itself, which has no text of its own here: the
// scheduler that does not answer in time, a job it did not take. German, like
// every platform error text of this program.
inline constexpr const char* kPrintServiceUnansweredError = "Der Druckdienst antwortet nicht";
inline constexpr const char* kJobNotStartedError = "Der Druckauftrag kann nicht gestartet werden";
inline constexpr const char* kJobNotHandedOverError =
    "Der Druckauftrag konnte nicht an den Drucker übergeben werden";
// The scheduler took the job and then went away, or dropped the job at once.
inline constexpr const char* kJobLostError =
    "Der Druckdienst ist während des Druckauftrags ausgefallen";
inline constexpr const char* kJobAbortedError =
    "Der Druckauftrag wurde vom Druckdienst abgebrochen";
// "Der Drucker <name> nimmt zur Zeit keine Aufträge an": a queue that refuses jobs.
std::string PrinterRefusesJobsError(const std::string& printerName);

// The four fields of the print dialog, in centimetres.
struct PrintFieldsCm {
    long double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The same in page units of 0.1 mm, Left and Top from the paper's edge.
struct PrintUnits {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// One field in 0.1 mm: cm x 100, halves to even (0,125 cm -> 12, 0,375 cm -> 38).
// Throws PrintError(kRangeCheckError) when the result does not fit a signed 32-bit
// count, or the value is not a number.
std::int32_t CmToPageUnits(long double cm);

// All four fields in the order left, top, width, height, so that the first field
// out of range is the one reported. Also checks that right = Left + Width and
// bottom = Top + Height fit, so that no later step can overflow: the offset
// compensation only moves Left and Top towards 0.
PrintUnits PrintFieldsToUnits(const PrintFieldsCm& cm);

// What the job needs to know about the open printer: its resolution in dots per
// inch and the unprintable border at the left and top in printer pixels.
struct PrinterDeviceCaps {
    int LogPixelsX = 0, LogPixelsY = 0;
    int PhysicalOffsetX = 0, PhysicalOffsetY = 0;
};

// The page mapping: printer pixels per 0.1 mm on each axis, x to the right and y
// downwards, origin at the printable area's top left corner.
struct PageMapping {
    double PixelsPerUnitX = 0, PixelsPerUnitY = 0;
    bool operator==(const PageMapping&) const = default;
};

// The 0.1 mm page mapping of a printer with the given resolution.
PageMapping SetPrinterMapping(const PrinterDeviceCaps& caps);

// 0.1 mm per printer pixel, as CompensatePrinterOffset computed it.
struct LoMetricPerPixel {
    double X = 0, Y = 0;
};

// Makes Left and Top, given from the paper's edge, relative to the printable
// area: subtracts the unprintable border (in 0.1 mm, halves to even), never going
// below 0. Width and height stay: a margin narrower than the border puts the
// picture at the printable area's edge at full size.
LoMetricPerPixel CompensatePrinterOffset(const PrinterDeviceCaps& caps, std::int32_t& left,
                                         std::int32_t& top);

// The target rectangle in page units: (Left, Top, Left + Width, Top + Height).
TRect PrintTargetRect(const PrintUnits& units);

// How a device draws the picture into a rectangle whose right lies left of its
// left (a negative width) or whose bottom lies above its top: mirrored on that
// axis, at the size asked for, on the far side of Left or Top. Box is the
// rectangle with its corners in order; an empty Box draws nothing.
struct StretchPlacement {
    TRect Box;
    bool MirrorX = false, MirrorY = false;
    bool operator==(const StretchPlacement&) const = default;
};
StretchPlacement PlaceStretched(const TRect& rect);

// Width / height of the picture as a real division (0 x 0 gives NaN).
double PictureRatioOf(int width, int height);

// The height that keeps the ratio for the width, or nothing when the ratio is
// not a usable number (no picture yet, or a zero height): then the lock has
// nothing to keep and the field stays as it is.
std::optional<long double> HeightForWidth(long double width, double pictureRatio);
std::optional<long double> WidthForHeight(long double height, double pictureRatio);

// The printer line: "- Kein Drucker -" without a printer, else the device name,
// followed by " an " and the port when there is one.
std::string PrinterLine(const std::string& deviceName, const std::string& port);

} // namespace markora
