#include "common/LongDoubleText.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace markora {

// MinGW's libstdc++ reads a long double through a double: from_chars would
// lose the extended precision and refuse everything beyond a double's range.
// MinGW-w64's own strtold rounds correctly in the full precision; it takes
// the C locale's decimal point, so the text gets that one.
bool ReadLongDouble(std::string_view text, long double& value) {
    // Only what a checked number holds, so the locale's own decimal point (or
    // its "inf" and hex forms) are never taken.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    std::string local(text);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : local)
            if (c == '.') c = point;
    char* end = nullptr;
    errno = 0;
    const long double parsed = __mingw_strtold(local.c_str(), &end);
    if (errno == ERANGE || end != local.c_str() + local.size() || local.empty()) return false;
    value = parsed;
    return true;
}

} // namespace markora
