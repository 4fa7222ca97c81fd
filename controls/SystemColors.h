#pragma once

#include "common/Types.h"

#include <QColor>

class QPalette;

namespace markora {

// Colours the controls need beyond common/Types.h.
namespace ctlcolors {
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clWindowFrame = static_cast<TColor>(0x80000006);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0x80000015);
constexpr TColor cl3DLight = static_cast<TColor>(0x80000016);
} // namespace ctlcolors

// A colour word as Qt colour: plain RGB as it is, a system colour (negative,
// index in the low byte) through the palette's role that plays its part.
QColor ResolveColor(TColor c, const QPalette& palette);
// The same through the application's palette.
QColor ResolveColor(TColor c);

} // namespace markora
