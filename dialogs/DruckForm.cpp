#include "dialogs/DruckForm.h"

#include "controls/Buttons2.h"
#include "controls/FormKit.h"
#include "controls/NumEd.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>

namespace markora {

namespace {

// One set of texts per language. The tables below name their members, and C++ wants those in the
// order declared here.
struct DruckTexts {
    const char* Caption;
    const char* PosGroupBox;
    const char* DruckBtn;
    const char* AbbrBtn;
    const char* DrEinrBtn;
    const char* DruckerGroupBox;
    const char* LiRandLab;
    const char* ObRandLab;
    const char* BreiteLab;
    const char* HoeheLab;
    const char* SeitRatio;
};

// The letters behind "&" differ within a table (here L, O, B, H and S), so that each Alt key
// reaches one control. Keep that when changing a text.
constexpr DruckTexts kGerman{
    .Caption = "Bildschirminhalt drucken",
    .PosGroupBox = " Position und Größe ",
    .DruckBtn = "Drucken",
    .AbbrBtn = "Abbrechen",
    .DrEinrBtn = "Einrichten...",
    .DruckerGroupBox = " Drucker ",
    .LiRandLab = "&Linker Rand:",
    .ObRandLab = "&Oberer Rand:",
    .BreiteLab = "&Breite:",
    .HoeheLab = "&Höhe:",
    .SeitRatio = "Korrektes &Seitenverhältnis",
};

constexpr DruckTexts kEnglish{
    .Caption = "Print screen",
    .PosGroupBox = " Position and size ",
    .DruckBtn = "Print",
    .AbbrBtn = "Cancel",
    .DrEinrBtn = "Settings...",
    .DruckerGroupBox = " Printer ",
    .LiRandLab = "&Left:",
    .ObRandLab = "&Top:",
    .BreiteLab = "&Width", // no colon, unlike the margins
    .HoeheLab = "&Height",
    .SeitRatio = "Width-to-height &ratio",
};

// With a buddy, the "&" letter of the text moves the focus to that field. The parent owns the
// label, so callers may ignore the result.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    if (buddy) label->setBuddy(buddy);
    return label;
}

TNumEditQ* AddNumEdit(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* edit = new TNumEditQ(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, 57, 20);
    edit->SetNkst(1);
    edit->setText(text);
    return edit;
}

} // namespace

