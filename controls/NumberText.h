#pragma once

#include <string>
#include <string_view>

namespace markora {

// The key filter of the number fields: ',', '-', '.', the digits and every
// control character below 32 (Backspace, the Ctrl combinations for copy, cut,
// paste and undo). It looks at single characters only: "1-2" or "1,,2" can be
// typed and simply read as 0.
bool IsNumChar(char32_t c);

// Whether a key event carrying `text` may reach the edit. Only characters that
// would be typed are filtered: DEL (127) is the Delete key on X11 and must pass,
// although IsNumChar refuses it, since Windows never sent it as a character.
bool NumKeyTextPasses(std::u32string_view text);

// Parses `text` (point as separator): leading blanks, an optional sign, digits
// with an optional "." and fraction digits, an optional exponent ("E" or "e", an
// optional sign, at least one digit). The whole text must be used up, except
// trailing blanks: a pasted "2,5 " would otherwise silently become 0 when the
// field is left. At least one digit must stand before or after the point (".5"
// and "5." are numbers, "." is not). A value beyond the long double range fails.
bool ParseNumberText(std::string_view text, long double& value);

// The value of a field's text: "," and "." both count as the separator; text
// that does not parse (empty, a lone "-", two separators, letters) reads as 0.
long double ReadNumberText(std::string_view text);

// The text a field shows for x: `decimals` places, the point replaced by the
// user's separator.
std::string FormatNumberText(long double x, int decimals, char separator);

} // namespace markora
