#include "platform/DesktopPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace markora {

namespace {

// Sizes that differ by this much come from rounding a fractional scale (sway at
// 1.5 gives 2560 x 1599 for a 1280 x 800 output) and are copied, not resampled:
// resampling by a pixel would blur the whole picture.
constexpr int kRoundingSlack = 2;

// The picture's scale against a logical area, or 0 where the two disagree about
// the shape: the same scale must explain both sides, up to the rounding of a
// fractional logical size.
double ScaleOf(QSize picture, QSize area) {
    if (area.width() <= 0 || area.height() <= 0) return 0;
    const double sx = double(picture.width()) / area.width();
    const double expectedHeight = area.height() * sx;
    if (std::abs(picture.height() - expectedHeight) > std::max(double(kRoundingSlack), sx))
        return 0;
    // Smaller than half the logical size is a thumbnail, not the screen.
    return sx >= 0.5 ? sx : 0;
}

} // namespace

DesktopPictureMapping MapDesktopPicture(QSize picture, QRect desktop, const ScreenMetrics& screen) {
    DesktopPictureMapping m;
    const QRect logical(screen.LogicalLeft, screen.LogicalTop, screen.LogicalWidth,
                        screen.LogicalHeight);
    if (picture.isEmpty() || logical.isEmpty() || screen.Width <= 0 || screen.Height <= 0) return m;
    // Some back ends return only the screen asked about, others the whole desktop.
    QRect area = desktop.isValid() && desktop.contains(logical) ? desktop : logical;
    if (ScaleOf(picture, area.size()) == 0) area = logical;
    if (ScaleOf(picture, area.size()) == 0) return m;
    // Each axis by its own scale, so that the screen's far edge lands on the
    // picture's far edge even where the height was rounded.
    const double sx = double(picture.width()) / area.width();
    const double sy = double(picture.height()) / area.height();
    const int left = int(std::lround((logical.left() - area.left()) * sx));
    const int top = int(std::lround((logical.top() - area.top()) * sy));
    const int right = std::min(
        picture.width(), int(std::lround((logical.left() - area.left() + logical.width()) * sx)));
    const int bottom = std::min(
        picture.height(), int(std::lround((logical.top() - area.top() + logical.height()) * sy)));
    if (right <= left || bottom <= top) return m;
    m.Source = QRect(left, top, right - left, bottom - top);
    m.Target = QSize(screen.Width, screen.Height);
    m.Scaled = std::abs(m.Source.width() - m.Target.width()) > kRoundingSlack ||
               std::abs(m.Source.height() - m.Target.height()) > kRoundingSlack;
    m.Ok = true;
    return m;
}

QImage ExtractScreen(const QImage& picture, const DesktopPictureMapping& mapping) {
    if (!mapping.Ok || picture.isNull() || !picture.rect().contains(mapping.Source)) return {};
    // One screen and no scale, the usual case: the picture itself, no copy of
    // it (a fresh screen-sized buffer costs a fault for every page).
    const bool rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    if (rgb && !mapping.Scaled && mapping.Source == picture.rect() &&
        picture.size() == mapping.Target)
        return picture;
    const QImage part = picture.copy(mapping.Source).convertToFormat(QImage::Format_RGB32);
    if (part.isNull()) return {};
    if (mapping.Scaled)
        return part.scaled(mapping.Target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (part.size() == mapping.Target) return part;
    QImage out(mapping.Target, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const int w = out.width(), copyWidth = std::min(w, part.width());
    for (int y = 0; y < out.height(); ++y) {
        const auto* src =
            reinterpret_cast<const QRgb*>(part.constScanLine(std::min(y, part.height() - 1)));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::memcpy(dst, src, size_t(copyWidth) * sizeof(QRgb));
        for (int x = copyWidth; x < w; ++x)
            dst[x] = src[copyWidth - 1];
    }
    return out;
}

} // namespace markora
