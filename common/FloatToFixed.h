#pragma once

#include <string>

namespace markora {

// x as fixed-point text: "-" before a negative value (negative zero included), at least one digit
// before the point, exactly `decimals` digits after a "." (no point when decimals is 0), no
// thousands separators, blanks on the left up to `width` characters (a width above 255 counts as
// 255).
//
// The digits are rounded in two steps: x is first taken to 18 significant decimal
// digits with halves to even, and that digit string is then rounded to `decimals`
// places with halves away from zero. A value typed as 2.55 therefore shows 2.6
// (its nearest long double is 2.55 at 18 digits), while the double nearest to
// 2.55 shows 2.5 (it is 2.54999999999999982 at 18 digits).
//
// Infinities and NaN have no digits; they come out as "INF", "-INF" and "NAN".
std::string FloatToFixed(int width, int decimals, long double x);

} // namespace markora
