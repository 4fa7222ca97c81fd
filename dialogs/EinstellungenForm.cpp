#include "dialogs/EinstellungenForm.h"

#include "controls/Buttons2.h"
#include "controls/FormKit.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>

#include <iterator>

namespace markora {

namespace {

struct EinstellungenTexts {
    const char* Caption;
    const char* GroupBox1;
    const char* RadioMauszeiger1;
    const char* RadioMauszeiger2;
    const char* GroupBox2;
    const char* AbbrBtn;
};

constexpr EinstellungenTexts kGerman{
    .Caption = "Einstellungen",
    .GroupBox1 = " Mauszeiger auf Zeichenfläche ",
    .RadioMauszeiger1 = " normal ",
    .RadioMauszeiger2 = " ausblenden (nur Werkzeugsymbol)",
    .GroupBox2 = " Programmstart und -ende ",
    .AbbrBtn = "Abbrechen",
};

constexpr EinstellungenTexts kEnglish{
    .Caption = "Settings",
    .GroupBox1 = " cursor style on screen ",
    .RadioMauszeiger1 = " default ",
    .RadioMauszeiger2 = " none ",
    .GroupBox2 = " options to start and quit ",
    .AbbrBtn = "Cancel",
};

// The start and quit options, one check box each, top to bottom and in the tab
// order: the variable it edits, the box's object name, its German and English text.
struct OptionBox {
    bool SettingsVariables::*Option;
    const char* Name;
    const char* German;
    const char* English;
};

constexpr OptionBox kOptionBoxes[]{
    {&SettingsVariables::AutoOpen, "AutoOpenCheck",
     " Zeichenfunktionen sofort bei Programmstart öffnen ",
     " freeze screen and open toolbar automatically "},
    {&SettingsVariables::AutoClose, "AutoCloseCheck",
     " Mit Klick auf 'Fertig' [F9] gesamtes Programm beenden ",
     " click on 'Done' [F9] will close the program "},
    {&SettingsVariables::ScreenUnderPointer, "ScreenUnderPointerCheck",
     "Den Bildschirm unter dem Mauszeiger einfrieren", " freeze the screen under the pointer "},
};
constexpr int kOptionCount = int(std::size(kOptionBoxes));

// The options' group box: the first box 28 pixels below its top, one row of 24
// pixels each, 9 below the last. The panel ends 21 pixels below the group, the
// dialog 47 below the panel, the buttons 7 below it: more options make the
// dialog taller and move the buttons down with its lower edge, every control
// above them keeps its place.
constexpr int kOptionsTop = 92;
constexpr int kFirstOptionTop = 28;
constexpr int kOptionRow = 24;
constexpr int kOptionsHeight = kFirstOptionTop + kOptionRow * kOptionCount + 9;
constexpr int kPanelHeight = kOptionsTop + kOptionsHeight + 21;
constexpr int kFormHeight = kPanelHeight + 47;
constexpr int kButtonsTop = kPanelHeight + 7;

} // namespace

TEinstellungenForm::TEinstellungenForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("EinstellungenForm"));
    setWindowTitle(Text(kGerman.Caption));
    setFixedSize(457, kFormHeight);
    new ScreenCentring(this, ScreenCentring::When::EveryShowing);
    // The window text keeps the desktop's colour.
    ApplyFormLook(*this, {.BlackText = false});

    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setGeometry(0, 0, 457, kPanelHeight);
    panel1_->setFrameShape(QFrame::NoFrame);

    groupBox1_ = new QGroupBox(Text(kGerman.GroupBox1), panel1_);
    groupBox1_->setObjectName(QStringLiteral("GroupBox1"));
    groupBox1_->setGeometry(16, 12, 425, 61);
    RadioMauszeiger1 = new QRadioButton(Text(kGerman.RadioMauszeiger1), groupBox1_);
    RadioMauszeiger1->setObjectName(QStringLiteral("RadioMauszeiger1"));
    RadioMauszeiger1->setGeometry(24, 26, 113, 17);
    RadioMauszeiger1->setChecked(true);
    RadioMauszeiger2 = new QRadioButton(Text(kGerman.RadioMauszeiger2), groupBox1_);
    RadioMauszeiger2->setObjectName(QStringLiteral("RadioMauszeiger2"));
    RadioMauszeiger2->setGeometry(152, 26, 257, 17);

    groupBox2_ = new QGroupBox(Text(kGerman.GroupBox2), panel1_);
    groupBox2_->setObjectName(QStringLiteral("GroupBox2"));
    groupBox2_->setGeometry(16, kOptionsTop, 425, kOptionsHeight);
    // Made here, before the buttons, so that they come before them in the tab order.
    for (int i = 0; i < kOptionCount; ++i) {
        auto* box = new QCheckBox(Text(kOptionBoxes[i].German), groupBox2_);
        box->setObjectName(QLatin1String(kOptionBoxes[i].Name));
        box->setGeometry(24, kFirstOptionTop + kOptionRow * i, 385, 17);
        optionChecks_.push_back(box);
    }

    // Anchored right and bottom: they keep their distance to the dialog's lower
    // right corner. The size is fixed from then on.
    OkBtn = MakeDialogButton(this, "OkBtn", QStringLiteral("OK"), 240, kButtonsTop);
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    AbbrBtn = MakeDialogButton(this, "AbbrBtn", Text(kGerman.AbbrBtn), 344, kButtonsTop);
    AbbrBtn->SetCancel(true);
    AbbrBtn->SetModalResult(mrCancel);
}

