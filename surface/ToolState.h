#pragma once

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"

#include <cstdint>

namespace markora {

// What the surface dispatches on. The settings file stores a tool by another
// number (ToolChoice::Stored); these values are never stored.
enum class ToolCodes : std::int32_t {
    None = 0, // no tool chosen yet
    Pen = 1,
    Eraser = 2,
    Line = 3,
    Rectangle = 4,
    Arrow = 5,
    Text = 6,
    Check = 7,
    Cross = 8,
    DoubleArrow = 9,
    Ellipse = 10,
};

enum class FreezeStates : std::int32_t {
    Collapsed = 0, // the live screen, the tool window shows Start only
    Frozen = 1,    // the surface shows the picture, the toolbar is out
    Finishing = 2, // Done is closing the surface
};

// What the tool window owns and the drawing surface reads at every event (never
// caches): the tool, pen and freeze state and the two screen-sized pictures.
struct TToolState {
    TBitmap OriginalImage; // the screen as frozen at the last Start
    TBitmap UndoImage;     // the surface picture before the last drawing operation
    std::int32_t PenWidth = 0;
    TPenMode PenMode = pmCopy;
    TColor PenColor = 0;
    ToolCodes ToolCode = ToolCodes::None;
    FreezeStates FreezeState = FreezeStates::Collapsed;
};

} // namespace markora
