#pragma once

#include "common/Language.h"
#include "settings/SettingsVariables.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;

namespace markora {

class TBitBtn2;

// The settings dialog: pointer style over the drawing surface and the start and
// quit options. It edits the program's variables in place, and only on OK: every
// showing and activation refills the controls from Options, OK writes them back
// and then runs OptionsStored; Cancel, Escape and the close box leave them alone.
class TEinstellungenForm : public QDialog {
    Q_OBJECT
  public:
    explicit TEinstellungenForm(QWidget* parent = nullptr);

    // The variables the dialog edits; with none it shows its controls unchanged
    // and OK writes nothing.
    SettingsVariables* Options = nullptr;
    // Runs after OK has written the choice, for what must follow it at once.
    std::function<void()> OptionsStored;

    void FormActivate();

    // Puts the dialog's texts in the language on its caption and controls; "OK"
    // reads the same in both and keeps its form value.
    void ApplyTexts(Language language);

    // The check box of a start or quit option; null for a member that has none.
    QCheckBox* OptionCheck(bool SettingsVariables::*option) const;

    QRadioButton* RadioMauszeiger1 = nullptr;
    QRadioButton* RadioMauszeiger2 = nullptr;
    TBitBtn2* OkBtn = nullptr;
    TBitBtn2* AbbrBtn = nullptr;

    // Ends the dialog; with OK's result the controls go into Options first.
    void done(int result) override;

  protected:
    bool event(QEvent* e) override;

  private:
    QFrame* panel1_ = nullptr;
    QGroupBox* groupBox1_ = nullptr;
    QGroupBox* groupBox2_ = nullptr;
    std::vector<QCheckBox*> optionChecks_; // one for each row of the options table
};

} // namespace markora
