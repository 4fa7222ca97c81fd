/*
 * Parses a whole string with std::from_chars, which ignores the locale.
 */
#include "common/LongDoubleText.h"

#include <charconv>

namespace markora {

bool ReadLongDouble(std::string_view text, long double& value) {
    long double parsed = 0;
    auto res =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // "12x" stops at the x and fails, leaving value untouched.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

} // namespace markora
