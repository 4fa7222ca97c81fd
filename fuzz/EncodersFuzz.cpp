// The picture writers on pictures of every shape: random sizes from 1 x 1 up,
// odd widths, rows with slack after them, every colour depth, palettes short,
// long and with repeated entries. Each file is decoded here (PNG by a chunk walk
// and zlib, BMP by hand, JPEG by libjpeg) and compared with the picture.
#include "output/BmpWriter.h"
#include "output/ExportError.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace markora;

namespace {

// Aborting rather than returning an error makes the fuzzer record the input as a crash, so the
// picture that failed can be replayed.
[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "FAIL: %s %s\n", what, detail.c_str());
    std::abort();
}

// The detail text is built by the caller before the test runs, so the per-pixel checks pay for it
// even when they pass.
void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) Fail(what, detail);
}

// Hands out the fuzz input piece by piece. Past the end it yields zeros instead of failing, so an
// input of any length, even an empty one, still describes a complete picture.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    // The first byte ends up highest: 01 02 03 04 gives 0x01020304, and an input that stops after
    // 01 02 gives 0x01020000.
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return w;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The pixels come from a generator seeded by the input: a few bytes describe a
// picture of any size, and noise that deflate cannot shrink still fills IDAT
// chunks past their 64 KB limit.
struct Rng {
    // Zero is a dead state: the shifts and xors of Next would return zero for good, which is why
    // MakePicture sets the lowest bit of its seed.
    std::uint32_t s;
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

// How MakePicture colours the pixels. It casts a byte modulo 4 to this type, so a new value needs
// that 4 raised as well.
enum class Content { Noise, FlatBlocks, PaletteColours, PaletteWithStrays };

struct Picture {
    std::vector<Pixel> pixels;
    std::vector<Pixel> palette;
    PixelView view;
    // CheckJpeg reads this to decide whether colours can be compared at all.
    Content content = Content::Noise;
};

// An 8-bit channel of 0xRRGGBB: 0 red, 1 green, 2 blue.
int Channel(Pixel p, int c) {
    // For c = 1 the shift is 8, so 0x123456 gives 0x34. The mask also drops the byte above red, so
    // opaque and bare colours compare alike.
    return static_cast<int>((p >> (16 - 8 * c)) & 0xff);
}

// Both colours lose their top byte here, as the checks ignore it too.
std::string PixelText(int x, int y, Pixel want, Pixel got) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "at %d,%d: want %06x got %06x", x, y, want & 0xffffffu,
                  got & 0xffffffu);
    return buf;
}

// The palette slots a writer with `entries` slots must write: the picture's
// palette cut or padded with black.
std::vector<Pixel> Slots(const std::vector<Pixel>& palette, int entries) {
    // Slots start at 0, which is black, so a palette that is too short is already padded; one that
    // is too long is cut by the loop's first condition.
    std::vector<Pixel> slots(static_cast<std::size_t>(entries), 0);
    for (int i = 0; i < entries && i < static_cast<int>(palette.size()); ++i)
        slots[static_cast<std::size_t>(i)] = palette[static_cast<std::size_t>(i)] & 0xffffffu;
    return slots;
}

// Squared distance over the three channels, without a root, as only the order matters: 0x000000
// and 0x030400 are 9 + 16 = 25 apart. The largest result, 3 * 255 * 255, fits a long easily.
long Distance(Pixel a, Pixel b) {
    long d = 0;
    for (int c = 0; c < 3; ++c) {
        const long v = Channel(a, c) - Channel(b, c);
        d += v * v;
    }
    return d;
}

// A palette pixel comes out as its own colour when a slot holds it, else as a
// slot of least distance.
void CheckPaletteColour(const std::vector<Pixel>& slots, Pixel want, Pixel got, int x, int y) {
    want &= 0xffffffu;
    // Only the least distance is fixed, not the slot: with repeated entries or ties a writer may
    // pick any of the nearest. An exact match has distance 0, so then nothing but the same colour
    // passes.
    long best = std::numeric_limits<long>::max();
    for (Pixel s : slots)
        best = std::min(best, Distance(s, want));
    Check(std::find(slots.begin(), slots.end(), got) != slots.end(), "colour outside the palette",
          PixelText(x, y, want, got));
    Check(Distance(got, want) == best, "not the nearest palette colour",
          PixelText(x, y, want, got));
}

