/*
 * Works out which screen is meant and where a capture or a window lies on it. The choice by
 * pointer and the two placements are plain arithmetic on rectangles and numbers, and the functions
 * below them supply the values from Qt's live screens. MetricsOf takes a snapshot of a screen, and
 * ScreenWithMetrics later finds the same screen by comparing that snapshot, so no QScreen pointer
 * has to be kept in between.
 */
#include "platform/ScreenChoice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace markora {

namespace {
bool Holds(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
} // namespace

int ScreenIndexAt(const std::vector<TRect>& screens, int primary, TPoint pointer) {
    if (screens.empty()) return -1;
    const int count = static_cast<int>(screens.size());
    // An index out of range, such as the -1 that indexOf gives for a primary not in the list,
    // becomes the first screen, so the accesses below stay in bounds.
    if (primary < 0 || primary >= count) primary = 0;
    if (Holds(screens[primary], pointer)) return primary;
    for (int i = 0; i < count; ++i)
        if (Holds(screens[i], pointer)) return i;
    return primary;
}

TRect CaptureRectOnRoot(const ScreenMetrics& screen, int rootWidth, int rootHeight) {
    // Qt keeps a screen's top-left corner in device pixels and scales only its
    // size: a screen at 1280,0 scaled by 2 reports 1280,0 and 640 x 512. So the
    // corner is taken as it is and the size in device pixels is added to it.
    const TRect whole{screen.LogicalLeft, screen.LogicalTop, screen.LogicalLeft + screen.Width,
                      screen.LogicalTop + screen.Height};
    // The screen at 1280,0 with 1280 x 1024 device pixels covers x from 1280 to 2560. A root 2560
    // wide keeps all of it, a root 1280 wide nothing.
    return whole.Intersected({0, 0, rootWidth, rootHeight});
}

TPoint TopRightPlace(const ScreenMetrics& screen, int frameWidth) {
    return {screen.LogicalLeft + screen.LogicalWidth - frameWidth, screen.LogicalTop};
}

ScreenMetrics MetricsOf(const QScreen* screen) {
    ScreenMetrics m;
    if (!screen) return m;
    const QRect g = screen->geometry();
    m.DevicePixelRatio = screen->devicePixelRatio();
    m.LogicalLeft = g.x();
    m.LogicalTop = g.y();
    m.LogicalWidth = g.width();
    m.LogicalHeight = g.height();
    // With a fractional ratio the product need not be whole: 1367 logical pixels at 1.5 are 2050.5
    // and become 2051.
    m.Width = qRound(g.width() * m.DevicePixelRatio);
    m.Height = qRound(g.height() * m.DevicePixelRatio);
    return m;
}

QScreen* ScreenWithMetrics(const ScreenMetrics& metrics) {
    const QRect wanted(metrics.LogicalLeft, metrics.LogicalTop, metrics.LogicalWidth,
                       metrics.LogicalHeight);
    // Comparing the ratios with == works because MetricsOf stores the value Qt reports without any
    // arithmetic. A screen moved, resized or rescaled since then no longer matches.
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry() == wanted && s->devicePixelRatio() == metrics.DevicePixelRatio) return s;
    return nullptr;
}

QScreen* ScreenUnderPointer() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<TRect> rects;
    rects.reserve(screens.size());
    for (const QScreen* s : screens) {
        const QRect g = s->geometry();
        // The far edges are x + width and y + height, since QRect's own right() and bottom() are
        // one less and would lose the last column and row of a half-open rectangle.
        rects.push_back({g.x(), g.y(), g.x() + g.width(), g.y() + g.height()});
    }
    const QPoint p = QCursor::pos();
    const int i = ScreenIndexAt(
        rects, static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen())), {p.x(), p.y()});
    return i < 0 ? nullptr : screens[i];
}

} // namespace markora
