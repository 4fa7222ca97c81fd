#pragma once

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"
#include "surface/Tools.h"

#include <cstdint>

namespace markora {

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
