/*
 * Takes the decimal separator from the system locale, not QLocale's default.
 */
#include "platform/Locale.h"

#include <QLocale>

namespace markora {

char UserDecimalSeparator() {
    return DecimalSeparatorOf(QLocale::system());
}

} // namespace markora
