#include "dialogs/InfoBox.h"

#include "controls/Buttons2.h"
#include "controls/FormKit.h"
#include "controls/ShadLab.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QWindow>

namespace markora {

namespace {

// Both language tables fill this struct by field name, in the order declared here, as C++
// requires. A field left out of a table would be a null pointer, so a new text needs an entry in
// both.
struct InfoBoxTexts {
    const char* HilfeBtn;
    const char* EinstellBtn;
    const char* OkBtn;
    const char* Memo1; // the maker's notice
    const char* Memo2; // the terms of use
    const char* LabSurftipp;
    const char* LabOnlinerechner;
};

// The notice and the terms of use are plain statements of what the program is
// and does.
constexpr InfoBoxTexts kGerman{
    .HilfeBtn = "Hilfe",
    .EinstellBtn = "Einstellungen...",
    .OkBtn = "Schließen",
    .Memo1 = "Markora - Werkzeug zum Markieren auf dem Bildschirm\n"
             "Copyright (c) 2007 Velmonta. Alle Rechte vorbehalten.\n"
             "\n"
             "Herausgeber: Velmonta.\n"
             "Kontakt und Neuigkeiten: über die Internetseite unten.",
    .Memo2 = "Nutzungsbedingungen\n"
             "\n"
             "Markora darf privat und beruflich kostenlos benutzt werden. Sie dürfen das "
             "Programm unverändert und vollständig kostenlos weitergeben.\n"
             "\n"
             "Markora wird so, wie es ist, ohne jede Gewährleistung überlassen. Soweit das "
             "Gesetz es zulässt, haftet der Herausgeber nicht für Schäden oder Verluste durch "
             "die Benutzung.\n"
             "\n"
             "Markora speichert auf diesem Rechner nur seine eigenen Einstellungen und sendet "
             "nichts über das Netz. Eine Internetseite öffnet es nur, wenn Sie auf einen Link "
             "oder auf \"Hilfe\" klicken.\n"
             "\n"
             "Ein Bild des Bildschirms kann persönliche oder vertrauliche Angaben enthalten. "
             "Was Sie speichern, drucken oder weitergeben, verantworten Sie selbst.",
    .LabSurftipp = "Surftipp:",
    .LabOnlinerechner = "Prozente, Rabatte und Mehrwertsteuer online berechnen",
};

constexpr InfoBoxTexts kEnglish{
    .HilfeBtn = "Help",
    .EinstellBtn = "Settings...",
    .OkBtn = "Close",
    .Memo1 = "Markora - screen annotation tool\n"
             "Copyright (c) 2007 Velmonta. All rights reserved.\n"
             "\n"
             "Published by Velmonta.\n"
             "Contact and news: through the web site below.",
    .Memo2 = "Terms of use\n"
             "\n"
             "Markora may be used free of charge, at home and at work. You may pass the "
             "program on, unchanged and complete, free of charge.\n"
             "\n"
             "Markora is provided as it is, without any warranty. As far as the law allows, "
             "the publisher is not liable for damage or loss caused by its use.\n"
             "\n"
             "Markora keeps nothing on this computer but its own settings and sends nothing "
             "over the network. It opens a web page only when you click a link or \"Help\".\n"
             "\n"
             "A picture of the screen can hold personal or confidential information. You "
             "are responsible for what you save, print or pass on.",
    .LabSurftipp = "Web tip:",
    .LabOnlinerechner = "Percentages, discounts and VAT worked out online",
};

// The caption goes in last because the label takes its size from it; hence only a position is
// passed. A label that needs a fixed, wrapping area must switch auto size off afterwards and then
// be resized.
TShadowLabel* MakeLabel(QWidget* owner, const char* name, const QString& caption, int left,
                        int top) {
    auto* l = new TShadowLabel(owner);
    l->setObjectName(QLatin1String(name));
    l->SetShadow(0);
    l->SetTransparent(true);
    l->move(left, top);
    l->SetCaption(caption);
    return l;
}

// Read-only still lets the user select and copy text with the mouse; a memo that should not allow
// this must remove it itself.
QPlainTextEdit* MakeMemo(QWidget* owner, const char* name, const char* text, QRect where) {
    auto* m = new QPlainTextEdit(Text(text), owner);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(where);
    m->setReadOnly(true);
    return m;
}

// The buttons stand in one column at the right, narrower than other dialogs'.
TBitBtn2* MakeButton(QWidget* form, const char* name, const QString& caption, int top) {
    // 312 + 89 = 401, which is also the right edge of the upper panel (8 + 393).
    return MakeDialogButton(form, name, caption, 312, top, 89);
}

// Gives only the look of a link. The label reacts to clicks only once the caller has installed the
// box as its event filter and eventFilter knows the label.
void MakeLink(TShadowLabel* label) {
    label->SetFontColor(RGB(0, 0, 255));
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
}

// The program's icon when the application has none of its own: a screen with a
// marker stroke across it.
QPixmap ProgramPicture(QSize size) {
    const QIcon icon = QApplication::windowIcon();
    // The icon may deliver a smaller picture than asked for, but not an enlarged one.
    if (!icon.isNull()) return icon.pixmap(size);
    QPixmap pm(size);
    // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For 48 x 48 the screen is 40 x 30 and runs from (4, 6) to (44, 36). Its stand goes from (24,
    // 36) down to a foot at height 44, from x = 12 to 36. The margins are fixed pixels, so the
    // height must be well above 18 for a screen to remain.
    const QRectF screen(4, 6, size.width() - 8, size.height() - 18);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 225, 250));
    p.drawRoundedRect(screen, 3, 3);
    p.drawLine(QPointF(size.width() / 2.0, screen.bottom()),
               QPointF(size.width() / 2.0, size.height() - 4));
    p.drawLine(QPointF(size.width() / 4.0, size.height() - 4),
               QPointF(size.width() * 3 / 4.0, size.height() - 4));
    QPainterPath stroke;
    stroke.moveTo(screen.left() + 6, screen.bottom() - 8);
    stroke.cubicTo(screen.left() + 16, screen.top() + 4, screen.center().x(), screen.bottom(),
                   screen.right() - 6, screen.top() + 8);
    // The screen's brush is still set and would fill the area under the open curve. The pen is
    // partly transparent, so the screen shows through the stroke.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 0, 0, 170), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stroke);
    return pm;
}

} // namespace

