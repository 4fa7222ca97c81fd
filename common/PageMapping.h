#pragma once

#include <cstddef>

namespace markora {

// The operating system's part of PixelMemory: whole pages of writable memory,
// every one of them present when the call returns. The size is a whole number
// of units; a unit is a 2 MB huge page where the system has them.
constexpr std::size_t kPageMappingUnit = std::size_t(2) << 20;

// Throws std::bad_alloc when there is no memory.
void* MapPopulatedPages(std::size_t size);
void UnmapPages(void* pages, std::size_t size);

} // namespace markora
