/*
 * Turns bitmaps into forms a test can compare or a person can look at, and fills them with
 * repeatable noise. The helpers keep no state and reach the pixels through PixelAt, SetPixel and
 * Image, so they work on any TBitmap.
 */
#pragma once

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"

#include <QImage>
#include <QString>

#include <random>
#include <string>
#include <vector>

namespace markora::test {

// ASCII picture of which pixels differ from the background: '#' changed, '.' not.
inline std::vector<std::string> Ascii(const TBitmap& b, Pixel background, TRect area) {
    // Rows and columns count from the area's corner: rows[0] is area.Top, and Bottom and Right are
    // excluded.
    std::vector<std::string> rows;
    for (int y = area.Top; y < area.Bottom; ++y) {
        std::string row;
        for (int x = area.Left; x < area.Right; ++x)
            row += b.PixelAt(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

inline void FillNoise(TBitmap& b, unsigned seed) {
    // The standard fixes this generator's sequence, so one seed and size give the same picture
    // everywhere.
    std::mt19937 rng(seed);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, kOpaque | (rng() & 0xffffff));
}

inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
    // Checked first so that the loop never reads outside b. Depth is not compared.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    return true;
}

// On failure, leaves the actual picture and a diff (red = differs) for a person to look at.
inline std::string SaveDiff(const TBitmap& actual, const TBitmap& expected, const QString& name) {
    // The loop follows the size of actual, so expected should be at least as large.
    QImage diff(actual.Width(), actual.Height(), QImage::Format_RGB32);
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            diff.setPixel(
                x, y, actual.PixelAt(x, y) == expected.PixelAt(x, y) ? 0xff000000u : 0xffff0000u);
    // Files of the same name are overwritten, so each caller needs its own.
    const QString base = QStringLiteral("/tmp/markora-test-") + name;
    actual.Image().save(base + QStringLiteral("-actual.png"));
    diff.save(base + QStringLiteral("-diff.png"));
    return (base + QStringLiteral("-{actual,diff}.png")).toStdString();
}

} // namespace markora::test