TInfoBox::TInfoBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("InfoBox"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(412, 547);
    new ScreenCentring(this, ScreenCentring::When::EveryShowing);
    // The window text keeps the desktop's colour.
    ApplyFormLook(*this, {.Face = FormFace::MsSansSerif, .BlackText = false});
    // The running opener belongs to this box: destroying the box ends it too, without reporting a
    // failure.
    OpenUrl = [this](const QUrl& address, std::function<void()> failed) {
        OpenWithDesktop(address, this, std::move(failed));
    };
    ShowError = [this](const QString& text) {
        ShowErrorMessage(this, QStringLiteral("Fehler"), text);
    };

    BuildPanel1();
    BuildPanel3();
    // The buttons keep their place: the box has a fixed size.
    EinstellBtn = MakeButton(this, "EinstellBtn", Text(kGerman.EinstellBtn), 446);
    connect(EinstellBtn, &TBitBtn2::OnClick, this, [this] { EinstellBtnClick(); });
    HilfeBtn = MakeButton(this, "HilfeBtn", Text(kGerman.HilfeBtn), 478);
    connect(HilfeBtn, &TBitBtn2::OnClick, this, [this] { HilfeBtnClick(); });
    OkBtn = MakeButton(this, "OkBtn", Text(kGerman.OkBtn), 510);
    OkBtn->SetCancel(true);
    OkBtn->SetModalResult(mrOk);
    // Comes last because it writes into the image, title and version labels that BuildPanel1
    // creates.
    FormCreate();
}

