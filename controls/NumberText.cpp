/*
 * Filters the characters typed into number fields and converts between their text and a long
 * double. Reading turns commas into points, checks the syntax in one left-to-right scan that
 * builds a cleaned copy, and converts that copy; writing formats with a point, then puts in the
 * caller's separator. The functions share no state.
 */
#include "controls/NumberText.h"

#include "common/FloatToFixed.h"
#include "common/Helpers.h"
#include "common/LongDoubleText.h"

#include <cmath>

namespace markora {

bool IsNumChar(char32_t c) {
    return c < 32 || c == U',' || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9');
}

bool NumKeyTextPasses(std::u32string_view text) {
    // An empty text passes, so keys that carry none, such as the arrows, still reach the edit.
    for (char32_t c : text)
        if (c != 127 && !IsNumChar(c)) return false;
    return true;
}

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

bool ParseNumberText(std::string_view text, long double& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;

    // The checked number without blanks and "+", as ReadLongDouble wants it.
    std::string clean;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        clean += text[i++];
        ++digits;
    }
    if (i < n && text[i] == '.') {
        clean += text[i++];
        while (i < n && IsDigit(text[i])) {
            clean += text[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) clean += text[i++];
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) {
            clean += text[i++];
            ++expDigits;
        }
        // A bare exponent mark rejects the whole text: "2e" does not count as 2.
        if (expDigits == 0) return false;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n) return false;

    return ReadLongDouble(clean, value);
}

long double ReadNumberText(std::string_view text) {
    long double value = 0;
    // With grouping, "1.234,5" becomes "1.234.5"; the scan stops at the second point, so the
    // result is 0.
    if (!ParseNumberText(ReplaceChar(std::string(text), ',', '.'), value)) return 0;
    return value;
}

std::string FormatNumberText(long double x, int decimals, char separator) {
    return ReplaceChar(FloatToFixed(0, decimals, x), '.', separator);
}

} // namespace markora
