#pragma once

#include "output/PrintLayout.h"

#include <QPageLayout>

namespace markora {

// The open job's resolution and unprintable border for Qt's Windows print
// engine, from its page layout and the device's own resolution on each axis
// (LOGPIXELSX/Y). The engine draws in the device's pixels, with its origin where
// the layout's margins end (in millimetres, rounded to the device's pixels); the
// margins are the device's minimum ones, which Qt reads from PHYSICALOFFSETX/Y.
PrinterDeviceCaps WindowsDeviceCaps(const QPageLayout& layout, int dpiX, int dpiY);

} // namespace markora
