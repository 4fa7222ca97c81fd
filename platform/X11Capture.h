#pragma once

#include "platform/ScreenCapture.h"

#include <memory>

namespace markora {

// Reads a screen, the part of the root window it shows, through the X server's
// shared-memory extension into a segment that is kept between captures: about a hundred times
// faster than asking for the pixels over the socket at 4K. Falls back to fallback (Qt's grab) where
// the extension is missing or refuses, for example on a remote display.
std::unique_ptr<IScreenCapture> MakeX11ShmCapture(std::unique_ptr<IScreenCapture> fallback);

} // namespace markora
