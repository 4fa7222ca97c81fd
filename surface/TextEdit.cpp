/*
 * A line edit styled as a flat silver box, which takes its font and text colour on request and
 * lets reserved key combinations pass to the program's shortcuts before its own editing keys claim
 * them.
 */
#include "surface/TextEdit.h"

#include <QKeyEvent>
#include <QPalette>

namespace markora {

TTextEdit::TTextEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("Edit1"));
    setFrame(false);
    setTextMargins(-kLineEditMargin, 0, -kLineEditMargin, 0);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192)); // silver
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setToolTip(QStringLiteral("Text übernehmen mit Enter, abbrechen mit ESC"));
    // Hidden explicitly, so showing the parent window does not show the box with it.
    hide();
}

void TTextEdit::ApplyFont(const TFont& font) {
    setFont(ToQFont(font));
    // Starts from the current palette, so the silver background set at construction survives a
    // colour change.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor::fromRgb(PixelFromColor(font.Color)));
    setPalette(pal);
}

bool TTextEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(ke->keyCombination());
        for (const QKeySequence& k : reserved_)
            if (k.matches(pressed) == QKeySequence::ExactMatch) {
                // Returning here keeps QLineEdit from accepting the override, which would claim
                // the key for editing.
                e->ignore(); // left to the program's shortcut
                return true;
            }
    }
    return QLineEdit::event(e);
}

} // namespace markora
