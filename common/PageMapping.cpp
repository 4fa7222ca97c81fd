#include "common/PageMapping.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace markora {

void* MapPopulatedPages(std::size_t size) {
    // Whole 2 MB pages at a 2 MB boundary: the kernel can then back all of it
    // with huge pages where it offers them (transparent huge pages in "madvise"
    // mode here). The surplus before the boundary is given back at once.
    const std::size_t mapped = size + kPageMappingUnit;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<char*>(raw);
    const auto at = reinterpret_cast<std::uintptr_t>(base);
    char* aligned =
        reinterpret_cast<char*>((at + kPageMappingUnit - 1) / kPageMappingUnit * kPageMappingUnit);
    if (aligned > base) munmap(base, static_cast<std::size_t>(aligned - base));
    const std::size_t tail = static_cast<std::size_t>(base + mapped - (aligned + size));
    if (tail > 0) munmap(aligned + size, tail);
    madvise(aligned, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // One call faults in every page, writable. Kernels before 5.14 refuse it;
    // then the pages are touched here, which with huge pages is still one fault
    // per 2 MB.
    if (madvise(aligned, size, MADV_POPULATE_WRITE) == 0) return aligned;
#endif
    for (std::size_t i = 0; i < size; i += 4096)
        aligned[i] = 0;
    return aligned;
}

void UnmapPages(void* pages, std::size_t size) {
    munmap(pages, size);
}

} // namespace markora
