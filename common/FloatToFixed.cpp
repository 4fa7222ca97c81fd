#include "common/FloatToFixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace markora {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxWidth = 255;

std::string PadLeft(std::string text, int width) {
    width = std::min(width, kMaxWidth);
    if (width > static_cast<int>(text.size()))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// The 18 significant digits of |x| (x finite, not zero) and the decimal exponent
// of the first one: |x| ~ d0.d1d2...d17 * 10^exponent. to_chars converts exactly
// and rounds halves to even, and unlike printf it ignores the C locale, which Qt
// sets from the user's environment.
void SignificantDigits(long double x, std::string& digits, int& exponent) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                             kSignificantDigits - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // The very largest long doubles round up past the type's range at 18 digits,
    // and their text would read back as out of range (as 0). They keep the
    // digits of the largest value that reads back.
    static const std::string kLargest = "118973149535723176";
    if (exponent > 4932 || (exponent == 4932 && digits > kLargest)) {
        digits = kLargest;
        exponent = 4932;
    }
}

} // namespace

std::string FloatToFixed(int width, int decimals, long double x) {
    if (std::isnan(x)) return PadLeft("NAN", width);
    if (std::isinf(x)) return PadLeft(x < 0 ? "-INF" : "INF", width);
    decimals = std::max(decimals, 0);

    // Digits of the result, from the units place down to 10^-decimals; more
    // places to the left are added below as needed.
    std::string intPart = "0";
    std::string fraction(static_cast<std::size_t>(decimals), '0');

    if (x != 0) {
        std::string digits;
        int exponent = 0;
        SignificantDigits(x, digits, exponent);

        // Number of the 18 digits that lie at or above the last place kept.
        const long long keep = static_cast<long long>(exponent) + 1 + decimals;
        std::string kept; // the kept digits, as an integer in units of 10^-decimals
        if (keep <= 0) {
            // Everything lies below the last place; only the leading digit of the
            // very next place can round up.
            kept = (keep == 0 && digits[0] >= '5') ? "1" : "0";
        } else if (keep >= kSignificantDigits) {
            kept = digits + std::string(static_cast<std::size_t>(keep - kSignificantDigits), '0');
        } else {
            kept = digits.substr(0, static_cast<std::size_t>(keep));
            if (digits[static_cast<std::size_t>(keep)] >= '5') {
                // Halves go up in magnitude: the first dropped digit decides alone.
                std::size_t i = kept.size();
                while (i > 0 && kept[i - 1] == '9')
                    kept[--i] = '0';
                if (i == 0)
                    kept.insert(0, 1, '1');
                else
                    ++kept[i - 1];
            }
        }
        if (kept.size() < static_cast<std::size_t>(decimals) + 1)
            kept.insert(0, static_cast<std::size_t>(decimals) + 1 - kept.size(), '0');
        intPart = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
        fraction = kept.substr(intPart.size());
    }

    std::string text;
    // The sign stays even when every digit rounded away: -0.04 shows as -0.0.
    // A negative zero keeps it too, since that is what reading "-0.0" back gives;
    // otherwise a number field left twice would change from -0,0 to 0,0.
    if (std::signbit(x)) text += '-';
    text += intPart;
    if (decimals > 0) {
        text += '.';
        text += fraction;
    }
    return PadLeft(std::move(text), width);
}

} // namespace markora
