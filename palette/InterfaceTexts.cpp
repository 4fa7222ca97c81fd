#include "palette/InterfaceTexts.h"

#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "dialogs/DruckForm.h"
#include "palette/ToolForm.h"
#include "platform/SaveDialog.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace markora {

namespace {

// One text of a form: the control's object name (empty for the form's own
// caption) and the English text.
struct ControlText {
    const char* Control;
    const char* English;
};

const ControlText kMenuCaptions[] = {
    {"Strichdicke1", "Size of pencil"},
    {"Farbe1", "Color"},
    {"MarkCol1", "Transparent red"},
    {"MarkCol2", "Transparent yellow"},
    {"MarkCol3", "Transparent green"},
    {"MarkCol5", "Transparent blue"},
    {"DeckCol1", "Covering red"},
    {"DeckCol2", "Covering yellow"},
    {"DeckCol3", "Covering green"},
    {"DeckCol5", "Covering blue"},
    {"Stift1", "Pencil"},
    {"Radiergummi1", "Eraser"},
    {"Linie1", "Line"},
    {"Pfeil1", "Arrow"},
    {"DoppelPfeil1", "Double arrow"},
    {"Rechteck1", "Rectangle"},
    {"Ellipse1", "Ellipse"},
    {"Text1", "Text"},
    {"Haekchen1", "Check mark"},
    {"Kreuz1", "Cross"},
    {"Rckgngig1", "Undo"},
    {"Alleslschen1", "Clear"},
    {"Drucken1", "Print..."},
    {"Speichern1", "Save..."},
    {"IndieZwischenablage1", "Copy to clipboard"},
    {"Info1", "Info / Settings / Help"},
};

const ControlText kButtonHints[] = {
    {"Dicke1Btn", "Size of pencil no. 1"},
    {"Dicke2Btn", "Size of pencil no. 2"},
    {"Dicke3Btn", "Size of pencil no. 3"},
    {"Dicke4Btn", "Size of pencil no. 4"},
    {"MarkCol1Btn", "Transparent red"},
    {"MarkCol2Btn", "Transparent yellow"},
    {"MarkCol3Btn", "Transparent green"},
    {"MarkCol5Btn", "Transparent blue"},
    {"DeckCol1Btn", "Covering red"},
    {"DeckCol2Btn", "Covering yellow"},
    {"DeckCol3Btn", "Covering green"},
    {"DeckCol5Btn", "Covering blue"},
    {"StiftBtn", "Pencil"},
    {"SchwammBtn", "Eraser"},
    {"LinieBtn", "Line"},
    {"PfeilBtn", "Arrow"},
    {"RechteckBtn", "Rectangle"},
    {"DoppelpfeilBtn", "Double arrow"},
    {"EllipseBtn", "Ellipse"},
    {"TextBtn", "Text"},
    {"HaekchenBtn", "Check mark"},
    {"KreuzBtn", "Cross"},
    {"RueckgaengigBtn", "Undo"},
    {"ClearBtn", "Clear"},
    {"DruckBtn", "Print"},
    {"SaveBtn", "Save"},
    {"ClipBtn", "Copy to clipboard"},
    {"InfoBtn", "Info / Settings / Help"},
};

} // namespace

void ApplyInterfaceTexts(TToolForm& tool, const InterfaceTextForms& forms) {
    StartTexts& start = StartDoneTexts();
    start.Captions[0] = QStringLiteral("Start");
    start.Captions[1] = QStringLiteral("Done");
    start.Hints[0] = QStringLiteral("Freeze screen\r\nand open toolbar");
    start.Hints[1] = QStringLiteral("Close toolbar and\r\nshow original screen");

    for (const auto& t : kMenuCaptions) {
        const QString text = QString::fromUtf8(t.English);
        if (QAction* a = tool.MenuItem(t.Control))
            a->setText(text);
        else if (auto* sub = tool.PopupMenu1()->findChild<QMenu*>(QLatin1String(t.Control)))
            sub->setTitle(text); // the width and colour submenus
    }
    for (const auto& t : kButtonHints)
        if (QToolButton* b = tool.Button(t.Control)) b->setToolTip(QString::fromUtf8(t.English));

    if (forms.InfoBox) forms.InfoBox->ApplyTexts(Language::English);
    if (forms.EinstellungenForm) forms.EinstellungenForm->ApplyTexts(Language::English);
    if (forms.DruckForm) forms.DruckForm->ApplyTexts(Language::English);
    tool.SaveBMP().SetTitle(QStringLiteral("Save screen"));

    tool.UpdateStartDoneButton();
}

} // namespace markora