// Positions count from the direct parent. The version and the notice stand at 8 inside a panel
// that starts at 64, which puts them at 72, in line with the title and the other labels here.
void TInfoBox::BuildPanel1() {
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(8, 8, 393, 423);
    panel1->setFrameShape(QFrame::Box);

    Image1 = new QLabel(panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(20, 16, 61, 58);
    // The label reaches from x = 20 to 81 and so under the title at 72. Top left alignment keeps
    // the 48 pixel picture between 20 and 68, clear of it.
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    TitelLabel = MakeLabel(panel1, "TitelLabel", QString(), 72, 16);
    QFont title = FormFont(16); // 12 points
    title.setBold(true);
    TitelLabel->setFont(title);

    // The design disables this panel so that the version and the notice read as
    // plain text that takes no focus; Qt would grey a disabled panel's text, so it
    // stays enabled and lets the mouse through instead.
    auto* panel2 = new QFrame(panel1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(64, 36, 313, 133);
    // This covers the panel's children as well, but the focus policy does not, so the memo gets
    // its own below.
    panel2->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel2->setFocusPolicy(Qt::NoFocus);
    VersionLabel = MakeLabel(panel2, "VersionLabel", QString(), 8, 4);
    Memo1 = MakeMemo(panel2, "Memo1", kGerman.Memo1, QRect(8, 24, 297, 105));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // Must follow setReadOnly, which sets the interaction flags itself and would bring mouse
    // selection back.
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    // With no scroll bar and no mouse input, a notice that needs more than the memo's 105 pixels
    // of height is cut off in either language.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints its own background, so both it and the memo must stop filling for the
    // panel to show through.
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setAutoFillBackground(false);

    MakeLabel(panel1, "Label2", QStringLiteral("Internet:"), 72, 172);
    Label1 = MakeLabel(panel1, "Label1", AddressCaption(InfoWebAddresses().Product), 120, 172);
    MakeLink(Label1);
    Label1->installEventFilter(this);

    Memo2 = MakeMemo(panel1, "Memo2", kGerman.Memo2, QRect(72, 200, 297, 185));
    // A permanent scroll bar keeps the line width the same however long the terms are.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* thanks = MakeLabel(panel1, "LabUebersetzDanke", QStringLiteral(" "), 72, 392);
    thanks->SetAutoSize(false);
    thanks->SetWordWrap(true);
    thanks->resize(297, 33);
}

void TInfoBox::BuildPanel3() {
    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setGeometry(8, 446, 297, 89);
    panel3->setFrameShape(QFrame::Box);
    // A child widget does not paint its palette's window colour unless this is on; without it the
    // yellow would not show.
    panel3->setAutoFillBackground(true);
    QPalette yellow = panel3->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    panel3->setPalette(yellow);

    LabSurftipp = MakeLabel(panel3, "LabSurftipp", Text(kGerman.LabSurftipp), 10, 8);
    QFont bold = LabSurftipp->font();
    bold.setBold(true);
    LabSurftipp->setFont(bold);
    LabOnlinerechner =
        MakeLabel(panel3, "LabOnlinerechner", Text(kGerman.LabOnlinerechner), 10, 28);
    // The fixed area ends at x = 225, before the percent sign at 232, and at y = 58, above the
    // link at 64. Longer texts have to wrap within it.
    LabOnlinerechner->SetAutoSize(false);
    LabOnlinerechner->SetWordWrap(true);
    LabOnlinerechner->resize(215, 30);

    auto* percent = MakeLabel(panel3, "LabProzent", QStringLiteral("%"), 232, 6);
    QFont big = FormFont(64);
    big.setBold(true);
    percent->setFont(big);
    percent->SetFontColor(RGB(255, 128, 0));
    percent->SetShadow(2);
    percent->SetCaption(percent->Caption()); // fit the label to the larger font

    Label3 = MakeLabel(panel3, "Label3", AddressCaption(InfoWebAddresses().Service), 10, 64);
    MakeLink(Label3);
    Label3->installEventFilter(this);
}

void TInfoBox::FormCreate() {
    Image1->setPixmap(ProgramPicture(QSize(48, 48)));
    // Read once, while the box is built, so the application's name must be set before that.
    TitelLabel->SetCaption(QGuiApplication::applicationDisplayName());
    VersionLabel->SetCaption(QStringLiteral("Version ") + VersionText());
}

// May run again at any time. Setting a memo's text also takes it back to its beginning.
void TInfoBox::ApplyTexts(Language language) {
    const InfoBoxTexts& t = TextsIn(language, kGerman, kEnglish);
    HilfeBtn->setText(Text(t.HilfeBtn));
    EinstellBtn->setText(Text(t.EinstellBtn));
    OkBtn->setText(Text(t.OkBtn));
    Memo1->setPlainText(Text(t.Memo1));
    Memo2->setPlainText(Text(t.Memo2));
    // Shadow labels fit their size to the caption they are given.
    LabSurftipp->SetCaption(Text(t.LabSurftipp));
    LabOnlinerechner->SetCaption(Text(t.LabOnlinerechner));
}

void TInfoBox::HilfeBtnClick() {
    // The folder is looked up at each click and the document is the same in both languages. For a
    // program in /opt/m/bin/ with no Hilfe folder beside it but an installed one, the file is
    // /opt/m/share/markora/Hilfe/hilfe-en.html.
    OpenDocument(HelpDocumentUrl(HelpFolder(), QLatin1String(kHelpDocument)), OpenUrl, ShowError);
}

void TInfoBox::EinstellBtnClick() {
    if (!SettingsDialog) return;
    // The info box stays on top; the settings dialog must come up above it.
    SettingsDialog->winId();
    if (QWindow* w = SettingsDialog->windowHandle(); w && windowHandle())
        w->setTransientParent(windowHandle());
    // Blocks in its own event loop until the dialog closes. The result is ignored because the
    // dialog's done() has already stored the choice on OK.
    SettingsDialog->exec();
}

void TInfoBox::Label1Click() {
    OpenDocument(InfoWebAddresses().Product, OpenUrl, ShowError);
}

void TInfoBox::Label3Click() {
    OpenDocument(InfoWebAddresses().Service, OpenUrl, ShowError);
}

bool TInfoBox::eventFilter(QObject* watched, QEvent* e) {
    // The type is tested first because the cast is valid only for a mouse event. The event is then
    // passed on to the base class, not swallowed, so the label still receives it.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == Label1) Label1Click();
        if (watched == Label3) Label3Click();
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace markora
