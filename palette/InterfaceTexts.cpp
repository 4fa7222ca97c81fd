/*
 * Puts the English texts into the tool window and up to three dialogs. Each dialog has a table
 * that pairs object names with texts; ApplyFormTexts walks it, looks up each control inside that
 * dialog and hands it to SetText, which picks the setter by the control's class. The object names
 * are the only link to the dialogs, so a control renamed there without its row here keeps its old
 * text, with no error. The tool window sets its own texts through ApplyTexts.
 */
#include "palette/InterfaceTexts.h"

#include "controls/ShadLab.h"
#include "palette/ToolForm.h"
#include "platform/SaveDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace markora {

namespace {

// One text of a form: the control's object name (empty for the form's own
// caption) and the English text.
struct ControlText {
    const char* Control;
    const char* English;
};

// The maker's notice and terms of use: plain statements of what the program is
// and does.
const char* const kNoticeEnglish = "Markora - screen annotation tool\n"
                                   "Copyright (c) 2007 Velmonta. All rights reserved.\n"
                                   "\n"
                                   "Published by Velmonta.\n"
                                   "Contact and news: through the web site below.";

// The compiler joins these adjacent literals, so a piece that breaks off in mid-sentence needs its
// trailing space; only \n starts a new line in the box.
const char* const kTermsEnglish =
    "Terms of use\n"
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
    "are responsible for what you save, print or pass on.";

// No row has an empty name, so the box's window title stays as it is.
const ControlText kInfoBoxTexts[] = {
    {"HilfeBtn", "Help"},
    {"EinstellBtn", "Settings..."},
    {"OkBtn", "Close"},
    {"Memo1", kNoticeEnglish},
    {"Memo2", kTermsEnglish},
    {"LabSurftipp", "Web tip:"},
    {"LabOnlinerechner", "Percentages, discounts and VAT worked out online"},
};

const ControlText kEinstellungenTexts[] = {
    {"", "Settings"},
    {"GroupBox1", " cursor style on screen "},
    {"RadioMauszeiger1", " default "},
    {"RadioMauszeiger2", " none "},
    {"GroupBox2", " options to start and quit "},
    {"AutoOpenCheck", " freeze screen and open toolbar automatically "},
    {"AutoCloseCheck", " click on 'Done' [F9] will close the program "},
    {"ScreenUnderPointerCheck", " freeze the screen under the pointer "},
    {"AbbrBtn", "Cancel"},
};

// An & marks the next letter as the Alt shortcut; a QLabel honours it only when it has a buddy.
const ControlText kDruckTexts[] = {
    {"", "Print screen"},         {"PosGroupBox", " Position and size "},
    {"DruckBtn", "Print"},        {"AbbrBtn", "Cancel"},
    {"DrEinrBtn", "Settings..."}, {"DruckerGroupBox", " Printer "},
    {"LiRandLab", "&Left:"},      {"ObRandLab", "&Top:"},
    {"BreiteLab", "&Width"}, // no colon, unlike the margins
    {"HoeheLab", "&Height"},      {"SeitRatio", "Width-to-height &ratio"},
};

// Writes a caption whatever kind of control carries it.
void SetText(QObject* o, const QString& text) {
    // The first class that matches wins, since qobject_cast gives null for a class the object does
    // not have; an object of no listed class keeps its text.
    if (auto* l = qobject_cast<TShadowLabel*>(o)) {
        l->SetCaption(text); // an auto-sized label follows its caption
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
        m->setPlainText(text);
    } else if (auto* m = qobject_cast<QTextEdit*>(o)) {
        // Plain text keeps the line breaks of the literals and reads no character as markup.
        m->setPlainText(text);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(o)) {
        menu->setTitle(text);
    }
}

void ApplyFormTexts(QWidget* form, const ControlText* begin, const ControlText* end) {
    // A dialog that does not exist arrives as null and is passed over.
    if (!form) return;
    for (const ControlText* t = begin; t != end; ++t) {
        const QString text = QString::fromUtf8(t->English);
        if (*t->Control == '\0') {
            form->setWindowTitle(text);
            continue;
        }
        // The search covers nested children, but only those of this form, so AbbrBtn can stand in
        // two tables. A name that is not found is skipped.
        if (QObject* o = form->findChild<QObject*>(QLatin1String(t->Control))) SetText(o, text);
    }
}

} // namespace

void ApplyInterfaceTexts(TToolForm& tool, const InterfaceTextForms& forms) {
    tool.ApplyTexts(TToolForm::Language::English);

    ApplyFormTexts(forms.InfoBox, std::begin(kInfoBoxTexts), std::end(kInfoBoxTexts));
    ApplyFormTexts(forms.EinstellungenForm, std::begin(kEinstellungenTexts),
                   std::end(kEinstellungenTexts));
    ApplyFormTexts(forms.DruckForm, std::begin(kDruckTexts), std::end(kDruckTexts));
    tool.SaveBMP().SetTitle(QStringLiteral("Save screen"));

    tool.UpdateStartDoneButton();
}

} // namespace markora
