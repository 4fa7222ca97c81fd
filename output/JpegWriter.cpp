#include "output/JpegWriter.h"

#include "output/ExportError.h"

#include <bit>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace markora {
namespace {

constexpr int kQuality = 99;
constexpr std::size_t kOutputBufferSize = 256 * 1024;

// libjpeg reports a fatal error by calling error_exit, which must not return.
// It is C code, so a C++ exception must not pass through it: the error handler
// jumps back to WriteJpeg instead, and a failure of the sink is caught in the
// destination callback, kept, and thrown again once libjpeg is left.
struct ErrorTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct SinkDestination {
    jpeg_destination_mgr pub;
    ByteSink* sink = nullptr;
    std::vector<JOCTET> buffer;
    std::exception_ptr failure;
};

void ExitWithJump(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

// Passes `size` bytes to the sink; on failure keeps the exception and leaves
// libjpeg through its error handler. The jump happens outside the catch block,
// so no exception is left half-handled.
void FlushOrFail(j_compress_ptr cinfo, std::size_t size) {
    auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
    bool failed = false;
    try {
        dest->sink->Write(dest->buffer.data(), size);
    } catch (...) {
        dest->failure = std::current_exception();
        failed = true;
    }
    if (failed) {
        cinfo->err->msg_code = JERR_FILE_WRITE;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
    // libjpeg calls this only for a full buffer, whatever free_in_buffer says.
    FlushOrFail(cinfo, dest->buffer.size());
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
    FlushOrFail(cinfo, dest->buffer.size() - dest->pub.free_in_buffer);
}

// libjpeg-turbo reads the 0xFFRRGGBB words in place (bytes B, G, R, X on a
// little-endian machine) and converts them exactly as it converts 24-bit RGB
// rows, so the file is the same and no copy of the picture is made.
#if defined(JCS_EXTENSIONS)
constexpr bool kReadPixelsInPlace = std::endian::native == std::endian::little;
#else
constexpr bool kReadPixelsInPlace = false;
#endif

// Everything between setjmp and the possible longjmp lives in this separate
// frame, so WriteJpeg has no locals that the jump could leave stale.
void Compress(jpeg_compress_struct& cinfo, const PixelView& picture, std::vector<JSAMPLE>& row) {
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height);
#if defined(JCS_EXTENSIONS)
    cinfo.input_components = kReadPixelsInPlace ? 4 : 3;
    cinfo.in_color_space = kReadPixelsInPlace ? JCS_EXT_BGRX : JCS_RGB;
#else
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
#endif
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const Pixel* pixels = picture.Row(static_cast<int>(cinfo.next_scanline));
        JSAMPROW rows[1];
        if constexpr (kReadPixelsInPlace) {
            rows[0] = reinterpret_cast<JSAMPLE*>(const_cast<Pixel*>(pixels));
        } else {
            JSAMPLE* out = row.data();
            for (int x = 0; x < picture.Width; ++x) {
                const Pixel p = pixels[x];
                out[0] = static_cast<JSAMPLE>(p >> 16);
                out[1] = static_cast<JSAMPLE>(p >> 8);
                out[2] = static_cast<JSAMPLE>(p);
                out += 3;
            }
            rows[0] = row.data();
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
}

struct CompressGuard {
    jpeg_compress_struct* cinfo;
    ~CompressGuard() { jpeg_destroy_compress(cinfo); }
};

} // namespace

void WriteJpeg(const PixelView& picture, ByteSink& sink) {
    if (picture.IsEmpty()) throw ExportError("JPEG-Fehler: leeres Bild");
    std::vector<JSAMPLE> row(kReadPixelsInPlace ? 0 : static_cast<std::size_t>(picture.Width) * 3);
    SinkDestination dest;
    dest.sink = &sink;
    dest.buffer.resize(kOutputBufferSize);
    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyOutputBuffer;
    dest.pub.term_destination = TermDestination;

    ErrorTrap trap;
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = ExitWithJump;
    trap.pub.output_message = IgnoreMessage;
    if (setjmp(trap.jump) != 0) {
        // Reached only when jpeg_create_compress itself failed: nothing to destroy.
        if (trap.pub.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
        throw ExportError("JPEG-Fehler #" + std::to_string(trap.pub.msg_code));
    }
    jpeg_create_compress(&cinfo);
    CompressGuard guard{&cinfo};
    cinfo.dest = &dest.pub;

    if (setjmp(trap.jump) == 0) {
        Compress(cinfo, picture, row);
        return;
    }
    if (dest.failure) std::rethrow_exception(dest.failure);
    if (trap.pub.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
    throw ExportError("JPEG-Fehler #" + std::to_string(trap.pub.msg_code));
}

} // namespace markora
