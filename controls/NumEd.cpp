#include "controls/NumEd.h"

#include "controls/NumberText.h"
#include "platform/Locale.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace markora {

namespace {

bool TextPasses(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    std::u32string chars(ucs4.begin(), ucs4.end());
    return NumKeyTextPasses(chars);
}

} // namespace

TNumEditQ::TNumEditQ(QWidget* owner) : TEdit2(owner), separator_(&UserDecimalSeparator) {
    resize(81, height());
    nkst_ = 1;
    SetValue(0);
}

long double TNumEditQ::Value() const {
    return ReadNumberText(text().toStdString());
}

void TNumEditQ::SetValue(long double x) {
    setText(QString::fromStdString(FormatNumberText(x, nkst_, separator_())));
}

void TNumEditQ::SetSeparatorSource(SeparatorSource source) {
    separator_ = source ? std::move(source) : SeparatorSource(&UserDecimalSeparator);
}

void TNumEditQ::keyPressEvent(QKeyEvent* event) {
    // The line edit inserts the text of a key pressed with Alt or the Super key
    // held as if it were typed, so the filter looks at every key whatever the
    // modifiers. Only Ctrl and Ctrl+Shift combinations go through unchecked: the
    // edit never inserts their text but runs its commands (copy, paste, undo,
    // select all), and pasted text is not checked. The labels' Alt shortcuts are
    // taken by the dialog before the key reaches the field.
    const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
    const bool command = m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!command && !TextPasses(event->text())) {
        event->accept(); // dropped: neither inserted nor passed to the form
        return;
    }
    TEdit2::keyPressEvent(event);
}

void TNumEditQ::inputMethodEvent(QInputMethodEvent* event) {
    // Composed input (dead keys, input methods) arrives here, not as key presses.
    if (!TextPasses(event->commitString())) {
        event->setCommitString(QString());
    }
    TEdit2::inputMethodEvent(event);
}

void TNumEditQ::focusOutEvent(QFocusEvent* event) {
    // Opening the context menu or switching to another program is not leaving the
    // field: the user may come back to go on typing, so the text stays as typed.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        SetValue(Value());
    TEdit2::focusOutEvent(event);
}

} // namespace markora
