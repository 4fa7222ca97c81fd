#pragma once

#include <cstddef>
#include <memory>

namespace markora {

// Memory for screen-sized buffers (the pictures, the capture), populated in one
// step when it is allocated. Touching fresh memory page by page costs about
// 11 us a 4 KB page here, over 100 ms for a 4K screen; a mapping in 2 MB pages,
// filled by one call to the kernel, costs a few milliseconds. Small buffers
// come from the ordinary heap.
struct PopulatedFree {
    std::size_t Bytes = 0;
    bool Borrowed = false; // memory someone else owns and frees
    void operator()(void* p) const;
};

template <typename T> using PopulatedArray = std::unique_ptr<T[], PopulatedFree>;

// At least `bytes` of writable memory, every page present; its contents are
// unspecified. Throws std::bad_alloc when there is none. 0 bytes gives null.
void* AllocatePopulated(std::size_t bytes);

// Populates `count` buffers of `bytes` each on a background thread, for the
// AllocatePopulated calls to come: the first freeze then finds its pictures
// ready. Even populated in one call, fresh memory costs a few hundred
// milliseconds here when the virtual machine's host backs it for the first
// time; spent at start-up, off the user's path, it costs the first Start
// nothing. A call for that size waits for a buffer still being prepared
// rather than populate a second one beside it. Later calls replace nothing.
void PrepareBuffers(std::size_t bytes, int count);

// Gives back the buffers PrepareBuffers made when they are not of `bytes`
// (a screen of another size than the primary one is frozen), and those still
// being made once they are: unused, they would only hold memory.
void ReleasePreparedBuffersNotOf(std::size_t bytes);

template <typename T> PopulatedArray<T> MakePopulatedArray(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    return PopulatedArray<T>(static_cast<T*>(AllocatePopulated(bytes)), PopulatedFree{bytes});
}

} // namespace markora
