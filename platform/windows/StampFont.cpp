#include "platform/StampFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

namespace markora {

// Windows has the symbol font the stamps were made with, Wingdings: the tick
// at 252 and the diagonal cross at 251. Where it is missing (Wine ships
// without it), the Unicode symbols of a font that has them stand in, at the
// same sizes. Wine's own Wingdings (Debian's fonts-wine) has the tick but not
// the cross, which it would draw as an empty box: a symbol the font lacks
// stands in too.
StampLetter StampLetterFor(char16_t symbol) {
    const char16_t wingdings = symbol == 0x2714 ? 252 : symbol == 0x2718 ? 251 : 0;
    const QString symbolFont = QStringLiteral("Wingdings");
    if (wingdings && QFontDatabase::hasFamily(symbolFont) &&
        QFontMetrics(QFont(symbolFont)).inFont(QChar(wingdings)))
        return {symbolFont, QString(QChar(wingdings))};
    for (const QString& family : {QStringLiteral("Segoe UI Symbol"), QStringLiteral("DejaVu Sans")})
        if (QFontDatabase::hasFamily(family)) return {family, QString(QChar(symbol))};
    return {QStringLiteral("Arial"), QString(QChar(symbol))};
}

} // namespace markora
