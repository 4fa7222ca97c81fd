#include "common/Helpers.h"

#include <climits>
#include <cmath>

namespace markora {

int RoundHalfEven(long double x) {
    if (std::isnan(x)) return 0;
    // nearbyint uses the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; this program never does.
    long double r = std::nearbyint(x);
    if (r >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

std::string ReplaceChar(const std::string& text, char oldChar, char newChar) {
    std::string out = text;
    if (oldChar == newChar) return out;
    for (char& c : out)
        if (c == oldChar) c = newChar;
    return out;
}

void WaitUntilTick(std::uint32_t target, const TickSource& tick, const MessagePump& pump) {
    do {
        pump();
    } while (static_cast<std::int32_t>(target - tick()) > 0);
}

void DelayMs(std::uint32_t n, const TickSource& tick, const MessagePump& pump) {
    WaitUntilTick(tick() + n, tick, pump);
}

} // namespace markora
