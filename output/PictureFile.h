#pragma once

#include "common/ByteSink.h"
#include "common/PixelView.h"

#include <string>
#include <string_view>

namespace markora {

enum class PictureFormat { Bmp, Png, Jpeg };

// The extension that decides the file format: from the last "." of the last
// path component to the end, dot included, folded to lower case; empty when
// that component has no dot. A dot in a folder name does not count.
std::string PictureFileExtension(std::string_view fileName);

// True for the three extensions the save command accepts: ".bmp", ".png",
// ".jpg" in any mix of case. ".jpeg", ".gif" and a name ending in a dot are not.
bool IsPictureFileExtension(std::string_view fileName);

// ".jpg" gives JPEG, ".png" PNG, anything else BMP.
PictureFormat FormatForFileName(std::string_view fileName);

void WritePicture(const PixelView& picture, PictureFormat format, ByteSink& sink);

// Writes the picture to fileName in the format its extension selects (nothing
// else is consulted), replacing an existing file only once the new one is
// complete. Throws ExportError (see ReplacingFile for the texts) and
// std::bad_alloc; an empty picture is refused before any file is touched.
void WritePictureFile(const PixelView& picture, const std::string& fileName);

} // namespace markora
