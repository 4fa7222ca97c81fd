#pragma once

namespace markora {

// The language of the forms' texts. Every form is built with its German texts;
// the program puts the English ones on at the tool window's first activation.
enum class Language { German, English };

} // namespace markora
