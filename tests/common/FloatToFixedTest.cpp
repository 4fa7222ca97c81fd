#include "common/FloatToFixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace markora {
namespace {

struct FixedCase {
    const char* name;
    int width;
    int decimals;
    long double x;
    const char* expected;
};

class FloatToFixedExamples : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FloatToFixedExamples, FormatsAsGiven) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FloatToFixed(c.width, c.decimals, c.x), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatToFixedExamples,
    ::testing::Values(
        // Typed 2.55 is 2.55000000000000000 at 18 digits, and the half goes up.
        FixedCase{"typedTwoPointFiveFiveRoundsUp", 0, 1, 2.55L, "2.6"},
        FixedCase{"typedTwoPointTwoFiveRoundsUp", 0, 1, 2.25L, "2.3"},
        // The double nearest to 2.55 is 2.54999999999999982... and stays below.
        FixedCase{"doubleNearestTwoPointFiveFiveRoundsDown", 0, 1, static_cast<long double>(2.55),
                  "2.5"},
        FixedCase{"negativeKeepsSignWhenDigitsVanish", 0, 1, -0.04L, "-0.0"},
        FixedCase{"oneDecimal", 0, 1, 12.8L, "12.8"},
        FixedCase{"noDecimalsNoPoint", 0, 0, 12.8L, "13"},
        FixedCase{"twoDecimalsPadsZero", 0, 2, 12.8L, "12.80"},
        FixedCase{"zero", 0, 1, 0.0L, "0.0"},
        FixedCase{"negativeZeroKeepsSign", 0, 1, -0.0L, "-0.0"},
        FixedCase{"halfAtUnitsGoesUpInMagnitude", 0, 0, -2.5L, "-3"},
        FixedCase{"carryThroughNines", 0, 2, 9.995L, "10.00"},
        FixedCase{"belowLastPlaceRoundsUp", 0, 1, 0.05L, "0.1"},
        FixedCase{"farBelowLastPlaceIsZero", 0, 1, 0.004L, "0.0"},
        FixedCase{"tinyValue", 0, 3, 1e-30L, "0.000"},
        // 19-digit integer, exact in a long double: the 18-digit step rounds the
        // tie to even (...678|5 -> ...678), so the second step sees no half.
        FixedCase{"eighteenDigitTieToEven", 0, 0, 1234567890123456785.0L, "1234567890123456780"},
        FixedCase{"eighteenDigitTieToEvenOdd", 0, 0, 1234567890123456775.0L, "1234567890123456780"},
        FixedCase{"largeValueKeepsZeros", 0, 1, 1e25L, "10000000000000000000000000.0"},
        FixedCase{"widthPadsLeft", 6, 1, 2.5L, "   2.5"},
        FixedCase{"widthSmallerThanText", 2, 2, -12.5L, "-12.50"},
        FixedCase{"infinity", 0, 1, std::numeric_limits<long double>::infinity(), "INF"},
        FixedCase{"negativeInfinity", 0, 1, -std::numeric_limits<long double>::infinity(), "-INF"},
        FixedCase{"nan", 0, 1, std::numeric_limits<long double>::quiet_NaN(), "NAN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToFixed, WidthAbove255CountsAs255) {
    EXPECT_EQ(FloatToFixed(1000, 0, 1.0L), std::string(254, ' ') + "1");
    EXPECT_EQ(FloatToFixed(255, 0, 1.0L), std::string(254, ' ') + "1");
}

TEST(FloatToFixed, LargestValuesKeepDigitsThatReadBack) {
    // 18-digit rounding would give 1.18973149535723177e4932, beyond the range
    const long double max = std::numeric_limits<long double>::max();
    for (long double x : {max, -max, std::nextafter(max, 0.0L)}) {
        const std::string text = FloatToFixed(0, 0, x);
        const std::string digits = text.substr(text[0] == '-' ? 1 : 0);
        EXPECT_EQ(digits.substr(0, 18), "118973149535723176");
        EXPECT_EQ(digits.size(), 4933u);
        EXPECT_TRUE(std::isfinite(std::strtold(text.c_str(), nullptr)));
    }
}

// --- Independent reference: the exact decimal expansion of the long double -------

// Unsigned big integer in base 10^9, least significant limb first.
class BigDecimal {
  public:
    explicit BigDecimal(std::uint64_t v) {
        while (v) {
            limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
            v /= kBase;
        }
    }
    void MultiplyBy(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (auto& l : limbs_) {
            std::uint64_t t = std::uint64_t(l) * f + carry;
            l = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
        }
        while (carry) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    std::string ToString() const {
        if (limbs_.empty()) return "0";
        std::string s = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            std::string part = std::to_string(limbs_[i]);
            s += std::string(9 - part.size(), '0') + part;
        }
        return s;
    }

  private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// |x| exactly as integer digits and the number of them that lie after the point.
void ExactDecimal(long double x, std::string& digits, int& fractionDigits) {
    int exp2 = 0;
    long double f = std::frexp(std::fabs(x), &exp2); // |x| = f * 2^exp2, f in [0.5, 1)
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
    exp2 -= 64; // |x| = mantissa * 2^exp2 exactly
    BigDecimal n(mantissa);
    fractionDigits = 0;
    if (exp2 >= 0) {
        for (int i = 0; i < exp2; ++i)
            n.MultiplyBy(2);
    } else {
        // m / 2^k = m * 5^k / 10^k
        for (int i = 0; i < -exp2; ++i)
            n.MultiplyBy(5);
        fractionDigits = -exp2;
    }
    digits = n.ToString();
}

// Adds one unit at the last digit of a digit string; may make it one longer.
std::string Increment(std::string s) {
    std::size_t i = s.size();
    while (i > 0 && s[i - 1] == '9')
        s[--i] = '0';
    if (i == 0) return "1" + s;
    ++s[i - 1];
    return s;
}

std::string ReferenceFixed(long double x, int decimals) {
    std::string digits;
    int fractionDigits = 0;
    ExactDecimal(x, digits, fractionDigits);
    // Value = digits * 10^-fractionDigits. Strip leading zeros to find the
    // significant ones.
    std::size_t firstNonZero = digits.find_first_not_of('0');
    std::string sig = digits.substr(firstNonZero);
    // Position of the last significant digit as a power of ten.
    long long lastPower = -static_cast<long long>(fractionDigits);
    // Step 1: 18 significant digits, halves to even, looking at every dropped digit.
    if (sig.size() > 18) {
        std::string dropped = sig.substr(18);
        std::string head = sig.substr(0, 18);
        lastPower += static_cast<long long>(sig.size() - 18);
        bool up;
        if (dropped[0] > '5')
            up = true;
        else if (dropped[0] < '5')
            up = false;
        else if (dropped.find_first_not_of('0', 1) != std::string::npos)
            up = true;
        else
            up = ((head.back() - '0') % 2) == 1;
        if (up) {
            std::string inc = Increment(head);
            if (inc.size() > head.size()) { // 999..9 -> 1000..0: drop a zero
                inc.pop_back();
                ++lastPower;
            }
            head = inc;
        }
        sig = head;
    }
    // Step 2: round at 10^-decimals, halves away from zero.
    // Write sig as an integer in units of 10^lastPower and shift to 10^-decimals.
    std::string units;                      // the value in units of 10^-decimals, rounded
    long long shift = lastPower + decimals; // >0: append zeros, <0: drop digits
    if (shift >= 0) {
        units = sig + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        std::size_t drop = static_cast<std::size_t>(-shift);
        if (drop > sig.size()) {
            units = "0";
        } else {
            std::string keep = sig.substr(0, sig.size() - drop);
            char first = sig[sig.size() - drop];
            if (keep.empty()) keep = "0";
            units = first >= '5' ? Increment(keep) : keep;
        }
    }
    units.erase(0, std::min(units.find_first_not_of('0'), units.size() - 1));
    if (units.size() < static_cast<std::size_t>(decimals) + 1)
        units.insert(0, static_cast<std::size_t>(decimals) + 1 - units.size(), '0');
    std::string text = x < 0 ? "-" : "";
    text += units.substr(0, units.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) text += "." + units.substr(units.size() - static_cast<std::size_t>(decimals));
    return text;
}

TEST(FloatToFixedReference, ReferenceAgreesWithHandCalculation) {
    // The reference itself, checked on values worked out by hand.
    EXPECT_EQ(ReferenceFixed(2.55L, 1), "2.6");
    EXPECT_EQ(ReferenceFixed(static_cast<long double>(2.55), 1), "2.5");
    EXPECT_EQ(ReferenceFixed(-0.04L, 1), "-0.0");
    EXPECT_EQ(ReferenceFixed(0.125L, 2), "0.13");
    EXPECT_EQ(ReferenceFixed(1234567890123456785.0L, 0), "1234567890123456780");
}

// Random values over many magnitudes, including values that lie on or near the
// halves both rounding steps care about.
TEST(FloatToFixedReference, MatchesExactDecimalExpansionOnRandomValues) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> exponent(-80, 70);
    std::uniform_int_distribution<int> places(0, 6);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int i = 0; i < 40000; ++i) {
        long double x = 0;
        switch (kind(rng)) {
        case 0: { // any 64-bit mantissa at any scale
            auto m = rng() | (std::uint64_t(1) << 63);
            x = std::ldexp(static_cast<long double>(m), exponent(rng) - 63);
            break;
        }
        case 1: { // a short decimal, as typed; lies close to a half
            long long n = static_cast<long long>(rng() % 2000000);
            x = static_cast<long double>(n) / std::pow(10.0L, places(rng) + 1);
            break;
        }
        case 2: { // the same, come back through a double
            long long n = static_cast<long long>(rng() % 2000000);
            x = static_cast<long double>(static_cast<double>(n) / std::pow(10.0, places(rng) + 1));
            break;
        }
        default: { // dyadic fractions: exact halves at some place
            long long n = static_cast<long long>(rng() % 100000);
            x = std::ldexp(static_cast<long double>(n), -static_cast<int>(rng() % 12));
            break;
        }
        }
        if (rng() & 1) x = -x;
        if (x == 0) continue;
        int decimals = places(rng);
        ASSERT_EQ(FloatToFixed(0, decimals, x), ReferenceFixed(x, decimals))
            << "x = " << static_cast<double>(x) << ", decimals = " << decimals;
    }
}

} // namespace
} // namespace markora