// PNG stores its numbers with the high byte first. The casts come before the shifts because a byte
// of 0x80 or more, promoted to int, would run into the sign bit when shifted by 24.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
// BMP stores its numbers with the low byte first.
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint32_t Le16(const std::uint8_t* p) {
    return p[0] | (std::uint32_t(p[1]) << 8);
}

// A low depth alone is not enough: with a null or empty palette both checkers expect a true colour
// file. Depths of zero and below count as low here.
bool IsPalette(const PixelView& v) {
    return v.Depth <= 8 && v.Palette && !v.Palette->empty();
}

// Walks the chunks, inflates the joined IDAT data, undoes the row filter and compares each pixel.
// The expected layout is worked out from the view alone, so the writer's own arithmetic is never
// reused.
void CheckPng(const Picture& pic, const std::vector<std::uint8_t>& file) {
    const PixelView& v = pic.view;
    const bool palette = IsPalette(v);
    // Rounds the depth up to a size PNG allows for palette pictures: 3 becomes 4, 5 becomes 8, and
    // a depth of -2 becomes 1. True colour is 8 bits a channel.
    const int bits = !palette ? 8 : v.Depth <= 1 ? 1 : v.Depth <= 2 ? 2 : v.Depth <= 4 ? 4 : 8;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Check(file.size() >= 8 && std::memcmp(file.data(), signature, 8) == 0, "PNG signature");

    std::vector<std::string> order;
    std::vector<std::uint8_t> ihdr, plte, zdata;
    std::vector<std::size_t> idatSizes;
    std::size_t pos = 8;
    while (pos < file.size()) {
        // Length, type and CRC take 4 bytes each. This test must come first, since the subtraction
        // of 12 in the next one would otherwise wrap round.
        Check(file.size() - pos >= 12, "PNG chunk cut short");
        const std::uint32_t len = Be32(&file[pos]);
        Check(len <= file.size() - pos - 12, "PNG chunk longer than the file");
        const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        const std::uint8_t* body = &file[pos + 8];
        // The CRC covers the type and the data but not the length, so the sum over the type is
        // carried on into the body.
        const uLong crc = crc32(crc32(0L, &file[pos + 4], 4), body, len);
        Check(crc == Be32(body + len), "PNG chunk CRC", type);
        // Neighbouring chunks of one type are noted once, so a picture with many IDAT chunks still
        // matches the expected order, while an IDAT split off by another chunk does not.
        if (order.empty() || order.back() != type) order.push_back(type);
        if (type == "IHDR") ihdr.assign(body, body + len);
        if (type == "PLTE") plte.assign(body, body + len);
        if (type == "IDAT") {
            // The IDAT chunks are one zlib stream cut at arbitrary places; it can be inflated only
            // after joining them.
            zdata.insert(zdata.end(), body, body + len);
            idatSizes.push_back(len);
        }
        if (type == "IEND") Check(len == 0, "IEND with data");
        pos += 12 + len;
    }
    const std::vector<std::string> wantOrder =
        palette ? std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}
                : std::vector<std::string>{"IHDR", "IDAT", "IEND"};
    Check(order == wantOrder, "PNG chunk order");
    // 150000 compressed bytes must come as 65535, 65535 and 18930. Writing i + 1 < size() instead
    // of subtracting 1 keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < idatSizes.size(); ++i)
        Check(idatSizes[i] == 65535, "IDAT before the last not 65535 bytes");
    Check(!idatSizes.empty() && idatSizes.back() > 0 && idatSizes.back() <= 65535, "last IDAT");

    Check(ihdr.size() == 13, "IHDR size");
    Check(Be32(&ihdr[0]) == std::uint32_t(v.Width) && Be32(&ihdr[4]) == std::uint32_t(v.Height),
          "PNG size");
    // Colour type 3 is palette and 2 is RGB. The three zeros stand for deflate, the standard
    // filter set and no interlacing.
    Check(ihdr[8] == bits && ihdr[9] == (palette ? 3 : 2) && ihdr[10] == 0 && ihdr[11] == 0 &&
              ihdr[12] == 0,
          "IHDR fields");

    // Palette rows are packed and rounded up to whole bytes: 13 pixels of 1 bit take (13 + 7) / 8
    // = 2 bytes.
    const std::size_t rowBytes =
        palette ? (std::size_t(v.Width) * bits + 7) / 8 : std::size_t(v.Width) * 3;
    const std::size_t rawSize = (rowBytes + 1) * std::size_t(v.Height);
    // One byte more than needed, so a stream that holds too much data is caught: the surplus lands
    // in it and the size differs, or the stream does not reach its end.
    std::vector<std::uint8_t> raw(rawSize + 1);
    z_stream z{};
    Check(inflateInit(&z) == Z_OK, "inflateInit");
    z.next_in = zdata.data();
    z.avail_in = static_cast<uInt>(zdata.size());
    z.next_out = raw.data();
    z.avail_out = static_cast<uInt>(raw.size());
    // One call is enough because all input and the whole output buffer are there. Z_STREAM_END
    // also means that the stream's Adler-32 checksum was right.
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t got = raw.size() - z.avail_out;
    const uInt leftIn = z.avail_in;
    inflateEnd(&z);
    Check(rc == Z_STREAM_END, "zlib stream does not end", std::to_string(rc));
    Check(got == rawSize, "PNG data size", std::to_string(got) + " vs " + std::to_string(rawSize));
    Check(leftIn == 0, "bytes after the zlib stream");

    std::vector<Pixel> slots;
    if (palette) {
        // The palette is written in full, 3 bytes for each of the 2^bits slots, so 4 bits need 48
        // bytes whatever the picture's own palette holds. That also keeps each index read below
        // inside slots.
        Check(plte.size() == (std::size_t(3) << bits), "PLTE entries",
              std::to_string(plte.size() / 3));
        for (std::size_t i = 0; i < plte.size(); i += 3)
            slots.push_back((Pixel(plte[i]) << 16) | (Pixel(plte[i + 1]) << 8) | plte[i + 2]);
        Check(slots == Slots(*v.Palette, 1 << bits), "PLTE is not the picture's palette");
    }

    std::vector<std::uint8_t> row(rowBytes);
    // Sub refers to the byte one whole pixel to the left; for pixels smaller than a byte PNG takes
    // that as 1.
    const std::size_t bpp = palette ? 1 : 3;
    for (int y = 0; y < v.Height; ++y) {
        const std::uint8_t* f = &raw[std::size_t(y) * (rowBytes + 1)];
        Check(f[0] == 1, "row filter is not Sub", std::to_string(f[0]));
        // Each byte adds the already restored one bpp places before it, so this must run from left
        // to right. The sum is modulo 256: 0xf0 + 0x20 gives 0x10. The first bpp bytes have no
        // left neighbour and stand as they are.
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<std::uint8_t>(f[1 + i] + (i >= bpp ? row[i - bpp] : 0));
        for (int x = 0; x < v.Width; ++x) {
            const Pixel want = v.Row(y)[x];
            if (palette) {
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits. With 2 bits and x = 5, the pixel is
                // the second of byte 1 and the shift is 8 - 2 * 2 = 4.
                const int shift = 8 - bits * (x % perByte + 1);
                const int index = (row[std::size_t(x / perByte)] >> shift) & ((1 << bits) - 1);
                CheckPaletteColour(slots, want, slots[std::size_t(index)], x, y);
            } else {
                const std::uint8_t* p = &row[std::size_t(x) * 3];
                const Pixel gotPixel = (Pixel(p[0]) << 16) | (Pixel(p[1]) << 8) | p[2];
                Check(gotPixel == (want & 0xffffffu), "PNG pixel", PixelText(x, y, want, gotPixel));
            }
        }
    }
}

