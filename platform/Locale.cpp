/*
 * Reduces a locale's decimal point to a single plain char.
 */
#include "platform/Locale.h"

#include <QLocale>
#include <QString>

namespace markora {

char DecimalSeparatorOf(const QLocale& locale) {
    const QString sep = locale.decimalPoint();
    if (sep == QLatin1String(",")) return ',';
    // An empty or longer separator also ends here.
    return '.';
}

} // namespace markora
