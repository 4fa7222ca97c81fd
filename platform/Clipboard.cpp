#include "platform/Clipboard.h"

#include "output/ExportError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <new>

namespace markora {

QImage ImageFromPixels(const PixelView& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    for (int y = 0; y < picture.Height; ++y)
        std::memcpy(image.scanLine(y), picture.Row(y), static_cast<std::size_t>(picture.Width) * 4);
    return image;
}

void QtClipboard::PutPicture(const PixelView& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) throw ExportError("Zwischenablage kann nicht geöffnet werden");
    // The image is made before the clipboard is touched, so running out of
    // memory leaves the old content in place.
    const QImage image = ImageFromPixels(picture);
    auto* data = new QMimeData;
    data->setImageData(image);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // On X11 another client can refuse us the selection; QClipboard only warns
    // then. Other platforms keep the data in the process and cannot fail here,
    // but report no ownership either, so only X11's answer is asked.
    const bool taken = QGuiApplication::platformName() == QLatin1String("xcb")
                           ? clipboard->ownsClipboard()
                           : clipboard->mimeData(QClipboard::Clipboard) == data;
    if (!taken) throw ExportError("Zwischenablage kann nicht geöffnet werden");
}

} // namespace markora
