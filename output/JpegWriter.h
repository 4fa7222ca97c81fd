#pragma once

#include "common/ByteSink.h"
#include "common/PixelView.h"

namespace markora {

// Baseline JFIF at quality 99 with libjpeg's default compression parameters
// otherwise (YCbCr with 2x2 chroma subsampling, standard Huffman tables, density
// 1:1 without unit), from the picture's colours as 24-bit RGB. Throws
// ExportError ("JPEG-Fehler #n" for libjpeg's own failures, or the sink's error);
// the picture must not be empty.
void WriteJpeg(const PixelView& picture, ByteSink& sink);

} // namespace markora
