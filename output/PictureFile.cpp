#include "output/PictureFile.h"

#include "common/ReplacingFile.h"
#include "output/BmpWriter.h"
#include "output/ExportError.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"

namespace markora {

std::string PictureFileExtension(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(last.substr(dot));
    // ASCII folding is enough: only ASCII extensions are ever accepted, and no
    // other character folds to one of their letters.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool IsPictureFileExtension(std::string_view fileName) {
    const std::string extension = PictureFileExtension(fileName);
    return extension == ".bmp" || extension == ".png" || extension == ".jpg";
}

PictureFormat FormatForFileName(std::string_view fileName) {
    const std::string extension = PictureFileExtension(fileName);
    if (extension == ".jpg") return PictureFormat::Jpeg;
    if (extension == ".png") return PictureFormat::Png;
    return PictureFormat::Bmp;
}

void WritePicture(const PixelView& picture, PictureFormat format, ByteSink& sink) {
    switch (format) {
    case PictureFormat::Jpeg:
        WriteJpeg(picture, sink);
        break;
    case PictureFormat::Png:
        WritePng(picture, sink);
        break;
    case PictureFormat::Bmp:
        WriteBmp(picture, sink);
        break;
    }
}

void WritePictureFile(const PixelView& picture, const std::string& fileName) {
    // No format can hold a picture without pixels; refusing it here keeps an
    // existing file of that name untouched.
    if (picture.IsEmpty()) throw ExportError("Es ist kein Bild zum Speichern vorhanden");
    const PictureFormat format = FormatForFileName(fileName);
    ReplacingFile file(fileName);
    WritePicture(picture, format, file);
    file.Commit();
}

} // namespace markora
