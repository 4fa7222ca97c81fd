#pragma once

#include <QLineEdit>

#include <cstdint>
#include <functional>

namespace markora {

// The single-line edit of the dialogs; the base of the number field.
class TEdit2 : public QLineEdit {
    Q_OBJECT
  public:
    explicit TEdit2(QWidget* owner = nullptr) : QLineEdit(owner) {}
};

// An edit for one decimal number, such as a length in centimetres. Its text is
// its only state: reading Value parses the text, writing it formats a new text
// with Nkst decimals in the user's decimal separator. Both comma and point are
// read. Leaving the field puts its text into that fixed form.
class TNumEditQ : public TEdit2 {
    Q_OBJECT
    Q_PROPERTY(int Nkst READ Nkst WRITE SetNkst)
  public:
    using SeparatorSource = std::function<char()>;

    explicit TNumEditQ(QWidget* owner = nullptr);

    // Decimal places of a written value; changing it does not reformat the text.
    std::uint8_t Nkst() const { return nkst_; }
    void SetNkst(std::uint8_t n) { nkst_ = n; }

    long double Value() const;
    // Writing the text emits textChanged like any other change of it.
    void SetValue(long double x);

    // Where the decimal separator comes from: the user's regional settings,
    // unless a test hands in its own.
    void SetSeparatorSource(SeparatorSource source);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    std::uint8_t nkst_ = 1;
    SeparatorSource separator_;
};

} // namespace markora
