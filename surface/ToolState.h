#pragma once

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"

#include <cstdint>

namespace markora {

// What the tool window owns and the drawing surface reads at every event (never
// caches): the tool, pen and freeze state and the two screen-sized pictures.
struct TToolState {
    TBitmap OriginalImage; // the screen as frozen at the last Start
    TBitmap UndoImage;     // the surface picture before the last drawing operation
    std::int32_t PenWidth = 0;
    TPenMode PenMode = pmCopy;
    TColor PenColor = 0;
    std::int32_t ToolCode = 0; // 0 none; see ToolCodes below
    std::int32_t FreezeState = 0;
};

// What the surface dispatches on; the numbers the settings store differ.
namespace ToolCodes {
constexpr int None = 0;
constexpr int Pen = 1;
constexpr int Eraser = 2;
constexpr int Line = 3;
constexpr int Rectangle = 4;
constexpr int Arrow = 5;
constexpr int Text = 6;
constexpr int Check = 7;
constexpr int Cross = 8;
constexpr int DoubleArrow = 9;
constexpr int Ellipse = 10;
} // namespace ToolCodes

namespace FreezeStates {
constexpr int Collapsed = 0;
constexpr int Frozen = 1;
constexpr int Finishing = 2;
} // namespace FreezeStates

} // namespace markora