// Works out the one expected layout from the view, compares the headers with it field by field,
// then reads the pixels back. As in CheckPng, low depths go through the palette and the rest must
// match directly.
void CheckBmp(const Picture& pic, const std::vector<std::uint8_t>& file) {
    const PixelView& v = pic.view;
    const bool palette = IsPalette(v);
    // BMP gets no 2-bit form, so a palette picture of depth 2 uses 4 bits. Without a palette,
    // depths up to 8 stay at 24 bits, as do 17 to 24.
    int bitCount = 24;
    if (palette)
        bitCount = v.Depth <= 1 ? 1 : v.Depth <= 4 ? 4 : 8;
    else if (v.Depth > 24)
        bitCount = 32;
    else if (v.Depth >= 9 && v.Depth <= 16)
        bitCount = 16;
    const int entries = palette ? 1 << bitCount : 0;
    // Between the 54 header bytes and the pixels lie either three 4-byte colour masks or 4 bytes
    // for each palette slot; with 256 slots the pixels begin at 1078.
    const std::uint32_t extra = bitCount == 16 ? 12 : std::uint32_t(entries) * 4;
    const std::uint32_t offBits = 54 + extra;
    // Rows fill up to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, hence 16 bytes with one of padding.
    const std::uint32_t rowBytes = ((std::uint32_t(v.Width) * bitCount + 31) / 32) * 4;
    const std::uint32_t imageSize = rowBytes * std::uint32_t(v.Height);

    // Comes before all reads, because the fixed offsets used from here on are inside the file only
    // if its size is the expected one.
    Check(file.size() == offBits + imageSize, "BMP file size",
          std::to_string(file.size()) + " vs " + std::to_string(offBits + imageSize));
    const std::uint8_t* h = file.data();
    Check(h[0] == 'B' && h[1] == 'M', "BM");
    Check(Le32(h + 2) == file.size() && Le32(h + 6) == 0 && Le32(h + 10) == offBits,
          "BMP file header");
    // The height is positive, which in BMP means that the bottom row comes first.
    Check(Le32(h + 14) == 40 && Le32(h + 18) == std::uint32_t(v.Width) &&
              Le32(h + 22) == std::uint32_t(v.Height) && Le16(h + 26) == 1 &&
              Le16(h + 28) == std::uint32_t(bitCount),
          "BMP info header",
          std::to_string(Le16(h + 28)) + " bits for depth " + std::to_string(v.Depth));
    // Compression 3 announces colour masks, needed to tell 5-6-5 from 5-5-5; 0 is plain
    // uncompressed data.
    Check(Le32(h + 30) == (bitCount == 16 ? 3u : 0u) && Le32(h + 34) == imageSize &&
              Le32(h + 46) == std::uint32_t(entries) && Le32(h + 50) == 0,
          "BMP compression, size or colour count");

    // Only a depth of exactly 15 keeps five bits of green; depths 9 to 14 and 16 are expected as
    // 5-6-5.
    const bool fiveFive = v.Depth == 15;
    if (bitCount == 16) {
        const std::uint32_t want[3] = {fiveFive ? 0x7c00u : 0xf800u, fiveFive ? 0x03e0u : 0x07e0u,
                                       0x001fu};
        for (int i = 0; i < 3; ++i)
            Check(Le32(h + 54 + 4 * i) == want[i], "BMP colour mask");
    }
    std::vector<Pixel> slots;
    for (int i = 0; i < entries; ++i) {
        // An entry is stored as blue, green, red and a reserved zero, so it is turned round to
        // match the 0xRRGGBB of Slots.
        const std::uint8_t* e = h + 54 + 4 * i;
        Check(e[3] == 0, "colour table reserved byte");
        slots.push_back((Pixel(e[2]) << 16) | (Pixel(e[1]) << 8) | e[0]);
    }
    if (palette) Check(slots == Slots(*v.Palette, entries), "colour table is not the palette");

    for (int y = 0; y < v.Height; ++y) {
        // Picture row 0 is the last one in the file: of three rows it is found at index 2.
        const std::uint8_t* r = h + offBits + std::size_t(v.Height - 1 - y) * rowBytes;
        // Bytes that carry pixels; the ones from here to rowBytes are padding. Unused bits inside
        // the last pixel byte are not looked at.
        std::size_t used = (std::size_t(v.Width) * bitCount + 7) / 8;
        for (std::size_t i = used; i < rowBytes; ++i)
            Check(r[i] == 0, "row padding not zero");
        for (int x = 0; x < v.Width; ++x) {
            const Pixel want = v.Row(y)[x] & 0xffffffu;
            Pixel got = 0;
            switch (bitCount) {
            case 32:
                // Only the 32-bit form has this byte; the colour bytes are laid out as in 24-bit
                // files, so the comparison below serves both.
                Check(r[4 * x + 3] == 0, "32-bit pixel's fourth byte");
                [[fallthrough]];
            case 24: {
                const std::uint8_t* p = r + std::size_t(x) * (bitCount / 8);
                got = (Pixel(p[2]) << 16) | (Pixel(p[1]) << 8) | p[0];
                Check(got == want, "BMP pixel", PixelText(x, y, want, got));
                break;
            }
            case 16: {
                const std::uint32_t w = Le16(r + 2 * x);
                const int gBits = fiveFive ? 5 : 6;
                const int rv = int(w >> (fiveFive ? 10 : 11)) & 0x1f;
                const int gv = int(w >> 5) & ((1 << gBits) - 1);
                const int bv = int(w) & 0x1f;
                Check(fiveFive ? (w & 0x8000) == 0 : true, "5-5-5 top bit");
                // Channels are expected cut, not rounded. In 5-6-5, 0x123456 becomes red 2, green
                // 13 and blue 10, the word 0x11aa. On failure the text shows that raw word as the
                // colour got.
                Check(rv == Channel(want, 0) >> 3 && gv == Channel(want, 1) >> (8 - gBits) &&
                          bv == Channel(want, 2) >> 3,
                      "BMP 16-bit pixel", PixelText(x, y, want, w));
                break;
            }
            default: {
                // Packed like the PNG rows, high bits first: with 4 bits, x = 3 is the low half of
                // byte 1.
                const int perByte = 8 / bitCount;
                const int shift = 8 - bitCount * (x % perByte + 1);
                const int index = (r[x / perByte] >> shift) & ((1 << bitCount) - 1);
                CheckPaletteColour(slots, want, slots[std::size_t(index)], x, y);
            }
            }
        }
    }
}

