#include "output/PngWriter.h"

#include "output/ExportError.h"
#include "output/PixelFormats.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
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
    // next step overwrites; the caller leaves one spare byte after the rows.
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

// Filters rows of one picture. Each thread has its own: the palette lookup
// remembers its last colour.
class RowFilter {
  public:
    RowFilter(const PixelView& picture, int bits, const PaletteIndexer* indexer,
              std::size_t rowBytes)
        : picture_(picture), bits_(bits) {
        if (indexer) {
            indexer_ = std::make_unique<PaletteIndexer>(*indexer);
            packed_.resize(rowBytes);
        }
    }

    // Writes the filter byte and the row; RGB rows write one spare byte after it.
    void Filter(int y, std::uint8_t* out) {
        if (indexer_)
            SubFilterPaletteRow(picture_.Row(y), picture_.Width, bits_, *indexer_, packed_.data(),
                                packed_.size(), out);
        else
            SubFilterRgbRow(picture_.Row(y), picture_.Width, out);
    }

  private:
    const PixelView& picture_;
    int bits_;
    std::unique_ptr<PaletteIndexer> indexer_;
    std::vector<std::uint8_t> packed_;
};

void WriteOneStream(int height, std::size_t filteredRow, RowFilter& filter, ByteSink& sink) {
    IdatStream idat(sink);
    const std::size_t rowsPerBatch = std::max<std::size_t>(1, kBatchBytes / filteredRow);
    std::vector<std::uint8_t> batch(filteredRow * rowsPerBatch + 1); // + 1: see SubFilterRgbRow
    for (int y = 0; y < height;) {
        std::size_t used = 0;
        for (std::size_t r = 0; r < rowsPerBatch && y < height; ++r, ++y) {
            filter.Filter(y, batch.data() + used);
            used += filteredRow;
        }
        idat.Add(batch.data(), used);
    }
    idat.Finish();
}

// Cuts whatever it is given into IDAT chunks of exactly kIdatSize bytes;
// Finish writes the shorter rest.
class IdatCutter {
  public:
    explicit IdatCutter(ByteSink& sink) : sink_(sink) { buffer_.reserve(kIdatSize); }