QCheckBox* TEinstellungenForm::OptionCheck(bool SettingsVariables::*option) const {
    for (int i = 0; i < kOptionCount; ++i)
        if (kOptionBoxes[i].Option == option) return optionChecks_[std::size_t(i)];
    return nullptr;
}

void TEinstellungenForm::ApplyTexts(Language language) {
    const EinstellungenTexts& t = TextsIn(language, kGerman, kEnglish);
    setWindowTitle(Text(t.Caption));
    groupBox1_->setTitle(Text(t.GroupBox1));
    RadioMauszeiger1->setText(Text(t.RadioMauszeiger1));
    RadioMauszeiger2->setText(Text(t.RadioMauszeiger2));
    groupBox2_->setTitle(Text(t.GroupBox2));
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionBox& row = kOptionBoxes[i];
        optionChecks_[std::size_t(i)]->setText(Text(TextsIn(language, row.German, row.English)));
    }
    AbbrBtn->setText(Text(t.AbbrBtn));
}

void TEinstellungenForm::FormActivate() {
    if (!Options) return;
    // Radio buttons of one box keep one of them checked; for a pointer mode that
    // is neither 1 nor 2 both must be clear.
    RadioMauszeiger1->setAutoExclusive(false);
    RadioMauszeiger2->setAutoExclusive(false);
    RadioMauszeiger1->setChecked(Options->MauszeigerMode == 1);
    RadioMauszeiger2->setChecked(Options->MauszeigerMode == 2);
    RadioMauszeiger1->setAutoExclusive(true);
    RadioMauszeiger2->setAutoExclusive(true);
    for (int i = 0; i < kOptionCount; ++i)
        optionChecks_[std::size_t(i)]->setChecked(Options->*kOptionBoxes[i].Option);
}

void TEinstellungenForm::done(int result) {
    if (result == mrOk && Options) {
        // The pointer mode is 2 only with "none": a mode the controls could not
        // show becomes the normal pointer.
        Options->MauszeigerMode = RadioMauszeiger2->isChecked() ? 2 : 1;
        for (int i = 0; i < kOptionCount; ++i)
            Options->*kOptionBoxes[i].Option = optionChecks_[std::size_t(i)]->isChecked();
    }
    QDialog::done(result);
    if (result == mrOk && OptionsStored) OptionsStored();
}

bool TEinstellungenForm::event(QEvent* e) {
    // Every activation refills, so a change not confirmed with OK is gone when the
    // user comes back from another window. Show counts too: without a window
    // manager a dialog may be shown without ever being activated.
    // A late activation of a dialog that has already closed refills nothing: its
    // controls are shown again only through the next showing.
    if ((e->type() == QEvent::WindowActivate && isVisible()) || e->type() == QEvent::Show)
        FormActivate();
    return QDialog::event(e);
}

} // namespace markora
