#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace markora {

// Round to the nearest integer with halves to even (10.5 -> 10, 24.5 -> 24), from a
// value computed in extended precision. Values beyond the int range saturate, so a
// pointer far off the screen cannot overflow a size or position computed from it.
int RoundHalfEven(long double x);

std::string ReplaceChar(const std::string& text, char oldChar, char newChar);

constexpr std::int32_t IntMin(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}
constexpr std::int32_t IntMax(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}

template <typename Real> constexpr int SignOf(Real x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// The millisecond tick counter wraps after 49.7 days. A plain unsigned "tick < target"
// would end a wait at once when the target wraps past zero, and would hang for
// 49 days when the counter wraps during the wait; the wait therefore compares the
// difference target - tick as a signed 32-bit number, which is right across the wrap
// for any wait shorter than 24 days.
using TickSource = std::function<std::uint32_t()>;
using MessagePump = std::function<void()>;

// Processes pending messages at least once, then again while tick() < target.
void WaitUntilTick(std::uint32_t target, const TickSource& tick, const MessagePump& pump);
// WaitUntilTick(tick() + n) with the sum taken modulo 2^32.
void DelayMs(std::uint32_t n, const TickSource& tick, const MessagePump& pump);

} // namespace markora
