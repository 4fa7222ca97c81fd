#pragma once

#include "common/Helpers.h"

#include <cstdint>

namespace markora {

// The system's millisecond tick count, wrapping at 2^32.
std::uint32_t GetTickCount();
// Processes all pending GUI events once.
void ProcessMessages();
// DelayMs with the real tick count and message loop.
void DelayMs(std::uint32_t n);

} // namespace markora
