#pragma once

class QLocale;

namespace markora {

// The decimal separator of a locale as the number fields show it: ',' or '.'.
// The fields read back only these two (and let only these two be typed), so a
// locale with any other separator (the Arabic momayyez, or none at all) gets '.',
// which keeps every value it writes readable.
char DecimalSeparatorOf(const QLocale& locale);

// The separator of the user's regional settings, asked afresh on every call.
char UserDecimalSeparator();

} // namespace markora
