#pragma once

#include <stdexcept>
#include <string>

namespace markora {

// A failure of saving or copying the picture. The text is what the user reads in
// the error display, in German like the platform's own error texts, without the
// final full stop, which the display adds.
class ExportError : public std::runtime_error {
  public:
    explicit ExportError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace markora
