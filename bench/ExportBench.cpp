// Encoding a 3840 x 2160 screenshot-like picture, each writer beside its
// reference in the same run: our PNG (on every core, and on one) beside zlib's
// deflate alone on one thread on the same filtered rows (the floor any
// single-threaded PNG writer at these settings stands on; also run by turns
// with ours, for the ratio), libpng
// and QImage::save; our JPEG beside libjpeg driven directly with its defaults
// at quality 99, and QImage::save.
#include "output/JpegWriter.h"
#include "output/PngWriter.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#ifdef MARKORA_BENCH_LIBPNG
#include <png.h>
#endif

namespace markora {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

std::uint32_t NextRandom(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

void FillRect(std::vector<Pixel>& p, int x0, int y0, int w, int h, Pixel c) {
    for (int y = y0; y < y0 + h && y < kHeight; ++y)
        for (int x = x0; x < x0 + w && x < kWidth; ++x)
            p[static_cast<std::size_t>(y) * kWidth + x] = c;
}

// A desktop: flat background, windows with title bars and lines of "text"
// (dark strokes of glyph size on white), and a photo-like region of smooth
// shading with grain. Deterministic, so every run encodes the same bytes.
const std::vector<Pixel>& Screenshot() {
    static const std::vector<Pixel> pixels = [] {
        std::vector<Pixel> p(static_cast<std::size_t>(kWidth) * kHeight, 0xff3a6ea5u);
        std::uint32_t s = 12345;
        const struct {
            int x, y, w, h;
        } windows[] = {{100, 80, 1700, 1300}, {1900, 150, 1800, 900}, {300, 1450, 1500, 650}};
        for (const auto& w : windows) {
            FillRect(p, w.x, w.y, w.w, w.h, 0xffffffffu);
            FillRect(p, w.x, w.y, w.w, 30, 0xff2b579au);
            for (int line = w.y + 50; line + 14 < w.y + w.h; line += 20) {
                int x = w.x + 12;
                const int end = w.x + 40 + static_cast<int>(NextRandom(s) % (w.w - 60));
                while (x < end) {
                    const int word = 3 + NextRandom(s) % 9;
                    for (int c = 0; c < word && x < end; ++c, x += 8) {
                        const std::uint32_t glyph = NextRandom(s);
                        for (int gy = 0; gy < 12; ++gy)
                            for (int gx = 0; gx < 6; ++gx)
                                if ((glyph >> ((gy * 6 + gx) % 31)) & 1 &&
                                    (gx == 0 || gy % 5 == 0 || gx == 5))
                                    p[static_cast<std::size_t>(line + gy) * kWidth + x + gx] =
                                        0xff202020u;
                    }
                    x += 8;
                }
            }
        }
        const int px = 1950, py = 1100, pw = 1700, ph = 950;
        for (int y = py; y < py + ph; ++y)
            for (int x = px; x < px + pw; ++x) {
                const int grain = static_cast<int>(NextRandom(s) % 9) - 4;
                const int r = 60 + (x - px) * 150 / pw + grain;
                const int g = 90 + (y - py) * 120 / ph + grain;
                const int b = 140 + ((x - px) + (y - py)) * 80 / (pw + ph) + grain;
                p[static_cast<std::size_t>(y) * kWidth + x] =
                    0xff000000u | Pixel(r) << 16 | Pixel(g) << 8 | Pixel(b);
            }
        return p;
    }();
    return pixels;
}

PixelView ScreenshotView() {
    PixelView v;
    v.Pixels = Screenshot().data();
    v.Width = kWidth;
    v.Height = kHeight;
    v.Stride = kWidth;
    return v;
}

class CountingSink final : public ByteSink {
  public:
    void Write(const std::uint8_t*, std::size_t size) override { Bytes += size; }
    std::size_t Bytes = 0;
};

// state.range(0): threads, 0 for one per core as the program saves; 1 is the
// single stream.
void BM_PngOurs(benchmark::State& state) {
    const PixelView view = ScreenshotView();
    std::size_t bytes = 0;
    PngDeflateSplit split;
    split.Threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CountingSink sink;
        WritePng(view, sink, split);
        bytes = sink.Bytes;
    }
    state.counters["MB"] = bytes / 1e6;
}

// The rows as the PNG writer filters them (Sub), made once outside the timing.
const std::vector<std::uint8_t>& FilteredRows() {
    static const std::vector<std::uint8_t> rows = [] {
        std::vector<std::uint8_t> out;
        out.reserve(static_cast<std::size_t>(kHeight) * (1 + 3 * kWidth));
        const auto& p = Screenshot();
        for (int y = 0; y < kHeight; ++y) {
            out.push_back(1);
            Pixel left = 0;
            for (int x = 0; x < kWidth; ++x) {
                const Pixel c = p[static_cast<std::size_t>(y) * kWidth + x];
                out.push_back(static_cast<std::uint8_t>((c >> 16) - (left >> 16)));
                out.push_back(static_cast<std::uint8_t>((c >> 8) - (left >> 8)));
                out.push_back(static_cast<std::uint8_t>(c - left));
                left = c;
            }
        }
        return out;
    }();
    return rows;
}

// zlib's deflate alone over the filtered rows, on one thread; returns the bytes.
std::size_t DeflateAlone(const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> out(65535);
    z_stream z{};
    deflateInit2(&z, 5, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    std::size_t bytes = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&z, Z_FINISH);
        bytes += out.size() - z.avail_out;
    }
    deflateEnd(&z);
    return bytes;
}