// Carries libjpeg's error state together with the way out of it. pub has to stay the first member,
// because JpegExit casts the pointer to it back to the whole struct.
struct JpegTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, and its default handler ends the process. The
// message is formatted before the jump, since DecodeJpeg destroys cinfo right after it.
void JpegExit(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<JpegTrap*>(cinfo->err);
    cinfo->err->format_message(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// The density defaults and the zero sampling factors differ from what CheckJpeg asks for, so
// fields that were never filled cannot pass.
struct JpegInfo {
    int width = 0, height = 0, components = 0;
    bool jfif = false, progressive = false, arithmetic = false;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    // One row for each component, horizontal factor first, then vertical.
    int sampling[3][2] = {};
};

// Decodes into `out` (RGB, 3 bytes a pixel); false with libjpeg's message on a
// broken file. No C++ object with a destructor lives in this frame.
bool DecodeJpeg(const std::vector<std::uint8_t>& file, JpegInfo& info, std::uint8_t* out,
                std::size_t outSize, JpegTrap& trap) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = JpegExit;
    // Has to be set before the first call that can fail. It returns 0 now and 1 when JpegExit
    // jumps back, and then the decoder is released here.
    if (setjmp(trap.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    info.width = int(cinfo.image_width);
    info.height = int(cinfo.image_height);
    info.components = cinfo.num_components;
    info.jfif = cinfo.saw_JFIF_marker;
    info.densityUnit = cinfo.density_unit;
    info.xDensity = cinfo.X_density;
    info.yDensity = cinfo.Y_density;
    info.progressive = cinfo.progressive_mode;
    info.arithmetic = cinfo.arith_code;
    for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
        info.sampling[c][0] = cinfo.comp_info[c].h_samp_factor;
        info.sampling[c][1] = cinfo.comp_info[c].v_samp_factor;
    }
    // Must come between reading the header, which sets the defaults, and starting the
    // decompressor, which fixes them.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    // Tested before a single row is written, so a file claiming a larger picture than expected
    // cannot run past the buffer. No libjpeg message exists for this case.
    if (stride * cinfo.output_height > outSize) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // jpeg_read_scanlines moves output_scanline on, which ends the loop. All rows must be read
    // before jpeg_finish_decompress, which reports an error otherwise.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out + std::size_t(cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// JPEG loses detail, so noise and palette pictures are checked only for size, header and coding;
// pictures of flat blocks are also compared by colour.
void CheckJpeg(const Picture& pic, const std::vector<std::uint8_t>& file) {
    const PixelView& v = pic.view;
    std::vector<std::uint8_t> rgb(std::size_t(v.Width) * std::size_t(v.Height) * 3);
    JpegInfo info;
    JpegTrap trap{};
    Check(DecodeJpeg(file, info, rgb.data(), rgb.size(), trap), "JPEG does not decode",
          trap.message);
    Check(info.width == v.Width && info.height == v.Height && info.components == 3, "JPEG size",
          std::to_string(info.width) + "x" + std::to_string(info.height));
    Check(info.jfif && info.densityUnit == 0 && info.xDensity == 1 && info.yDensity == 1,
          "JFIF density 1:1 without unit");
    Check(!info.progressive && !info.arithmetic, "not baseline Huffman");
    // Luma is sampled twice as densely as both chroma components in each direction, so one chroma
    // sample covers 2 x 2 pixels.
    Check(info.sampling[0][0] == 2 && info.sampling[0][1] == 2 && info.sampling[1][0] == 1 &&
              info.sampling[1][1] == 1 && info.sampling[2][0] == 1 && info.sampling[2][1] == 1,
          "chroma not 2x2 subsampled");

    // Blocks of 16 x 16 make every luma and chroma block flat, so only the
    // upsampling of chroma blurs across block edges; two pixels in, quality 99
    // leaves nothing but rounding.
    if (pic.content != Content::FlatBlocks) return;
    for (int y = 0; y < v.Height; ++y) {
        for (int x = 0; x < v.Width; ++x) {
            // The picture's own border does not count as an edge, since no other block lies beyond
            // it. In a picture 32 wide, x = 15 and x = 16 are skipped, but x = 0 and x = 31 are
            // compared.
            const int bx = x % 16, by = y % 16;
            const bool nearEdge = (bx < 2 && x >= 16) || (bx > 13 && (x / 16 + 1) * 16 < v.Width) ||
                                  (by < 2 && y >= 16) || (by > 13 && (y / 16 + 1) * 16 < v.Height);
            if (nearEdge) continue;
            const Pixel want = v.Row(y)[x];
            const std::uint8_t* p = &rgb[(std::size_t(y) * v.Width + x) * 3];
            const Pixel got = (Pixel(p[0]) << 16) | (Pixel(p[1]) << 8) | p[2];
            // The tolerance holds for each channel on its own: 0x80 may come back as anything from
            // 0x7d to 0x83.
            for (int c = 0; c < 3; ++c)
                Check(std::abs(Channel(want, c) - Channel(got, c)) <= 3, "JPEG colour",
                      PixelText(x, y, want, got));
        }
    }
}

// A sink that fails like a full disk after a number of bytes.
class FailingSink final : public ByteSink {
  public:
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    // A write that does not fit throws as a whole, which also keeps limit_ from wrapping round.
    // With a limit of 10, a write of 6 passes and a following 5 fails; a following 4 would just
    // fit.
    void Write(const std::uint8_t*, std::size_t size) override {
        if (size > limit_) throw ExportError("Datenträger voll");
        limit_ -= size;
    }

  private:
    // Bytes still accepted, not the limit first given.
    std::size_t limit_;
};

// The order of the reads is the format of the input: moving one changes what saved inputs mean.
Picture MakePicture(Bytes& in) {
    Picture pic;
    // Bits of shape: 0x80 allows wide pictures, 0x40 tall ones, 0x20 takes one entry off the
    // palette, 0x10 hides the palette from the view, and the lowest two give 0 to 3 pixels of
    // slack.
    const std::uint8_t shape = in.Byte();
    // Mostly small pictures for speed; now and then wide or tall ones.
    const int maxSide = (shape & 0x80) ? 300 : 40;
    const int width = 1 + int(in.Word() % std::uint32_t(maxSide));
    const int height = 1 + int(in.Word() % std::uint32_t((shape & 0x40) ? 200 : 40));
    const int slack = shape & 3;
    // Runs from -2 to 37, so the writers also meet depths that no screen has.
    const int depth = int(in.Byte() % 40) - 2;
    const std::uint8_t paletteSize = in.Byte();
    pic.content = static_cast<Content>(in.Byte() % 4);
    const std::uint32_t seed = in.Word() | 1u;
    Rng rng{seed};

    // Entries from a small set now and then, so that some repeat.
    const bool repeats = paletteSize & 1;
    // Gives 1 to 256 entries, or 0 to 255 with 0x20 set, which is how an empty palette comes
    // about. Above depth 8 there is none.
    const int entries = depth <= 8 ? paletteSize + ((shape & 0x20) ? 0 : 1) : 0;
    // The repeating kind draws from five greys, 0x000000 to 0xcccccc in steps of 0x333333, so six
    // entries or more must hold a duplicate.
    for (int i = 0; i < entries; ++i)
        pic.palette.push_back(kOpaque | (repeats ? (rng.Next() % 5) * 0x333333u : rng.Next()));

    const std::size_t stride = std::size_t(width + slack);
    pic.pixels.resize(stride * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < int(stride); ++x) {
            Pixel& p = pic.pixels[std::size_t(y) * stride + std::size_t(x)];
            if (x >= width) { // slack after the row, which no file may show
                // Noise, so that a writer that went by the stride instead of the width would give
                // itself away in the comparison.
                p = rng.Next();
                continue;
            }
            switch (pic.content) {
            case Content::Noise:
                p = kOpaque | (rng.Next() & 0xffffffu);
                break;
            case Content::FlatBlocks: {
                // Seeded from the block's position rather than the running generator, so all
                // pixels of a 16 x 16 block get the same colour although they are visited row by
                // row.
                Rng blockRng{(std::uint32_t(x / 16) * 7919u + std::uint32_t(y / 16) * 104729u) ^
                             seed};
                blockRng.Next();
                p = kOpaque | (blockRng.Next() & 0xffffffu);
                break;
            }
            case Content::PaletteColours:
            case Content::PaletteWithStrays:
                // The test for an empty palette comes first, as the modulo below would divide by
                // zero. Strays, about one pixel in eight, make the writers search for the nearest
                // slot.
                if (pic.palette.empty() ||
                    (pic.content == Content::PaletteWithStrays && rng.Next() % 8 == 0))
                    p = kOpaque | (rng.Next() & 0xffffffu);
                else
                    p = pic.palette[rng.Next() % pic.palette.size()];
                break;
            }
        }
    }
    // Taken only after the resize, which may move the pixels.
    pic.view.Pixels = pic.pixels.data();
    pic.view.Width = width;
    pic.view.Height = height;
    pic.view.Stride = int(stride);
    pic.view.Depth = depth;
    pic.view.Palette = (shape & 0x10) ? nullptr : &pic.palette;
    return pic;
}

// Checks that a sink's error reaches the caller with its text unchanged. An exception of another
// type is not caught here and ends the run.
template <typename Writer>
void CheckSinkFailure(const Picture& pic, std::size_t limit, Writer write) {
    FailingSink sink(limit);
    try {
        write(pic.view, sink);
    } catch (const ExportError& e) {
        Check(std::string(e.what()) == "Datenträger voll", "sink's error replaced", e.what());
        return;
    }
    // The whole file fitted under the limit: nothing to report.
}

} // namespace

// Reads the picture first, then a byte whose low four bits each switch on one test, so one input
// may exercise several writers. An empty input gives a 1 x 1 picture and runs none of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const Picture pic = MakePicture(in);
    const std::uint8_t which = in.Byte();

    // Small pieces put even a fuzzer's small pictures through the deflate that
    // runs in pieces on several threads, which big screens take.
    const PngDeflateSplit split{std::size_t(1) + in.Word() % 4096, 1 + in.Byte() % 3};
    // Binds the split so that the PNG writer can be called with a view and a sink like the other
    // two, which is the form CheckSinkFailure expects.
    const auto writePng = [&split](const PixelView& view, ByteSink& sink) {
        WritePng(view, sink, split);
    };
    if (which & 1) {
        VectorSink png;
        writePng(pic.view, png);
        CheckPng(pic, png.Bytes);
    }
    if (which & 2) {
        VectorSink bmp;
        WriteBmp(pic.view, bmp);
        CheckBmp(pic, bmp.Bytes);
    }
    if (which & 4) {
        VectorSink jpeg;
        WriteJpeg(pic.view, jpeg);
        CheckJpeg(pic, jpeg.Bytes);
    }
    if (which & 8) {
        // From 0 to 69999, so the failure can strike at the very first bytes or after a full IDAT
        // chunk of 65535. Each call builds its own sink and starts with the whole limit.
        const std::size_t limit = in.Word() % 70000;
        CheckSinkFailure(pic, limit, writePng);
        CheckSinkFailure(pic, limit, WriteBmp);
        CheckSinkFailure(pic, limit, WriteJpeg);
    }
    return 0;
}
