#pragma once

#include <QString>

namespace markora {

// What a stamp (the check mark, the cross) is drawn with on this system: a
// font and the character that shows the symbol in it. The stamps name their
// symbol by its Unicode code point (U+2714 heavy check mark, U+2718 heavy
// ballot X).
struct StampLetter {
    QString Font;
    QString Text;
};
StampLetter StampLetterFor(char16_t symbol);

} // namespace markora
