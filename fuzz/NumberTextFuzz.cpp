// The number fields' text: the key filter, the parser on arbitrary bytes, and the
// formatter on arbitrary long double bit patterns, whose text must read back to
// the value it was rounded to.
#include "common/FloatToFixed.h"
#include "controls/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace markora;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "FAIL: %s: %s\n", what, detail.c_str());
    std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) Fail(what, detail);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Replace(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        char buf[8];
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string Hex(long double x) {
    unsigned char b[10];
    std::memcpy(b, &x, sizeof b);
    std::string out;
    char buf[4];
    for (int i = 9; i >= 0; --i) {
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        out += buf;
    }
    char val[64];
    std::snprintf(val, sizeof val, " (%.21Lg)", x);
    return out + val;
}

// What the parser takes, checked with a grammar of its own: blanks, a sign,
// digits with an optional point (a digit on at least one side), an optional
// exponent with at least one digit, blanks.
bool Grammatical(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n && t[i] == ' ')
        ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(t[i]))
        ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && IsDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t e = 0;
        while (i < n && IsDigit(t[i]))
            ++i, ++e;
        if (e == 0) return false;
    }
    while (i < n && t[i] == ' ')
        ++i;
    return i == n;
}

void FuzzParser(std::string_view text) {
    long double value = 12345;
    const bool ok = ParseNumberText(text, value);
    if (ok) {
        Check(Grammatical(text), "parsed text outside the grammar", Quoted(text));
        Check(!std::isnan(value) && !std::isinf(value), "parse gave no finite number",
              Quoted(text));
    } else {
        Check(value == 12345, "failed parse changed the value", Quoted(text));
    }

    // Comma and point are the same separator to the field.
    const std::string s(text);
    const long double read = ReadNumberText(s);
    const long double readComma = ReadNumberText(Replace(s, '.', ','));
    Check(std::memcmp(&read, &readComma, 10) == 0 || (read == 0 && readComma == 0),
          "comma reads differently from point", Quoted(text));
    if (ok && s.find(',') == std::string::npos)
        Check(read == value, "ReadNumberText differs from ParseNumberText", Quoted(text));
    if (!ok && s.find(',') == std::string::npos)
        Check(read == 0 && !std::signbit(read), "unreadable text is not 0", Quoted(text));

    // The key filter: each byte alone, and the text as typed characters.
    std::u32string typed;
    for (unsigned char c : text) {
        const bool expected = c < 32 || c == ',' || c == '-' || c == '.' || IsDigit(char(c));
        Check(IsNumChar(c) == expected, "IsNumChar", std::to_string(c));
        typed += static_cast<char32_t>(c);
    }
    bool allPass = true;
    for (char32_t c : typed)
        if (c != 127 && !IsNumChar(c)) allPass = false;
    Check(NumKeyTextPasses(typed) == allPass, "NumKeyTextPasses", Quoted(text));
    // Characters beyond Latin-1 never pass.
    if (text.size() >= 4) {
        char32_t wide;
        std::memcpy(&wide, text.data(), 4);
        if (wide >= 256) Check(!IsNumChar(wide), "IsNumChar of a wide character");
    }
}

// The text shape FloatToFixed promises: a "-" for a negative sign, at least one
// digit, and exactly `decimals` digits after the separator.
void CheckShape(const std::string& t, long double x, int decimals, char sep) {
    std::size_t i = 0;
    if (std::signbit(x)) {
        Check(!t.empty() && t[0] == '-', "negative value without '-'", t + " for " + Hex(x));
        ++i;
    }
    std::size_t intDigits = 0;
    while (i < t.size() && IsDigit(t[i]))
        ++i, ++intDigits;
    Check(intDigits >= 1, "no digit before the separator", t + " for " + Hex(x));
    Check(intDigits == 1 || t[i - intDigits] != '0', "leading zero", t + " for " + Hex(x));
    if (decimals == 0) {
        Check(i == t.size(), "separator or junk with no decimals", t + " for " + Hex(x));
        return;
    }
    Check(i < t.size() && t[i] == sep, "separator missing", t + " for " + Hex(x));
    ++i;
    std::size_t frac = 0;
    while (i < t.size() && IsDigit(t[i]))
        ++i, ++frac;
    Check(i == t.size() && frac == static_cast<std::size_t>(decimals), "wrong decimals",
          t + " for " + Hex(x) + " decimals " + std::to_string(decimals));
}

long double Pow10(int n) {
    long double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

void FuzzFormatter(long double x, int decimals, char sep) {
    const std::string t = FormatNumberText(x, decimals, sep);
    if (std::isnan(x)) {
        Check(t == "NAN", "NaN text", t);
        return;
    }
    if (std::isinf(x)) {
        Check(t == (x < 0 ? "-INF" : "INF"), "infinity text", t);
        return;
    }
    CheckShape(t, x, decimals, sep);
    Check(FloatToFixed(0, decimals, x) == Replace(t, sep, '.'), "FormatNumberText vs FloatToFixed",
          t);

    // Width pads with blanks on the left, capped at 255.
    const int width = static_cast<int>(t.size()) + decimals * 13;
    const std::string padded = FloatToFixed(width, decimals, x);
    const std::size_t expectedSize = std::max<std::size_t>(t.size(), std::min(width, 255));
    Check(padded.size() == expectedSize &&
              padded.compare(padded.size() - t.size(), t.size(), Replace(t, sep, '.')) == 0 &&
              padded.find_first_not_of(' ') == padded.size() - t.size(),
          "padding", "'" + padded + "' for " + t);

    long double back = 0;
    Check(ParseNumberText(Replace(t, sep, '.'), back), "formatted text does not parse",
          t + " for " + Hex(x));
    // Two roundings: to 18 significant digits (half a unit of the 18th digit) and
    // then to the last place kept (half a unit of it); reading the text back adds
    // half an ulp of the long double, far below the first.
    const long double tolerance = 0.5L / Pow10(decimals) + std::fabs(x) * 6e-18L;
    Check(std::fabs(back - x) <= tolerance, "read back beyond rounding",
          t + " for " + Hex(x) + " decimals " + std::to_string(decimals));
    Check(std::signbit(back) == std::signbit(x), "sign lost on the way back", t + " for " + Hex(x));
    Check(ReadNumberText(t) == back, "field reads its own text differently", t);
    // A field left twice shows what it showed after the first time.
    Check(FormatNumberText(back, decimals, sep) == t, "format is not stable",
          t + " then " + FormatNumberText(back, decimals, sep) + " for " + Hex(x));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzParser(text);

    // The first 10 bytes as the x87 extended value, the 11th for the places and
    // the separator: every bit pattern the type can hold, including subnormals
    // and the largest finite values.
    if (size >= 11) {
        long double x = 0;
        std::memcpy(&x, data, 10);
        const int decimals = data[10] % 21;
        const char sep = (data[10] & 0x80) ? ',' : '.';
        FuzzFormatter(x, decimals, sep);
    }
    // The parsed value of the text formatted again, which covers the values
    // people actually type.
    long double typed = 0;
    if (ParseNumberText(text, typed) && size > 0)
        FuzzFormatter(typed, data[size - 1] % 21, (data[0] & 1) ? ',' : '.');
    return 0;
}
