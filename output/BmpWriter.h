#pragma once

#include "common/ByteSink.h"
#include "common/PixelView.h"

namespace markora {

// An uncompressed Windows bitmap at the picture's own colour depth: 14-byte
// header "BM", 40-byte info header, then rows bottom-up, each padded to 4 bytes.
//   depth 17..24 (and direct-colour pictures of 8 or fewer bits): 24 bits B,G,R
//   depth 25 and more: 32 bits B,G,R,0
//   depth 9..16: 16 bits with colour masks, 5-5-5 for depth 15, else 5-6-5
//   depth 8 or fewer with a palette: 1, 4 or 8 bits with a colour table of
//   2^bits entries
// Throws ExportError; the picture must not be empty.
void WriteBmp(const PixelView& picture, ByteSink& sink);

} // namespace markora
