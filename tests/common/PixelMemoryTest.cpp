#include "common/PixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace markora {
namespace {

// How many bytes from p on belong to the mapping that holds p, by the kernel's
// own list of this process's mappings; 0 when p is in none.
std::size_t MappedFrom(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        fields >> std::hex >> start >> dash >> end;
        if (at >= start && at < end) return end - at;
    }
    return 0;
}

// The buffers prepared for the primary screen are of its size; a larger screen
// frozen later must get memory of its own, never one of them.
TEST(PreparedBuffers, ALargerPictureGetsABufferOfItsSize) {
    constexpr std::size_t kPrepared = std::size_t(4) << 20;
    constexpr std::size_t kLarger = 3 * kPrepared;
    PrepareBuffers(kPrepared, 1);
    void* buffer = AllocatePopulated(kLarger);
    ASSERT_NE(buffer, nullptr);
    EXPECT_GE(MappedFrom(buffer), kLarger);
    PopulatedFree{kLarger}(buffer);
}

} // namespace
} // namespace markora
