#include "platform/StampFont.h"

namespace markora {

// The symbol font with a tick and a diagonal cross at fixed codes is not found
// on these desktops; DejaVu Sans, installed with the program, has the same two
// symbols as Unicode dingbats, drawn bold at the same sizes.
StampLetter StampLetterFor(char16_t symbol) {
    return {QStringLiteral("DejaVu Sans"), QString(QChar(symbol))};
}

} // namespace markora
