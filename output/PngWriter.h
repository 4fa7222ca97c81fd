#pragma once

#include "common/PixelView.h"
#include "output/ByteSink.h"

namespace markora {

// PNG with zlib level 5, filter Sub on every row, no interlace, and only the
// chunks IHDR, PLTE (palette pictures), IDAT and IEND; the zlib stream is cut
// into IDAT chunks of 65535 bytes, the last one shorter. Pictures of 8 or fewer
// bits with a palette become colour type 3 with 2^bits palette entries, all
// others 8-bit RGB (colour type 2). Throws ExportError; the picture must not be
// empty.
void WritePng(const PixelView& picture, ByteSink& sink);

} // namespace markora
