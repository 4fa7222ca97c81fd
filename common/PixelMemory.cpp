#include "common/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace markora {
namespace {

// Below this the heap is cheaper than a mapping of its own.
constexpr std::size_t kMapAtLeast = 1u << 20;
constexpr std::size_t kHugePage = 2u << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t to) {
    return (bytes + to - 1) / to * to;
}

} // namespace

void* AllocatePopulated(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes < kMapAtLeast) {
        void* p = std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Whole 2 MB pages at a 2 MB boundary: the kernel can then back all of it
    // with huge pages where it offers them (transparent huge pages in "madvise"
    // mode here). The surplus before the boundary is given back at once.
    const std::size_t size = RoundUp(bytes, kHugePage);
    const std::size_t mapped = size + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<char*>(raw);
    char* aligned =
        reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(base), kHugePage));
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

void PopulatedFree::operator()(void* p) const {
    if (!p) return;
    if (Bytes < kMapAtLeast)
        std::free(p);
    else
        munmap(p, RoundUp(Bytes, kHugePage));
}

} // namespace markora