void BM_PngFloorDeflateOnly(benchmark::State& state) {
    const auto& rows = FilteredRows();
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = DeflateAlone(rows);
    state.counters["MB"] = bytes / 1e6;
}

// Ours on every core and zlib's deflate alone, run by turns: the speed of these
// virtual machines drifts by a third within a minute, which two benchmarks run
// one after the other would take for a difference between them. Medians of the
// times and of each pair's ratio.
void BM_PngOursBesideDeflateByTurns(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const PixelView view = ScreenshotView();
    const auto& rows = FilteredRows();
    auto msOf = [](auto run) {
        const auto t0 = Clock::now();
        run();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> ours, zlib, ratios;
    for (auto _ : state) {
        for (int round = 0; round < 9; ++round) {
            const double o = msOf([&] {
                CountingSink sink;
                WritePng(view, sink);
            });
            const double z = msOf([&] { benchmark::DoNotOptimize(DeflateAlone(rows)); });
            ours.push_back(o);
            zlib.push_back(z);
            ratios.push_back(o / z);
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["zlib_ms"] = median(zlib);
    state.counters["ratio"] = median(ratios);
}

#ifdef MARKORA_BENCH_LIBPNG
void CountPngBytes(png_structp png, png_bytep, png_size_t size) {
    *static_cast<std::size_t*>(png_get_io_ptr(png)) += size;
}

void FlushNothing(png_structp) {}

// libpng at the same level and filter; state.range(0) = 1 keeps zlib's default
// strategy, 0 lets libpng choose (it picks Z_FILTERED once a filter is set).
void BM_PngLibpng(benchmark::State& state) {
    const auto& p = Screenshot();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, CountPngBytes, FlushNothing);
        png_set_compression_level(png, 5);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        if (state.range(0) == 1) png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Pixel c = p[static_cast<std::size_t>(y) * kWidth + x];
                row[3 * x] = static_cast<std::uint8_t>(c >> 16);
                row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["MB"] = bytes / 1e6;
}

#endif

QImage ScreenshotImage() {
    return QImage(reinterpret_cast<const uchar*>(Screenshot().data()), kWidth, kHeight, kWidth * 4,
                  QImage::Format_RGB32);
}

void BM_QImageSave(benchmark::State& state, const char* format, int quality) {
    const QImage image = ScreenshotImage();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, quality);
        bytes = data.size();
    }
    state.counters["MB"] = bytes / 1e6;
}

void BM_JpegOurs(benchmark::State& state) {
    const PixelView view = ScreenshotView();
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        WriteJpeg(view, sink);
        bytes = sink.Bytes;
    }
    state.counters["MB"] = bytes / 1e6;
}

// libjpeg's own path with the same settings, fed 24-bit RGB rows prepared
// outside the timing. Its output goes to a reused buffer, as ours does:
// jpeg_mem_dest would grow fresh memory on every run and time page faults.
struct DiscardingDestination {
    jpeg_destination_mgr pub;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(256 * 1024);
    std::size_t bytes = 0;
};

void DiscardInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<DiscardingDestination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
}

boolean DiscardFull(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<DiscardingDestination*>(cinfo->dest);
    d->bytes += d->buffer.size();
    DiscardInit(cinfo);
    return TRUE;
}

void DiscardTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<DiscardingDestination*>(cinfo->dest);
    d->bytes += d->buffer.size() - d->pub.free_in_buffer;
}

void BM_JpegLibjpegReference(benchmark::State& state) {
    static const std::vector<JSAMPLE> rgb = [] {
        std::vector<JSAMPLE> out;
        out.reserve(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (Pixel c : Screenshot()) {
            out.push_back(static_cast<JSAMPLE>(c >> 16));
            out.push_back(static_cast<JSAMPLE>(c >> 8));
            out.push_back(static_cast<JSAMPLE>(c));
        }
        return out;
    }();
    DiscardingDestination dest;
    dest.pub.init_destination = DiscardInit;
    dest.pub.empty_output_buffer = DiscardFull;
    dest.pub.term_destination = DiscardTerm;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        dest.bytes = 0;
        cinfo.dest = &dest.pub;
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 99, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPLE*>(rgb.data()) +
                           static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
    }
    state.counters["MB"] = dest.bytes / 1e6;
}

// One run per repetition, medians of seven: these machines are noisy.
#define EXPORT_BENCH(b)                                                                            \
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)

EXPORT_BENCH(BENCHMARK(BM_PngOurs)->Arg(0)->Arg(1)->ArgName("threads")->UseRealTime());
EXPORT_BENCH(BENCHMARK(BM_PngFloorDeflateOnly));
BENCHMARK(BM_PngOursBesideDeflateByTurns)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
#ifdef MARKORA_BENCH_LIBPNG
EXPORT_BENCH(BENCHMARK(BM_PngLibpng)->Arg(1)->ArgName("defaultStrategy"));
EXPORT_BENCH(BENCHMARK(BM_PngLibpng)->Arg(0)->ArgName("defaultStrategy"));
#endif
EXPORT_BENCH(BENCHMARK_CAPTURE(BM_QImageSave, png, "PNG", -1));
EXPORT_BENCH(BENCHMARK(BM_JpegOurs));
EXPORT_BENCH(BENCHMARK(BM_JpegLibjpegReference));
EXPORT_BENCH(BENCHMARK_CAPTURE(BM_QImageSave, jpeg99, "JPG", 99));

} // namespace
} // namespace markora

BENCHMARK_MAIN();
