#pragma once

#include "common/Language.h"

#include <QFont>
#include <QString>

class QWidget;

namespace markora {

class TBitBtn2;

// What every form of the program sets up the same way: the font its controls
// inherit, the black window text, the German and English text tables, the modal
// results and the dialog buttons.

// The typefaces the forms were laid out for. A desktop without one substitutes
// the nearest it has; the family name stays the design's.
enum class FormFace { Arial, MsSansSerif };

// The form font at a size in pixels; the forms' body text is 11 pixels, 8 points
// at 96 dpi.
QFont FormFont(int pixels, FormFace face = FormFace::Arial);

struct FormLook {
    FormFace Face = FormFace::Arial;
    int Pixels = 11;
    // Black window text whatever colour the desktop's scheme gives it; without,
    // the scheme's colour stays.
    bool BlackText = true;
};

// Gives the form the font its controls inherit and, as asked, black window text.
void ApplyFormLook(QWidget& form, const FormLook& look = {});

// A text of the tables, which hold UTF-8.
inline QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The German or the English one of two tables (or of two texts of a row), by
// reference: the forms keep their tables as constants for the program's life.
template <typename Texts>
constexpr const Texts& TextsIn(Language language, const Texts& german, const Texts& english) {
    switch (language) {
    case Language::German:
        return german;
    case Language::English:
        return english;
    }
    return german; // the design language, for a value outside the enum
}

// The results a modal dialog ends with when one of its buttons is clicked.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A dialog's push button as all of them look: 3D face, no caption shadow, and a
// black caption and selection frame whatever the desktop's colours. Default,
// Cancel and the modal result are the caller's.
TBitBtn2* MakeDialogButton(QWidget* form, const char* name, const QString& caption, int left,
                           int top, int width = 97, int height = 25);

} // namespace markora
