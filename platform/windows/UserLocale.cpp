#include "platform/Locale.h"

#include <windows.h>

#include <string>

namespace markora {

// Asked of Windows itself, not QLocale::system(), which keeps what it read at
// the start: a change in the regional settings applies to the next field the
// user leaves. The same rule as DecimalSeparatorOf: only ',' and '.' can be
// typed and read back, so anything else gives '.'.
char UserDecimalSeparator() {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0) return '.';
    return std::wstring(separator) == L"," ? ',' : '.';
}

} // namespace markora
