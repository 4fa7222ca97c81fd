#pragma once

#include <stdexcept>
#include <string>

namespace markora {

// A file that could not be written or put in place. The text is what the user
// reads, in German like the platform's own error texts, without the final full
// stop, which the display adds.
class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace markora
