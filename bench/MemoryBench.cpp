// Getting a fresh screen-sized buffer (3840 x 2160 x 4 bytes) ready to write,
// each way beside the others in the same run: heap memory touched page by page
// (what a plain new[] and a fill cost), an mmap with MAP_POPULATE, a 2 MB-aligned
// mapping with MADV_HUGEPAGE touched page by page, and the pictures' allocator
// (2 MB-aligned, MADV_HUGEPAGE, populated in one call). A buffer pre-touched on a
// background thread costs the first row's time, only on another core.
#include "common/PixelMemory.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace markora {
namespace {

constexpr std::size_t kBytes = std::size_t(3840) * 2160 * 4;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHuge = 2u << 20;

void TouchPages(char* p, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += kPage)
        p[i] = 1;
    benchmark::DoNotOptimize(p);
}

// Kept until the program ends: once a large block is freed, malloc keeps such blocks on
// its heap, and the next one would come back already touched.
void BM_HeapTouchedPageByPage(benchmark::State& state) {
    static std::vector<std::unique_ptr<char[]>> kept;
    for (auto _ : state) {
        kept.emplace_back(new char[kBytes]);
        TouchPages(kept.back().get(), kBytes);
    }
}

void BM_MmapPopulate(benchmark::State& state) {
    for (auto _ : state) {
        void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        munmap(p, kBytes);
        state.ResumeTiming();
    }
}

void BM_HugePagesTouched(benchmark::State& state) {
    const std::size_t size = (kBytes + kHuge - 1) / kHuge * kHuge;
    for (auto _ : state) {
        void* raw =
            mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        char* p = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kHuge - 1) /
                                          kHuge * kHuge);
        madvise(p, size, MADV_HUGEPAGE);
        TouchPages(p, size);
        state.PauseTiming();
        munmap(raw, size + kHuge);
        state.ResumeTiming();
    }
}

void BM_PicturesAllocator(benchmark::State& state) {
    for (auto _ : state) {
        auto p = MakePopulatedArray<char>(kBytes);
        benchmark::DoNotOptimize(p.get());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}

// What every Start does with buffers it already has: a full copy.
void BM_CopyIntoBufferInUse(benchmark::State& state) {
    auto a = MakePopulatedArray<char>(kBytes);
    auto b = MakePopulatedArray<char>(kBytes);
    std::memset(a.get(), 1, kBytes);
    for (auto _ : state) {
        std::memcpy(b.get(), a.get(), kBytes);
        benchmark::DoNotOptimize(b.get());
    }
}

// One run per repetition, medians of nine: these machines are noisy.
#define MEMORY_BENCH(b)                                                                            \
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)

MEMORY_BENCH(BENCHMARK(BM_HeapTouchedPageByPage));
MEMORY_BENCH(BENCHMARK(BM_MmapPopulate));
MEMORY_BENCH(BENCHMARK(BM_HugePagesTouched));
MEMORY_BENCH(BENCHMARK(BM_PicturesAllocator));
MEMORY_BENCH(BENCHMARK(BM_CopyIntoBufferInUse));

} // namespace
} // namespace markora

BENCHMARK_MAIN();