    void Add(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const std::size_t take = std::min(size, kIdatSize - buffer_.size());
            buffer_.insert(buffer_.end(), data, data + take);
            data += take;
            size -= take;
            if (buffer_.size() == kIdatSize) {
                WriteChunk(sink_, "IDAT", buffer_.data(), buffer_.size());
                buffer_.clear();
            }
        }
    }

    void Finish() {
        if (!buffer_.empty()) WriteChunk(sink_, "IDAT", buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  private:
    ByteSink& sink_;
    std::vector<std::uint8_t> buffer_;
};

// Rows [FirstRow, EndRow) deflated on their own: a raw deflate stream that
// ends on a byte boundary without a final block (a sync flush), except the
// last piece, which ends the stream. Pieces laid end to end are one stream.
struct Piece {
    int FirstRow = 0;
    int EndRow = 0;
    std::vector<std::uint8_t> Deflated;
    uLong Adler = 1;
    std::size_t InputBytes = 0;
};

constexpr std::size_t kWindowBytes = 32768;

class PieceDeflater {
  public:
    PieceDeflater(RowFilter filter, std::size_t filteredRow)
        : filter_(std::move(filter)), filteredRow_(filteredRow) {
        std::memset(&z_, 0, sizeof z_);
        // Negative window bits: no zlib header or checksum, the joined stream gets one.
        const int rc = deflateInit2(&z_, kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (rc != Z_OK) ThrowZlibError(rc);
    }
    ~PieceDeflater() { deflateEnd(&z_); }
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    void Run(Piece& piece, bool last) {
        // The rows just before the piece become its dictionary: matches that
        // reach back across the cut are still found, as in one stream, so the
        // file is barely larger than a single thread's.
        const int dictRows = std::min<int>(
            piece.FirstRow, static_cast<int>((kWindowBytes + filteredRow_ - 1) / filteredRow_));
        const int first = piece.FirstRow - dictRows;
        rows_.resize(static_cast<std::size_t>(piece.EndRow - first) * filteredRow_ + 1);
        for (int y = first; y < piece.EndRow; ++y)
            filter_.Filter(y, rows_.data() + static_cast<std::size_t>(y - first) * filteredRow_);
        const std::uint8_t* input =
            rows_.data() + static_cast<std::size_t>(dictRows) * filteredRow_;
        const std::size_t inputBytes =
            static_cast<std::size_t>(piece.EndRow - piece.FirstRow) * filteredRow_;
        const std::size_t dictBytes =
            std::min(kWindowBytes, static_cast<std::size_t>(dictRows) * filteredRow_);

        int rc = deflateReset(&z_);
        if (rc == Z_OK && dictBytes > 0)
            rc = deflateSetDictionary(&z_, input - dictBytes, static_cast<uInt>(dictBytes));
        if (rc != Z_OK) ThrowZlibError(rc);
        piece.InputBytes = inputBytes;
        piece.Adler = adler32_z(adler32(0L, Z_NULL, 0), input, inputBytes);
        // Into the thread's own kept buffer, then copied out at its real size:
        // a fresh piece-sized buffer for every piece would cost a page fault per
        // 4 KB, more than the deflate saves on a second core.
        const std::size_t used = Deflate(input, inputBytes, last ? Z_FINISH : Z_SYNC_FLUSH, out_);
        piece.Deflated.assign(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(used));
    }

  private:
    // Returns how many bytes of out it filled; out only ever grows.
    std::size_t Deflate(const std::uint8_t* data, std::size_t size, int flush,
                        std::vector<std::uint8_t>& out) {
        const std::size_t bound = std::min<std::size_t>(deflateBound(&z_, size), 1u << 30) + 64;
        if (out.size() < bound) out.resize(bound);
        std::size_t used = 0;
        for (;;) {
            if (out.size() - used < 4096) out.resize(out.size() * 2);
            z_.next_out = out.data() + used;
            z_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, 1u << 30));
            // avail_in is 32 bits wide; a piece of very wide rows may not fit.
            const std::size_t slice = std::min<std::size_t>(size, 1u << 30);
            z_.next_in = const_cast<Bytef*>(data);
            z_.avail_in = static_cast<uInt>(slice);
            const int rc = deflate(&z_, slice == size ? flush : Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ThrowZlibError(rc);
            data += slice - z_.avail_in;
            size -= slice - z_.avail_in;
            used = static_cast<std::size_t>(z_.next_out - out.data());
            // A flush is complete once deflate leaves output space unused.
            if (size == 0 && (flush == Z_FINISH ? rc == Z_STREAM_END : z_.avail_out != 0)) break;
        }
        return used;
    }

    RowFilter filter_;
    std::size_t filteredRow_;
    std::vector<std::uint8_t> rows_;
    std::vector<std::uint8_t> out_;
    z_stream z_;
};

void WritePieces(const PixelView& picture, int bits, const PaletteIndexer* indexer,
                 std::size_t rowBytes, std::size_t rowsPerPiece, int threads, ByteSink& sink) {
    const std::size_t filteredRow = rowBytes + 1;
    std::vector<Piece> pieces;
    for (int y = 0; y < picture.Height;) {
        Piece piece;
        piece.FirstRow = y;
        piece.EndRow = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(picture.Height), y + rowsPerPiece));
        y = piece.EndRow;
        pieces.push_back(std::move(piece));
    }

    // Each thread takes the next piece until none is left; the calling thread
    // works too. A thread that cannot be started just leaves more to the others.
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    auto work = [&](std::size_t t) {
        try {
            PieceDeflater deflater(RowFilter(picture, bits, indexer, rowBytes), filteredRow);
            for (std::size_t i; (i = next++) < pieces.size();)
                deflater.Run(pieces[i], i + 1 == pieces.size());
        } catch (...) {
            errors[t] = std::current_exception();
            next = pieces.size();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && static_cast<std::size_t>(t) < pieces.size(); ++t) {
        try {
            helpers.emplace_back(work, static_cast<std::size_t>(t));
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (std::thread& h : helpers)
        h.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);

    // The header zlib itself writes for level 5 with a 32 KB window: CM 8,
    // CINFO 7, FLEVEL 1, no dictionary, check bits.
    static const std::uint8_t zlibHeader[2] = {0x78, 0x5e};
    IdatCutter idat(sink);
    idat.Add(zlibHeader, sizeof zlibHeader);
    uLong adler = adler32(0L, Z_NULL, 0);
    for (Piece& piece : pieces) {
        idat.Add(piece.Deflated.data(), piece.Deflated.size());
        adler = adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.InputBytes));
        std::vector<std::uint8_t>().swap(piece.Deflated);
    }
    std::uint8_t trailer[4];
    PutBigEndian32(trailer, static_cast<std::uint32_t>(adler));
    idat.Add(trailer, sizeof trailer);
    idat.Finish();
}

} // namespace

void WritePng(const PixelView& picture, ByteSink& sink, const PngDeflateSplit& split) {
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
    }

    const std::size_t filteredRow = rowBytes + 1;
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, split.PieceBytes / filteredRow);
    const int threads = split.Threads > 0
                            ? split.Threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (threads > 1 && static_cast<std::size_t>(picture.Height) > rowsPerPiece) {
        WritePieces(picture, bits, indexer.get(), rowBytes, rowsPerPiece, threads, sink);
    } else {
        RowFilter filter(picture, bits, indexer.get(), rowBytes);
        WriteOneStream(picture.Height, filteredRow, filter, sink);
    }
    WriteChunk(sink, "IEND", nullptr, 0);
}

} // namespace markora
