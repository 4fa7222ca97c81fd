#include "dialogs/EinstellungenForm.h"

#include "controls/Buttons2.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>

namespace markora {

namespace {

constexpr int mrOk = 1;
constexpr int mrCancel = 2;

struct EinstellungenTexts {
    const char* Caption;
    const char* GroupBox1;
    const char* RadioMauszeiger1;
    const char* RadioMauszeiger2;
    const char* GroupBox2;
    const char* AutoOpenCheck;
    const char* AutoCloseCheck;
    const char* ScreenUnderPointerCheck;
    const char* AbbrBtn;
};

constexpr EinstellungenTexts kGerman{
    .Caption = "Einstellungen",
    .GroupBox1 = " Mauszeiger auf Zeichenfläche ",
    .RadioMauszeiger1 = " normal ",
    .RadioMauszeiger2 = " ausblenden (nur Werkzeugsymbol)",
    .GroupBox2 = " Programmstart und -ende ",
    .AutoOpenCheck = " Zeichenfunktionen sofort bei Programmstart öffnen ",
    .AutoCloseCheck = " Mit Klick auf 'Fertig' [F9] gesamtes Programm beenden ",
    .ScreenUnderPointerCheck = "Den Bildschirm unter dem Mauszeiger einfrieren",
    .AbbrBtn = "Abbrechen",
};

constexpr EinstellungenTexts kEnglish{
    .Caption = "Settings",
    .GroupBox1 = " cursor style on screen ",
    .RadioMauszeiger1 = " default ",
    .RadioMauszeiger2 = " none ",
    .GroupBox2 = " options to start and quit ",
    .AutoOpenCheck = " freeze screen and open toolbar automatically ",
    .AutoCloseCheck = " click on 'Done' [F9] will close the program ",
    .ScreenUnderPointerCheck = " freeze the screen under the pointer ",
    .AbbrBtn = "Cancel",
};

const EinstellungenTexts& TextsIn(Language language) {
    return language == Language::English ? kEnglish : kGerman;
}

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TBitBtn2* MakeButton(QWidget* form, const char* name, const QString& caption, int left, int top) {
    auto* b = new TBitBtn2(form);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(left, top, 97, 25);
    b->SetStyle3D(1);
    b->SetShadow(0);
    b->SetSelColor(clBlack);
    b->SetFontColor(clBlack); // every dialog button's caption is black
    return b;
}

} // namespace

TEinstellungenForm::TEinstellungenForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("EinstellungenForm"));
    setWindowTitle(Text(kGerman.Caption));
    // One row (24 pixels) taller for the third of the start and quit options;
    // every control above it keeps its place.
    setFixedSize(457, 269);
    new ScreenCentring(this, ScreenCentring::When::EveryShowing);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11); // 8 points at 96 dpi
    setFont(arial);

    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setGeometry(0, 0, 457, 222);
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
    groupBox2_->setGeometry(16, 92, 425, 109);
    AutoOpenCheck = new QCheckBox(Text(kGerman.AutoOpenCheck), groupBox2_);
    AutoOpenCheck->setObjectName(QStringLiteral("AutoOpenCheck"));
    AutoOpenCheck->setGeometry(24, 28, 385, 17);
    AutoCloseCheck = new QCheckBox(Text(kGerman.AutoCloseCheck), groupBox2_);
    AutoCloseCheck->setObjectName(QStringLiteral("AutoCloseCheck"));
    AutoCloseCheck->setGeometry(24, 52, 385, 17);
    // Made here, before the buttons, so that it follows the other two boxes in
    // the tab order.
    ScreenUnderPointerCheck = new QCheckBox(Text(kGerman.ScreenUnderPointerCheck), groupBox2_);
    ScreenUnderPointerCheck->setObjectName(QStringLiteral("ScreenUnderPointerCheck"));
    ScreenUnderPointerCheck->setGeometry(24, 76, 385, 17);

    // Anchored right and bottom: they keep their distance to the dialog's lower
    // right corner, so they moved down with it. The size is fixed from then on.
    OkBtn = MakeButton(this, "OkBtn", QStringLiteral("OK"), 240, 229);
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    AbbrBtn = MakeButton(this, "AbbrBtn", Text(kGerman.AbbrBtn), 344, 229);
    AbbrBtn->SetCancel(true);
    AbbrBtn->SetModalResult(mrCancel);
}

void TEinstellungenForm::ShowOptions(const PointerAndStartOptions& options) {
    // Radio buttons of one box keep one of them checked; for a pointer mode that
    // is neither 1 nor 2 both must be clear.
    RadioMauszeiger1->setAutoExclusive(false);
    RadioMauszeiger2->setAutoExclusive(false);
    RadioMauszeiger1->setChecked(options.MauszeigerMode == 1);
    RadioMauszeiger2->setChecked(options.MauszeigerMode == 2);
    RadioMauszeiger1->setAutoExclusive(true);
    RadioMauszeiger2->setAutoExclusive(true);
    AutoOpenCheck->setChecked(options.AutoOpen);
    AutoCloseCheck->setChecked(options.AutoClose);
    ScreenUnderPointerCheck->setChecked(options.ScreenUnderPointer);
}

PointerAndStartOptions TEinstellungenForm::ChosenOptions() const {
    return {RadioMauszeiger2->isChecked() ? 2 : 1, AutoOpenCheck->isChecked(),
            AutoCloseCheck->isChecked(), ScreenUnderPointerCheck->isChecked()};
}

void TEinstellungenForm::ApplyTexts(Language language) {
    const EinstellungenTexts& t = TextsIn(language);
    setWindowTitle(Text(t.Caption));
    groupBox1_->setTitle(Text(t.GroupBox1));
    RadioMauszeiger1->setText(Text(t.RadioMauszeiger1));
    RadioMauszeiger2->setText(Text(t.RadioMauszeiger2));
    groupBox2_->setTitle(Text(t.GroupBox2));
    AutoOpenCheck->setText(Text(t.AutoOpenCheck));
    AutoCloseCheck->setText(Text(t.AutoCloseCheck));
    ScreenUnderPointerCheck->setText(Text(t.ScreenUnderPointerCheck));
    AbbrBtn->setText(Text(t.AbbrBtn));
}

void TEinstellungenForm::FormActivate() {
    if (CurrentOptions) ShowOptions(CurrentOptions());
}

bool TEinstellungenForm::event(QEvent* e) {
    // Every activation refills, so a change not confirmed with OK is gone when the
    // user comes back from another window. Show counts too: without a window
    // manager a dialog may be shown without ever being activated.
    // A late activation of a dialog that has already closed must not undo the
    // choice that OK is about to store.
    if ((e->type() == QEvent::WindowActivate && isVisible()) || e->type() == QEvent::Show)
        FormActivate();
    return QDialog::event(e);
}

} // namespace markora
