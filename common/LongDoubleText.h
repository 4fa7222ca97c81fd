#pragma once

#include <string_view>

namespace markora {

// Reads a checked decimal number ("-12.5e3": an optional "-", digits with at
// most one ".", an optional exponent; no blanks, no "+" before the digits) as
// the nearest long double, whatever the C locale says: Qt sets that locale
// from the user's environment, and in some countries it expects a comma.
// False when the text is not wholly such a number or its value is beyond the
// long double range.
bool ReadLongDouble(std::string_view text, long double& value);

} // namespace markora
