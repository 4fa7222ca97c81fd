#pragma once

#include "common/ByteSink.h"
#include "common/PixelView.h"

#include <cstddef>

namespace markora {

// PNG with zlib level 5, filter Sub on every row, no interlace, and only the
// chunks IHDR, PLTE (palette pictures), IDAT and IEND; the zlib stream is cut
// into IDAT chunks of 65535 bytes, the last one shorter. Pictures of 8 or fewer
// bits with a palette become colour type 3 with 2^bits palette entries, all
// others 8-bit RGB (colour type 2). Throws ExportError; the picture must not be
// empty.
//
// Pictures of several pieces are deflated on several threads: the filtered
// rows are cut into pieces of about PieceBytes (whole rows), each deflated on
// its own with the rows before it as dictionary, and the pieces joined into
// one zlib stream. Smaller pictures, or one thread, take a single stream.
// Threads 0 means one per core.
struct PngDeflateSplit {
    std::size_t PieceBytes = std::size_t(1) << 20;
    int Threads = 0;
};

void WritePng(const PixelView& picture, ByteSink& sink, const PngDeflateSplit& split = {});

} // namespace markora
