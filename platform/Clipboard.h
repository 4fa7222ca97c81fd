#pragma once

#include "output/ExportPorts.h"

#include <QImage>

namespace markora {

// The picture as a deep-copied QImage (Format_RGB32), independent of the
// picture's later changes.
QImage ImageFromPixels(const PixelView& picture);

// The system clipboard through QClipboard. The picture goes on as an image, so
// X11 clients can fetch it as image/png, image/bmp and the other types Qt
// offers. Qt converts it only when a program asks for a type. The clipboard
// empties when the program ends (an X11 clipboard lives in its owner).
class QtClipboard final : public IClipboard {
  public:
    void PutPicture(const PixelView& picture) override;
};

} // namespace markora
