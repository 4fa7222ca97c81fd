#include "common/PageMapping.h"

#include <windows.h>

#include <new>

namespace markora {

// Large pages need the "lock pages in memory" privilege, which an ordinary
// user does not hold, so the memory is committed in 4 KB pages and each is
// touched once here: Windows commits lazily, and the first touch of each page
// is what costs, so it is paid now, on the preparing thread.
void* MapPopulatedPages(std::size_t size) {
    auto* pages =
        static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!pages) throw std::bad_alloc();
    for (std::size_t i = 0; i < size; i += 4096)
        pages[i] = 0;
    return pages;
}

void UnmapPages(void* pages, std::size_t) {
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace markora
