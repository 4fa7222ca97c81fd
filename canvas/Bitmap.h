#pragma once

#include "common/PixelMemory.h"
#include "common/PixelView.h"
#include "common/Types.h"

#include <QImage>

#include <memory>

namespace markora {

class TCanvas;

// A picture: width x height pixels of 0xFFRRGGBB with a canvas to draw on.
// The pixel buffer is kept across SetSize and Assign as long as the size stays the
// same: a screen-sized buffer costs far more to allocate and first touch than to
// copy into, and the three screen pictures are refilled at every freeze and press.
// A new buffer comes populated in one step (PixelMemory.h), so even the first
// freeze does not pay for touching it page by page.
class TBitmap {
  public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // New pixels are black. Negative sizes count as 0.
    void SetSize(int width, int height);
    // The colour depth the picture stands for (the screen's, 24 on a usual X11
    // desktop); storage is always 32-bit.
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    Pixel* ScanLine(int y) { return pixels_.get() + static_cast<long>(y) * width_; }
    const Pixel* ScanLine(int y) const { return pixels_.get() + static_cast<long>(y) * width_; }
    Pixel PixelAt(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, Pixel p) { ScanLine(y)[x] = p; }
    void Fill(Pixel p);

    // Makes the picture width x height pixels that it reads and writes but does
    // not own, left as they are (a capture's shared memory that the screen is
    // read straight into, saving a screen-sized copy and buffer). They must
    // outlive the picture, or be let go first by SetSize(0, 0) or OwnPixels().
    void Borrow(Pixel* pixels, int width, int height);
    bool Borrows(const Pixel* pixels) const {
        return pixels_.get_deleter().Borrowed && pixels_.get() == pixels;
    }
    // A borrowing picture takes a copy of its pixels into memory of its own.
    void OwnPixels();

    // Makes this picture an independent copy of source (size, depth and pixels).
    void Assign(const TBitmap& source);

    PixelView View() const;
    // A QImage over the same pixels (no copy); valid until the next SetSize.
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

    TCanvas& Canvas() { return *canvas_; }
    const TCanvas& Canvas() const { return *canvas_; }

  private:
    int width_ = 0;
    int height_ = 0;
    int depth_ = 24;
    PopulatedArray<Pixel> pixels_;
    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
};

// Copies a w x h block from source (sx, sy) to target (x, y), clipped to both
// pictures. Returns the rectangle of target that changed. Like a block copy onto a
// device context it does not report the change to the canvas's listener; the caller
// repaints what it needs.
TRect BitBlt(TBitmap& target, int x, int y, int w, int h, const TBitmap& source, int sx, int sy);

} // namespace markora
