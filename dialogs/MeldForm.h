#pragma once

#include <QDialog>

namespace markora {

class TShadowLabel;

// The small stay-on-top "Information" window that asks the user to wait while
// the GUI thread is busy (printing). Closing it only hides it.
class TMeldForm : public QDialog {
    Q_OBJECT
  public:
    explicit TMeldForm(QWidget* parent = nullptr);

    TShadowLabel* InfoLab() const { return infoLab_; }

    // Shows text ("|" breaks a line, "||" leaves an empty one) and returns once
    // the window is on the screen and painted; the caller then blocks the
    // message loop with its work. A visible window only gets the new text.
    void ShowMessageText(const QString& text);

  private:
    TShadowLabel* infoLab_ = nullptr;
};

} // namespace markora
