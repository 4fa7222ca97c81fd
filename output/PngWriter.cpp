#include "output/PngWriter.h"

#include "output/ExportError.h"
#include "output/PixelFormats.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace markora {
namespace {

constexpr std::size_t kIdatSize = 65535;
constexpr int kCompressionLevel = 5;
constexpr std::uint8_t kFilterSub = 1;
// Rows are filtered into a batch of about this size before deflate sees them:
// one deflate call per row would cost more in call overhead than it saves memory.
constexpr std::size_t kBatchBytes = 256 * 1024;

void PutBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

void WriteChunk(ByteSink& sink, const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutBigEndian32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::uint8_t tail[4];
    PutBigEndian32(tail, static_cast<std::uint32_t>(crc));
    sink.Write(head, sizeof head);
    if (size > 0) sink.Write(data, size);
    sink.Write(tail, sizeof tail);
}

[[noreturn]] void ThrowZlibError(int code) {
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    throw ExportError("PNG-Fehler: zlib meldet Fehler " + std::to_string(code));
}

// Deflates what it is given and hands the stream on in IDAT chunks of exactly
// kIdatSize bytes; Finish writes the shorter rest.
class IdatStream {
  public:
    explicit IdatStream(ByteSink& sink) : sink_(sink), out_(kIdatSize) {
        std::memset(&z_, 0, sizeof z_);
        const int rc = deflateInit2(&z_, kCompressionLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        if (rc != Z_OK) ThrowZlibError(rc);
        z_.next_out = out_.data();
        z_.avail_out = static_cast<uInt>(out_.size());
    }
    ~IdatStream() { deflateEnd(&z_); }
    IdatStream(const IdatStream&) = delete;
    IdatStream& operator=(const IdatStream&) = delete;

    void Add(const std::uint8_t* data, std::size_t size) {
        // avail_in is 32 bits wide; a single row of a very wide picture may not fit.
        while (size > 0) {
            const std::size_t piece = std::min<std::size_t>(size, 1u << 30);
            z_.next_in = const_cast<Bytef*>(data);
            z_.avail_in = static_cast<uInt>(piece);
            while (z_.avail_in > 0)
                Step(Z_NO_FLUSH);
            data += piece;
            size -= piece;
        }
    }

    void Finish() {
        z_.next_in = nullptr;
        z_.avail_in = 0;
        while (!Step(Z_FINISH)) {
        }
        const std::size_t rest = out_.size() - z_.avail_out;
        if (rest > 0) WriteChunk(sink_, "IDAT", out_.data(), rest);
    }

  private:
    // One deflate call; true once the stream has ended.
    bool Step(int flush) {
        const int rc = deflate(&z_, flush);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ThrowZlibError(rc);
        if (z_.avail_out == 0) {
            WriteChunk(sink_, "IDAT", out_.data(), out_.size());
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
        }
        return rc == Z_STREAM_END;
    }

    ByteSink& sink_;
    std::vector<std::uint8_t> out_;
    z_stream z_;
};

// Sub subtracts the byte one pixel to the left (bpp bytes back, at least one
// byte for packed palette rows); the first pixel of a row counts its left
// neighbour as zero.
void SubFilterRgbRow(const Pixel* pixels, int width, std::uint8_t* out) {
    *out++ = kFilterSub;
    Pixel left = 0;
    // All three bytes of a pixel at once: a subtraction per byte without
    // borrows between them (the high bit of each byte is handled apart), then
    // R, G, B moved to the first three bytes in memory and stored as one word.
    // The word's fourth byte lands on the next pixel's first byte, which the
    // next step overwrites; the caller leaves one spare byte after the batch.
    constexpr Pixel kHigh = 0x80808080u;
    for (int x = 0; x < width; ++x) {
        const Pixel p = pixels[x];
        const Pixel diff = ((p | kHigh) - (left & ~kHigh)) ^ ((p ^ ~left) & kHigh);
        std::uint32_t rgbFirst = diff << 8;
        if constexpr (std::endian::native == std::endian::little)
            rgbFirst = __builtin_bswap32(rgbFirst);
        std::memcpy(out, &rgbFirst, 4);
        out += 3;
        left = p;
    }
}

void SubFilterPaletteRow(const Pixel* pixels, int width, int bits, PaletteIndexer& indexer,
                         std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out) {
    std::memset(packed, 0, packedSize);
    const int perByte = 8 / bits;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bits * (x % perByte + 1); // leftmost pixel in the high bits
        packed[x / perByte] |= static_cast<std::uint8_t>(indexer.IndexOf(pixels[x]) << shift);
    }
    *out++ = kFilterSub;
    std::uint8_t left = 0;
    for (std::size_t i = 0; i < packedSize; ++i) {
        out[i] = static_cast<std::uint8_t>(packed[i] - left);
        left = packed[i];
    }
}

} // namespace

void WritePng(const PixelView& picture, ByteSink& sink) {
    if (picture.IsEmpty()) throw ExportError("PNG-Fehler: leeres Bild");
    const bool palette = IsPalettePicture(picture);
    const int bits = palette ? PngPaletteBits(picture.Depth) : 8;
    const std::size_t width = static_cast<std::size_t>(picture.Width);
    const std::size_t rowBytes = palette ? (width * bits + 7) / 8 : width * 3;

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    sink.Write(signature, sizeof signature);

    std::uint8_t ihdr[13];
    PutBigEndian32(ihdr, static_cast<std::uint32_t>(picture.Width));
    PutBigEndian32(ihdr + 4, static_cast<std::uint32_t>(picture.Height));
    ihdr[8] = static_cast<std::uint8_t>(bits);
    ihdr[9] = palette ? 3 : 2;
    ihdr[10] = 0; // deflate
    ihdr[11] = 0; // adaptive filtering
    ihdr[12] = 0; // no interlace
    WriteChunk(sink, "IHDR", ihdr, sizeof ihdr);

    std::vector<std::uint8_t> packed;
    std::unique_ptr<PaletteIndexer> indexer;
    if (palette) {
        indexer = std::make_unique<PaletteIndexer>(*picture.Palette, 1 << bits);
        std::vector<std::uint8_t> plte;
        for (Pixel c : indexer->Entries()) {
            plte.push_back(static_cast<std::uint8_t>(c >> 16));
            plte.push_back(static_cast<std::uint8_t>(c >> 8));
            plte.push_back(static_cast<std::uint8_t>(c));
        }
        WriteChunk(sink, "PLTE", plte.data(), plte.size());
        packed.resize(rowBytes);
    }

    IdatStream idat(sink);
    const std::size_t filteredRow = rowBytes + 1;
    const std::size_t rowsPerBatch = std::max<std::size_t>(1, kBatchBytes / filteredRow);
    std::vector<std::uint8_t> batch(filteredRow * rowsPerBatch + 1); // + 1: see SubFilterRgbRow
    for (int y = 0; y < picture.Height;) {
        std::size_t used = 0;
        for (std::size_t r = 0; r < rowsPerBatch && y < picture.Height; ++r, ++y) {
            if (palette)
                SubFilterPaletteRow(picture.Row(y), picture.Width, bits, *indexer, packed.data(),
                                    packed.size(), batch.data() + used);
            else
                SubFilterRgbRow(picture.Row(y), picture.Width, batch.data() + used);
            used += filteredRow;
        }
        idat.Add(batch.data(), used);
    }
    idat.Finish();
    WriteChunk(sink, "IEND", nullptr, 0);
}

} // namespace markora
