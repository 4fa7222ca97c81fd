/*
 * Reads a screen through Qt's window grab and turns the image into the program's own bitmap. Grab
 * finds the QScreen that matches the metrics and keeps its image, and CopyTo then converts that
 * image into the target and drops it. Each CopyTo therefore needs a successful Grab of its own
 * before it.
 */
#include "platform/ScreenCapture.h"

#include "platform/ScreenChoice.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstring>

namespace markora {

ScreenMetrics PrimaryScreenMetrics() {
    return MetricsOf(QGuiApplication::primaryScreen());
}

bool CopyImageToBitmap(const QImage& image, TBitmap& target) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
    // Both 32-bit formats store a pixel as 0xAARRGGBB in one word, so they are read in place.
    // Anything else is converted first, because the loop below reads each row as 32-bit pixels.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    target.SetSize(rgb.width(), rgb.height());
    // The depth comes from the source image, not from the converted one: a 32-bit grab gives 24,
    // while an 8-bit image keeps 8 although its pixels are copied as 32-bit words.
    target.SetDepth(image.depth() >= 24 ? 24 : image.depth());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const Pixel*>(rgb.constScanLine(y));
        Pixel* dst = target.ScanLine(y);
        // force opaque: a grab may carry an alpha byte the screen never shows
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = src[x] | kOpaque;
    }
    return true;
}

namespace {

class QtScreenCapture final : public IScreenCapture {
  public:
    bool Grab(const ScreenMetrics& metrics, QString& error) override {
        // Cleared before anything can fail, so that after a failed Grab, CopyTo finds a null image
        // and leaves its target alone instead of showing the previous grab.
        shot_ = QImage();
        // A screen's grab with no window reads that screen's part of the desktop.
        if (!QGuiApplication::primaryScreen()) {
            error = QStringLiteral("Es ist kein Bildschirm vorhanden.");
            return false;
        }
        QScreen* screen = ScreenWithMetrics(metrics);
        if (!screen) {
            error = QStringLiteral("Der Bildschirm ist nicht mehr vorhanden.");
            return false;
        }
        shot_ = screen->grabWindow(0).toImage();
        if (shot_.isNull() || shot_.width() <= 0 || shot_.height() <= 0) {
            shot_ = QImage();
            error = QStringLiteral("Der Bildschirminhalt konnte nicht gelesen werden.");
            return false;
        }
        return true;
    }
    void CopyTo(TBitmap& target) override {
        CopyImageToBitmap(shot_, target);
        shot_ = QImage(); // a fresh grab every time: keep no screen-sized copy
    }

  private:
    QImage shot_;
};

} // namespace

std::unique_ptr<IScreenCapture> MakeQtScreenCapture() {
    return std::make_unique<QtScreenCapture>();
}

} // namespace markora
