#pragma once

#include "common/ByteSink.h"
#include "common/PixelView.h"
#include "output/ExportError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace markora::testing {

// A picture owned by a test. Rows are wider than the picture (Stride > Width)
// and the spare pixels hold a marker colour, so a writer that reads past a row's
// end shows it in the output.
struct TestPicture {
    static constexpr Pixel kOutsideMarker = 0xffde00adu;

    int Width = 0;
    int Height = 0;
    int Stride = 0;
    int Depth = 24;
    std::vector<Pixel> Pixels;
    std::vector<Pixel> Palette;

    TestPicture(int width, int height, int depth = 24)
        : Width(width), Height(height), Stride(width + 3), Depth(depth),
          Pixels(static_cast<std::size_t>(Stride) * height, kOutsideMarker) {}

    Pixel& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Stride + x]; }
    Pixel At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Stride + x]; }

    PixelView View() const {
        PixelView v;
        v.Pixels = Pixels.data();
        v.Width = Width;
        v.Height = Height;
        v.Stride = Stride;
        v.Depth = Depth;
        v.Palette = Palette.empty() ? nullptr : &Palette;
        return v;
    }
};

// Deterministic pseudo-random numbers (xorshift32), the same on every machine.
class Xorshift {
  public:
    explicit Xorshift(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

  private:
    std::uint32_t state_;
};

// Every pixel random: deflate cannot shrink it, so the IDAT data is about as
// large as the rows.
inline TestPicture NoisePicture(int width, int height, std::uint32_t seed = 7) {
    TestPicture p(width, height);
    Xorshift rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = kOpaque | (rng.Next() & 0xffffffu);
    return p;
}

// Smooth colours, which JPEG keeps close even with subsampled chroma. The
// slopes are gentle and the same for every size; up to 64 x 64 pixels.
inline TestPicture GradientPicture(int width, int height) {
    TestPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel r = static_cast<Pixel>(40 + 3 * x);
            const Pixel g = static_cast<Pixel>(200 - 2 * y);
            const Pixel b = static_cast<Pixel>(60 + x + y);
            p.At(x, y) = kOpaque | (r << 16) | (g << 8) | b;
        }
    return p;
}

// A palette of `entries` distinct colours, and pixels that use every entry
// in an order that differs from row to row.
inline TestPicture PalettePicture(int width, int height, int depth, int entries) {
    TestPicture p(width, height, depth);
    Xorshift rng(99);
    for (int i = 0; i < entries; ++i)
        p.Palette.push_back(kOpaque |
                            (static_cast<Pixel>(i) * 0x010305u + (rng.Next() & 0x3f3f3fu)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = p.Palette[(x * 7 + y * 3) % entries];
    return p;
}

// Throws like a full disk once `limit` bytes have been taken.
class FailingSink final : public ByteSink {
  public:
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    void Write(const std::uint8_t*, std::size_t size) override {
        if (written_ + size > limit_) throw ExportError("Stream-Write-Fehler");
        written_ += size;
    }

  private:
    std::size_t limit_;
    std::size_t written_ = 0;
};

} // namespace markora::testing
