#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace markora {

// Where an encoder puts its bytes: a file, a temporary file that replaces the
// target when complete, or memory in a test. Write either takes all bytes or
// throws (FileError for a failed write), so encoders never check results.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

class VectorSink final : public ByteSink {
  public:
    void Write(const std::uint8_t* data, std::size_t size) override {
        Bytes.insert(Bytes.end(), data, data + size);
    }
    std::vector<std::uint8_t> Bytes;
};

} // namespace markora