// job_ is built from the members, because the parameters are already empty by then. Members are
// initialised in the order of their declaration, so printer_ and wait_ must stay declared before
// job_; otherwise null pointers would be dereferenced here.
TDruckForm::TDruckForm(std::unique_ptr<IPrinter> printer, std::unique_ptr<IMessageWindow> wait,
                       std::unique_ptr<IMessages> messages, PictureSource picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      printer_(std::move(printer)), wait_(std::move(wait)), messages_(std::move(messages)),
      picture_(std::move(picture)), job_(*printer_, *wait_) {
    FormCreate();
}

TDruckForm::~TDruckForm() = default;

// Creates the controls with the German texts, which ApplyTexts can replace later. The signals are
// connected last, so setting the first values runs none of the handlers.
void TDruckForm::FormCreate() {
    setObjectName(QStringLiteral("DruckForm"));
    setWindowTitle(Text(kGerman.Caption));
    // The controls sit at fixed pixel positions without a layout, so a resized window would not
    // rearrange them.
    setFixedSize(457, 239);
    setProperty("HelpContext", 100);
    new ScreenCentring(this, ScreenCentring::When::EveryShowing);
    ApplyFormLook(*this);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(0, 0, 457, 193);

    auto* pos = posGroupBox_ = new QGroupBox(Text(kGerman.PosGroupBox), panel1);
    pos->setObjectName(QStringLiteral("PosGroupBox"));
    pos->setGeometry(16, 12, 425, 97);

    // The fields come before their labels because each label takes its field as buddy.
    liRandEdit_ = AddNumEdit(pos, "LiRandEdit", QStringLiteral("2,5"), 112, 22);
    obRandEdit_ = AddNumEdit(pos, "ObRandEdit", QStringLiteral("1,8"), 112, 46);
    breiteEdit_ = AddNumEdit(pos, "BreiteEdit", QStringLiteral("16,0"), 312, 22);
    hoeheEdit_ = AddNumEdit(pos, "HoeheEdit", QStringLiteral("17,0"), 312, 46);
    liRandLab_ = AddLabel(pos, "LiRandLab", Text(kGerman.LiRandLab), 24, 24, liRandEdit_);
    obRandLab_ = AddLabel(pos, "ObRandLab", Text(kGerman.ObRandLab), 24, 48, obRandEdit_);
    breiteLab_ = AddLabel(pos, "BreiteLab", Text(kGerman.BreiteLab), 248, 24, breiteEdit_);
    hoeheLab_ = AddLabel(pos, "HoeheLab", Text(kGerman.HoeheLab), 248, 48, hoeheEdit_);
    AddLabel(pos, "Label4", QStringLiteral("cm"), 176, 24);
    AddLabel(pos, "Label8", QStringLiteral("cm"), 176, 48);
    AddLabel(pos, "Label6", QStringLiteral("cm"), 376, 24);
    AddLabel(pos, "Label10", QStringLiteral("cm"), 376, 48);

    seitRatio_ = new QCheckBox(Text(kGerman.SeitRatio), pos);
    seitRatio_->setObjectName(QStringLiteral("SeitRatio"));
    seitRatio_->setGeometry(24, 72, 185, 17);
    seitRatio_->setChecked(true);

    auto* drucker = druckerGroupBox_ = new QGroupBox(Text(kGerman.DruckerGroupBox), panel1);
    drucker->setObjectName(QStringLiteral("DruckerGroupBox"));
    drucker->setGeometry(16, 124, 425, 53);
    druckerInfo_ = new QLabel(QStringLiteral("-"), drucker);
    druckerInfo_->setObjectName(QStringLiteral("DruckerInfo"));
    druckerInfo_->setGeometry(10, 16, 399, 29);
    druckerInfo_->setAlignment(Qt::AlignCenter);
    // Keeps a device name that contains markup characters from being read as rich text.
    druckerInfo_->setTextFormat(Qt::PlainText);

    // The buttons belong to the dialog itself, below Panel1, which ends at y = 193.
    druckBtn_ = MakeDialogButton(this, "DruckBtn", Text(kGerman.DruckBtn), 136, 200);
    druckBtn_->SetDefault(true);
    druckBtn_->SetModalResult(mrOk);
    abbrBtn_ = MakeDialogButton(this, "AbbrBtn", Text(kGerman.AbbrBtn), 240, 200);
    abbrBtn_->SetCancel(true);
    abbrBtn_->SetModalResult(mrCancel);
    drEinrBtn_ = MakeDialogButton(this, "DrEinrBtn", Text(kGerman.DrEinrBtn), 344, 200);

    // Each call places its second control behind its first, so the pairs form a chain and must run
    // from front to back.
    setTabOrder(liRandEdit_, obRandEdit_);
    setTabOrder(obRandEdit_, breiteEdit_);
    setTabOrder(breiteEdit_, hoeheEdit_);
    setTabOrder(hoeheEdit_, seitRatio_);
    setTabOrder(seitRatio_, druckBtn_);
    setTabOrder(druckBtn_, abbrBtn_);
    setTabOrder(abbrBtn_, drEinrBtn_);

    // toggled, not clicked: the settings store sets the box from code, and a
    // change made there must fit the height like a click does.
    connect(seitRatio_, &QCheckBox::toggled, this, [this] { SeitRatioClick(); });
    connect(breiteEdit_, &QLineEdit::textChanged, this, [this] { BreiteEditChange(); });
    connect(hoeheEdit_, &QLineEdit::textChanged, this, [this] { HoeheEditChange(); });
    connect(drEinrBtn_, &TBitBtn2::OnClick, this, [this] { DrEinrBtnClick(); });
    connect(druckBtn_, &TBitBtn2::OnClick, this, [this] { DruckBtnClick(); });
}

// Replaces captions only: typed values, the lock box and the ratio stay as they are, so it can be
// called at any time after construction.
void TDruckForm::ApplyTexts(Language language) {
    const DruckTexts& t = TextsIn(language, kGerman, kEnglish);
    setWindowTitle(Text(t.Caption));
    posGroupBox_->setTitle(Text(t.PosGroupBox));
    druckBtn_->setText(Text(t.DruckBtn));
    abbrBtn_->setText(Text(t.AbbrBtn));
    drEinrBtn_->setText(Text(t.DrEinrBtn));
    druckerGroupBox_->setTitle(Text(t.DruckerGroupBox));
    liRandLab_->setText(Text(t.LiRandLab));
    obRandLab_->setText(Text(t.ObRandLab));
    breiteLab_->setText(Text(t.BreiteLab));
    hoeheLab_->setText(Text(t.HoeheLab));
    seitRatio_->setText(Text(t.SeitRatio));
}

void TDruckForm::showEvent(QShowEvent* event) {
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; a show made by the program is not spontaneous.
    QDialog::showEvent(event);
    // Every opening, not every activation: coming back from another program must
    // neither move the focus nor refit the height the user just typed.
    if (!event->spontaneous()) FormActivate();
}

// The ratio must be set before SeitRatioClick, which would otherwise fit the height to the
// previous picture. Only the size of this picture is used; DruckBtnClick fetches its own. Without
// a picture source the null image gives 0 x 0.
void TDruckForm::FormActivate() {
    const QImage picture = picture_ ? picture_() : QImage();
    pictureRatio_ = PictureRatioOf(picture.width(), picture.height());
    ShowPrinterInfo();
    SeitRatioClick();
    druckBtn_->setFocus(Qt::OtherFocusReason);
}

void TDruckForm::ShowPrinterInfo() {
    const PrinterIdentity p = printer_->Current();
    druckerInfo_->setText(
        QString::fromStdString(PrinterLine(p.DeviceName.toStdString(), p.Port.toStdString())));
}

void TDruckForm::SeitRatioClick() {
    // Before the first freeze there is no ratio (0 / 0): the height stays as it is.
    if (!seitRatio_->isChecked()) return;
    // The width leads here whichever field has the focus. An empty result leaves the height
    // untouched.
    if (const auto h = HeightForWidth(breiteEdit_->Value(), pictureRatio_))
        hoeheEdit_->SetValue(*h);
}

// Writing the other field raises its change event too; the focus test keeps the
// two handlers from feeding each other.
void TDruckForm::BreiteEditChange() {
    // A width set from code while the field lacks the focus also stops here, and the height then
    // follows at the next SeitRatioClick.
    if (!seitRatio_->isChecked() || !breiteEdit_->hasFocus()) return;
    if (const auto h = HeightForWidth(breiteEdit_->Value(), pictureRatio_))
        hoeheEdit_->SetValue(*h);
}

// The reverse direction: a typed height sets the width. The next opening starts from that width
// again and recalculates the height, so the typed height may not return digit for digit if the
// values were rounded.
void TDruckForm::HoeheEditChange() {
    if (!seitRatio_->isChecked() || !hoeheEdit_->hasFocus()) return;
    if (const auto w = WidthForHeight(hoeheEdit_->Value(), pictureRatio_))
        breiteEdit_->SetValue(*w);
}

void TDruckForm::DrEinrBtnClick() {
    try {
        printer_->Setup(this);
    } catch (const std::exception& e) {
        // No setup to show: the printing system did not answer, or a job runs.
        messages_->ShowApplicationError(WithFullStop(e.what()));
        if (!job_.Running()) druckerInfo_->setText(QString::fromStdString(PrinterLine({}, {})));
        return;
    }
    // Also after cancel: the line then names the printer that stays in force.
    ShowPrinterInfo();
}

// In the order left margin, top margin, width, height, all in centimetres.
PrintFieldsCm TDruckForm::Fields() const {
    return {liRandEdit_->Value(), obRandEdit_->Value(), breiteEdit_->Value(), hoeheEdit_->Value()};
}

void TDruckForm::DruckBtnClick() {
    if (job_.Running()) {
        // A second Print while the wait window runs messages: the first job goes
        // on, and the dialog stays open until it has ended.
        setResult(mrNone);
        messages_->ShowApplicationError(WithFullStop(kPrintingBusyError));
        return;
    }
    try {
        // The fields go in as a function, so their values are read when the job calls it, whereas
        // the picture is fetched right here, before the job starts.
        job_.Run([this] { return Fields(); }, picture_ ? picture_() : QImage());
    } catch (const NothingToPrint& e) {
        // Handlers are tried in order, so this special case stands before the general one. Its
        // text is shown unchanged in an error box, while the others pass through WithFullStop.
        messages_->ShowErrorBox(e.what());
    } catch (const std::exception& e) {
        messages_->ShowApplicationError(WithFullStop(e.what()));
    }
    // The dialog closes after the job, failed or not, once the error was shown.
    setResult(mrOk);
}

} // namespace markora
