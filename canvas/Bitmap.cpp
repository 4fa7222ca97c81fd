/*
 * Keeps a picture's pixels in one buffer, owned or borrowed, and copies rectangles between
 * pictures. A QImage is laid over the same memory without a copy, so the steps that replace the
 * buffer must also remake the image, or it would point at memory that is gone. Rows follow each
 * other without padding, which lets filling and assigning treat the picture as one run.
 */
#include "canvas/Bitmap.h"

#include "canvas/Canvas.h"

#include <algorithm>
#include <cstring>

namespace markora {

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}
// Defined here, where TCanvas is a complete type, as the unique_ptr needs to delete it.
TBitmap::~TBitmap() = default;

// Negative sizes count as 0. The same size returns early and keeps the pixels, borrowed ones too;
// any other size loses the contents and leaves every pixel at kOpaque.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The old buffer goes first: two screen-sized ones at once are not needed.
    // Should the new one fail, the picture is left empty, not dangling.
    image_ = QImage();
    pixels_.reset();
    width_ = height_ = 0;
    pixels_ = MakePopulatedArray<Pixel>(count);
    width_ = width;
    height_ = height;
    std::fill_n(pixels_.get(), count, kOpaque);
    image_ = count ? QImage(reinterpret_cast<uchar*>(pixels_.get()), width_, height_,
                            static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32)
                   : QImage();
}

// The caller must keep the memory alive until OwnPixels, SetSize to another size or another Borrow
// lets go of it. Bad arguments leave an empty picture, not the previous one.
void TBitmap::Borrow(Pixel* pixels, int width, int height) {
    image_ = QImage();
    pixels_.reset();
    width_ = height_ = 0;
    if (!pixels || width <= 0 || height <= 0) return;
    pixels_ = PopulatedArray<Pixel>(
        pixels, PopulatedFree{static_cast<std::size_t>(width) * height * sizeof(Pixel), true});
    width_ = width;
    height_ = height;
    image_ = QImage(reinterpret_cast<uchar*>(pixels), width_, height_,
                    static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32);
}

void TBitmap::OwnPixels() {
    if (!pixels_.get_deleter().Borrowed) return;
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    // Allocated before the borrowed buffer is let go, so if this throws, the picture is still
    // whole.
    PopulatedArray<Pixel> own = MakePopulatedArray<Pixel>(count);
    if (count) std::memcpy(own.get(), pixels_.get(), count * sizeof(Pixel));
    pixels_ = std::move(own);
    image_ = count ? QImage(reinterpret_cast<uchar*>(pixels_.get()), width_, height_,
                            static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32)
                   : QImage();
}

void TBitmap::Fill(Pixel p) {
    std::fill_n(pixels_.get(), static_cast<std::size_t>(width_) * height_, p);
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    // At an equal size this keeps the buffer, so the copy below writes into the memory in place,
    // even if it is borrowed.
    SetSize(source.width_, source.height_);
    depth_ = source.depth_;
    if (width_ && height_)
        std::memcpy(pixels_.get(), source.pixels_.get(),
                    static_cast<std::size_t>(width_) * height_ * sizeof(Pixel));
}

PixelView TBitmap::View() const {
    PixelView v;
    v.Pixels = pixels_.get();
    v.Width = width_;
    v.Height = height_;
    // Counted in pixels, not bytes. The view owns nothing and is stale once the buffer is
    // replaced.
    v.Stride = width_;
    v.Depth = depth_;
    return v;
}

TRect BitBlt(TBitmap& target, int x, int y, int w, int h, const TBitmap& source, int sx, int sy) {
    // Clip in 64 bits: positions far off the picture must not overflow.
    long long dx0 = x, dy0 = y, sx0 = sx, sy0 = sy, ww = w, hh = h;
    // Moves both starts by the larger overhang so that they stay in step: d = -10, s = 0, len =
    // 100 becomes d = 0, s = 10, len = 90.
    auto clipStart = [&](long long& d, long long& s, long long& len) {
        long long shift = std::max({0LL, -d, -s});
        d += shift;
        s += shift;
        len -= shift;
    };
    clipStart(dx0, sx0, ww);
    clipStart(dy0, sy0, hh);
    ww = std::min({ww, target.Width() - dx0, source.Width() - sx0});
    hh = std::min({hh, target.Height() - dy0, source.Height() - sy0});
    if (ww <= 0 || hh <= 0) return {};
    for (long long row = 0; row < hh; ++row)
        std::memmove(target.ScanLine(static_cast<int>(dy0 + row)) + dx0,
                     source.ScanLine(static_cast<int>(sy0 + row)) + sx0,
                     static_cast<std::size_t>(ww) * sizeof(Pixel));
    // Right and bottom are exclusive. After clipping, the values lie inside the target, so
    // narrowing to int loses nothing.
    return {static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx0 + ww),
            static_cast<int>(dy0 + hh)};
}

} // namespace markora
