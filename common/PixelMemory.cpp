/*
 * Hands out large buffers as page mappings and small ones from the heap, and frees each by the
 * same size test. A detached thread can fill one process-wide pool ahead of time; allocations of
 * the matching rounded size drain it under its lock and otherwise map their own. Once the pool is
 * marked unwanted, allocations bypass it.
 */
#include "common/PixelMemory.h"

#include "common/PageMapping.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace markora {
namespace {

// Below this the heap is cheaper than a mapping of its own.
constexpr std::size_t kMapAtLeast = 1u << 20;
constexpr std::size_t kHugePage = kPageMappingUnit;

// Rounds up to a multiple of `to`: with 2 MB units, 3 MB becomes 4 MB and 4 MB stays.
std::size_t RoundUp(std::size_t bytes, std::size_t to) {
    return (bytes + to - 1) / to * to;
}

// Buffers prepared ahead, all of one size. Never destroyed: a preparing thread
// may still run while the program ends.
struct Prepared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::size_t Bytes = 0; // rounded to whole huge pages
    // Buffers the thread has still to finish, failed attempts included.
    int Pending = 0;
    std::vector<void*> Ready;
    bool Unwanted = false; // buffers still being made are given back when done
};

Prepared& PreparedBuffers() {
    static Prepared& prepared = *new Prepared;
    return prepared;
}

void* TakePrepared(std::size_t bytes) {
    Prepared& p = PreparedBuffers();
    std::unique_lock lock(p.Lock);
    // Compares rounded sizes, so a 3 MB request can take a buffer prepared for 3.5 MB. Before any
    // preparation Bytes is 0 and matches no request.
    if (p.Bytes != RoundUp(bytes, kHugePage)) return nullptr;
    if (p.Unwanted) return nullptr;
    // Pending drops after a failed mapping too, so a waiter cannot hang here.
    p.Changed.wait(lock, [&] { return !p.Ready.empty() || p.Pending == 0 || p.Unwanted; });
    if (p.Ready.empty()) return nullptr;
    void* buffer = p.Ready.back();
    p.Ready.pop_back();
    return buffer;
}

} // namespace

void PrepareBuffers(std::size_t bytes, int count) {
    if (bytes < kMapAtLeast || count <= 0) return;
    Prepared& p = PreparedBuffers();
    {
        std::lock_guard lock(p.Lock);
        // Bytes is never reset, so one preparation is accepted per process, even after a release.
        if (p.Bytes != 0) return;
        p.Bytes = RoundUp(bytes, kHugePage);
        p.Pending = count;
    }
    try {
        std::thread([&p, bytes, count] {
            for (int i = 0; i < count; ++i) {
                void* buffer = nullptr;
                try {
                    // Mapped outside the lock, so callers can take finished buffers meanwhile.
                    buffer = MapPopulatedPages(RoundUp(bytes, kHugePage));
                } catch (const std::bad_alloc&) {
                }
                std::lock_guard lock(p.Lock);
                if (buffer && p.Unwanted)
                    UnmapPages(buffer, p.Bytes);
                else if (buffer)
                    p.Ready.push_back(buffer);
                --p.Pending;
                p.Changed.notify_all();
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread started; with nothing pending, later allocations map their own memory instead
        // of waiting.
        std::lock_guard lock(p.Lock);
        p.Pending = 0;
    }
}

void ReleasePreparedBuffersNotOf(std::size_t bytes) {
    Prepared& p = PreparedBuffers();
    std::lock_guard lock(p.Lock);
    if (p.Bytes == 0 || p.Bytes == RoundUp(bytes, kHugePage)) return;
    for (void* buffer : p.Ready)
        UnmapPages(buffer, p.Bytes);
    p.Ready.clear();
    p.Unwanted = true;
    p.Changed.notify_all();
}

void* AllocatePopulated(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes < kMapAtLeast) {
        void* p = std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    if (void* prepared = TakePrepared(bytes)) return prepared;
    return MapPopulatedPages(RoundUp(bytes, kHugePage));
}

void PopulatedFree::operator()(void* p) const {
    if (!p || Borrowed) return;
    // Bytes must be the size originally requested: it selects the matching release, and rounding
    // it again gives the mapped length.
    if (Bytes < kMapAtLeast)
        std::free(p);
    else
        UnmapPages(p, RoundUp(Bytes, kHugePage));
}

} // namespace markora
