#pragma once

#include "common/Types.h"

#include <vector>

namespace markora {

class TBitmap;
enum TPenMode : std::uint8_t;

// One run of pixels x0..x1 (inclusive) on row y.
struct Span {
    int y, x0, x1;
    bool operator==(const Span&) const = default;
};

// The pixels of one figure, collected as runs and clipped once, to the picture.
// Runs may overlap while a figure is built; Merged() joins them so that every pixel
// of the figure is touched exactly once, which keeps inverting figures reversible.
class SpanSet {
  public:
    explicit SpanSet(TRect clip) : clip_(clip) {}
    void Add(long long y, long long x0, long long x1);
    void AddPixel(long long x, long long y) { Add(y, x, x); }
    const TRect& Clip() const { return clip_; }
    // Sorted by row, then column; no two runs overlap or touch.
    const std::vector<Span>& Merged();
    // Bounding rectangle of the merged runs (empty when there are none).
    TRect Bounds();

  private:
    TRect clip_;
    std::vector<Span> spans_;
    bool merged_ = true;
};

// Rasterisers: integer inputs in picture coordinates, any magnitude; they only
// visit rows and columns inside the clip, so a point far off the picture costs
// no more than one on it.

// One-pixel line from (x0, y0) towards (x1, y1), leaving out (x1, y1).
void RasterThinLine(SpanSet& out, int x0, int y0, int x1, int y1);
// Band of the given width centred on the segment, with round ends: every pixel
// whose centre lies within width / 2 of the segment. A zero-length segment gives a disc.
void RasterWideLine(SpanSet& out, int x0, int y0, int x1, int y1, int width);
// Outlines in the box [left, right) x [top, bottom); box must be normalised.
void RasterThinRectangle(SpanSet& out, const TRect& box);
void RasterWideRectangle(SpanSet& out, const TRect& box, int width);
void RasterThinEllipse(SpanSet& out, const TRect& box);
void RasterWideEllipse(SpanSet& out, const TRect& box, int width);
// Interiors, for a solid brush.
void RasterFilledRectangle(SpanSet& out, const TRect& box);
void RasterFilledEllipse(SpanSet& out, const TRect& box);

// Combines colour into every pixel of the runs; returns the changed rectangle.
TRect ApplySpans(TBitmap& target, SpanSet& spans, TPenMode mode, Pixel colour);

} // namespace markora
