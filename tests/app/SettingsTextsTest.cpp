/*
 * Checks which interface texts the forms show once English has been applied, and that each dialog
 * can go back to German. One tool window and three dialogs are built in German, switched together
 * by ApplyInterfaceTexts and then shared by the tests that look up single controls. The
 * language-switch test builds dialogs of its own instead, because it needs a German starting
 * point. Controls are found by object name, so the strings in the tables must match the names the
 * forms give their controls.
 */
#include "app/InterfaceTexts.h"
#include "controls/ShadLab.h"
#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "palette/ToolForm.h"
#include "platform/SaveDialog.h"
#include "support/PrintDialogFakes.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace markora;

namespace {

std::unique_ptr<TDruckForm> PrintDialog() {
    return std::make_unique<TDruckForm>(std::make_unique<NoPrinter>(), std::make_unique<NoWait>(),
                                        std::make_unique<NoMessages>(), [] { return QImage(); });
}

// Reads whichever property holds the visible text of this kind of widget. Other objects, such as
// layouts or line edits, give the marker "<no text>", which differs from an empty string so that a
// label that is really blank still counts as text. FormTexts leaves objects out by this exact
// marker, so both places must change together.
QString TextOf(QObject* o) {
    if (auto* w = qobject_cast<QDialog*>(o)) return w->windowTitle();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    // QAbstractButton covers push buttons, check boxes and radio buttons in one case.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(o)) return m->toPlainText();
    return QStringLiteral("<no text>");
}

// Every text of a form, each under its control's name; the caption under "".
QMap<QString, QString> FormTexts(QWidget& form) {
    // A null QString compares equal to "" as a map key, so the caption is found under the "" that
    // the expected lists use. It also sorts before all the control names.
    QMap<QString, QString> texts{{QString(), form.windowTitle()}};
    // findChildren descends through all levels, so controls inside group boxes are included.
    for (QObject* o : form.findChildren<QObject*>()) {
        const QString text = TextOf(o);
        // Unnamed children are left out: their empty name would overwrite the caption's entry.
        if (!o->objectName().isEmpty() && text != QLatin1String("<no text>"))
            texts.insert(o->objectName(), text);
    }
    return texts;
}

// The two-line hints are compared exactly, so their line break has to be this pair and not a lone
// "\n".
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Qt Test runs the slots in the order of their declaration on one object, so the forms below live
// through all tests. A test that changes them must leave them as the next one expects.
class SettingsTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TToolForm> tool;
    std::unique_ptr<TInfoBox> info;
    std::unique_ptr<TEinstellungenForm> settings;
    std::unique_ptr<TDruckForm> print;
    // The German memo texts, taken before the switch, for infoBoxMattersAreEnglish to compare
    // with.
    QString memo1German, memo2German;

    // The control a row names: "menu:", "hint:", "info:", "settings:", "print:"
    // and an object name; an empty name is the form's caption.
    QString Actual(const QString& where) {
        // "menu:Farbe1" splits into the kind "menu" and the name "Farbe1"; "print:" gives "print"
        // and an empty name.
        const QString kind = where.section(QLatin1Char(':'), 0, 0);
        // Kept in a local variable because the lookups below take a plain char pointer into these
        // bytes.
        const QByteArray name = where.section(QLatin1Char(':'), 1).toLatin1();
        // An entry that opens a submenu may be a QMenu with a title of its own, so a name that
        // MenuItem doesn't know is looked for among the menus too.
        if (kind == QLatin1String("menu")) {
            if (QAction* a = tool->MenuItem(name.constData())) return a->text();
            if (auto* m = tool->PopupMenu1()->findChild<QMenu*>(QLatin1String(name)))
                return m->title();
            // A wrong name then shows up as a failed comparison with a readable value instead of a
            // null pointer access.
            return QStringLiteral("<missing>");
        }
        if (kind == QLatin1String("hint")) {
            QToolButton* b = tool->Button(name.constData());
            return b ? b->toolTip() : QStringLiteral("<missing>");
        }
        // For "tool" and "save" the part after the colon is ignored.
        if (kind == QLatin1String("tool")) return tool->windowTitle();
        if (kind == QLatin1String("save")) return tool->SaveBMP().Title();
        // A kind not handled so far falls through to the print dialog, so a misspelt prefix in a
        // row is looked up there. The casts give the branches the common type that the conditional
        // operator needs.
        QWidget* form = kind == QLatin1String("info")       ? static_cast<QWidget*>(info.get())
                        : kind == QLatin1String("settings") ? static_cast<QWidget*>(settings.get())
                                                            : print.get();
        if (name.isEmpty()) return form->windowTitle();
        QObject* o = form->findChild<QObject*>(QLatin1String(name));
        return o ? TextOf(o) : QStringLiteral("<missing>");
    }

  private slots:
    // Qt Test calls this once before the other tests, and a failed check here keeps them from
    // running.
    void initTestCase() {
        tool = std::make_unique<TToolForm>(ToolWindowServices{});
        info = std::make_unique<TInfoBox>();
        settings = std::make_unique<TEinstellungenForm>();
        print = PrintDialog();
        memo1German = info->Memo1->toPlainText();
        memo2German = info->Memo2->toPlainText();
        // Proves that the window starts in German; otherwise the English comparisons could pass
        // without any switch having happened.
        QCOMPARE(tool->StartFertigBtn()->toolTip(),
                 QStringLiteral("Bildschirm einfrieren und") + kCrLf +
                     QStringLiteral("Zeichenfunktion aktivieren"));
        // From here on the shared forms are English. The memos had to be read before this call.
        ApplyInterfaceTexts(*tool, {info.get(), settings.get(), print.get()});
    }

    // Every text of the English tables, and the texts that keep their form value.
    void textsAfterTheFirstActivation_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        // Texts are compared character by character, including the "&" that marks a shortcut
        // letter and the blanks around group titles and options.
        const char* rows[][2] = {
            {"menu:Strichdicke1", "Size of pencil"},
            {"menu:Farbe1", "Color"},
            {"menu:MarkCol1", "Transparent red"},
            {"menu:MarkCol2", "Transparent yellow"},
            {"menu:MarkCol3", "Transparent green"},
            {"menu:MarkCol5", "Transparent blue"},
            {"menu:DeckCol1", "Covering red"},
            {"menu:DeckCol2", "Covering yellow"},
            {"menu:DeckCol3", "Covering green"},
            {"menu:DeckCol5", "Covering blue"},
            {"menu:Stift1", "Pencil"},
            {"menu:Radiergummi1", "Eraser"},
            {"menu:Linie1", "Line"},
            {"menu:Pfeil1", "Arrow"},
            {"menu:DoppelPfeil1", "Double arrow"},
            {"menu:Rechteck1", "Rectangle"},
            {"menu:Ellipse1", "Ellipse"},
            {"menu:Text1", "Text"},
            {"menu:Haekchen1", "Check mark"},
            {"menu:Kreuz1", "Cross"},
            {"menu:Rckgngig1", "Undo"},
            {"menu:Alleslschen1", "Clear"},
            {"menu:Drucken1", "Print..."},
            {"menu:Speichern1", "Save..."},
            {"menu:IndieZwischenablage1", "Copy to clipboard"},
            {"menu:Info1", "Info / Settings / Help"},
            {"hint:Dicke1Btn", "Size of pencil no. 1"},
            {"hint:Dicke2Btn", "Size of pencil no. 2"},
            {"hint:Dicke3Btn", "Size of pencil no. 3"},
            {"hint:Dicke4Btn", "Size of pencil no. 4"},
            {"hint:MarkCol1Btn", "Transparent red"},
            {"hint:MarkCol2Btn", "Transparent yellow"},
            {"hint:MarkCol3Btn", "Transparent green"},
            {"hint:MarkCol5Btn", "Transparent blue"},
            {"hint:DeckCol1Btn", "Covering red"},
            {"hint:DeckCol2Btn", "Covering yellow"},
            {"hint:DeckCol3Btn", "Covering green"},
            {"hint:DeckCol5Btn", "Covering blue"},
            {"hint:StiftBtn", "Pencil"},
            {"hint:SchwammBtn", "Eraser"},
            {"hint:LinieBtn", "Line"},
            {"hint:PfeilBtn", "Arrow"},
            {"hint:RechteckBtn", "Rectangle"},
            {"hint:DoppelpfeilBtn", "Double arrow"},
            {"hint:EllipseBtn", "Ellipse"},
            {"hint:TextBtn", "Text"},
            {"hint:HaekchenBtn", "Check mark"},
            {"hint:KreuzBtn", "Cross"},
            {"hint:RueckgaengigBtn", "Undo"},
            {"hint:ClearBtn", "Clear"},
            {"hint:DruckBtn", "Print"},
            {"hint:SaveBtn", "Save"},
            {"hint:ClipBtn", "Copy to clipboard"},
            {"hint:InfoBtn", "Info / Settings / Help"},
            {"save:", "Save screen"},
            {"info:HilfeBtn", "Help"},
            {"info:EinstellBtn", "Settings..."},
            {"info:OkBtn", "Close"},
            {"settings:", "Settings"},
            {"settings:GroupBox1", " cursor style on screen "},
            {"settings:RadioMauszeiger1", " default "},
            {"settings:RadioMauszeiger2", " none "},
            {"settings:GroupBox2", " options to start and quit "},
            {"settings:AutoOpenCheck", " freeze screen and open toolbar automatically "},
            {"settings:AutoCloseCheck", " click on 'Done' [F9] will close the program "},
            {"settings:ScreenUnderPointerCheck", " freeze the screen under the pointer "},
            {"settings:AbbrBtn", "Cancel"},
            {"print:", "Print screen"},
            {"print:PosGroupBox", " Position and size "},
            {"print:DruckBtn", "Print"},
            {"print:AbbrBtn", "Cancel"},
            {"print:DrEinrBtn", "Settings..."},
            {"print:DruckerGroupBox", " Printer "},
            {"print:LiRandLab", "&Left:"},
            {"print:ObRandLab", "&Top:"},
            {"print:BreiteLab", "&Width"},
            {"print:HoeheLab", "&Height"},
            {"print:SeitRatio", "Width-to-height &ratio"},
            // Language-neutral or kept German: untouched.
            {"tool:", "Markora"},
            {"menu:Dicke1", "&1"},
            {"menu:Dicke4", "&4"},
            {"info:", "Info"},
            {"info:Label2", "Internet:"},
            {"settings:OkBtn", "OK"},
            {"print:Label4", "cm"},
            {"print:Label10", "cm"},
            {"print:DruckerInfo", "-"}, // the printer's line, written when the dialog opens
        };
        // The control's address doubles as the row name, so a failure report says which control is
        // wrong.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
    }
    void textsAfterTheFirstActivation() {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QCOMPARE(Actual(where), expected);
    }

    // The button and the menu entry must change together. The window begins collapsed, is expanded
    // to reach "Done" and is collapsed again at the end.
    void startDoneFollowsTheFreezeState() {
        QCOMPARE(tool->StartFertigBtn()->text(), QStringLiteral("Start"));
        QCOMPARE(tool->StartFertigBtn()->toolTip(),
                 QStringLiteral("Freeze screen") + kCrLf + QStringLiteral("and open toolbar"));
        QCOMPARE(tool->MenuItem("StartFertig1")->text(), QStringLiteral("Start"));
        tool->ExpandToolWindow();
        QCOMPARE(tool->StartFertigBtn()->text(), QStringLiteral("Done"));
        QCOMPARE(tool->StartFertigBtn()->toolTip(), QStringLiteral("Close toolbar and") + kCrLf +
                                                        QStringLiteral("show original screen"));
        QCOMPARE(tool->MenuItem("StartFertig1")->text(), QStringLiteral("Done"));
        tool->CollapseToolWindow();
        QCOMPARE(tool->MenuItem("StartFertig1")->text(), QStringLiteral("Start"));
    }

    // Each dialog on its own: the English texts reach exactly the controls of the
    // tables, and the German ones put back what the dialog was built with.
    void eachDialogSwitchesBetweenItsLanguages_data() {
        // The names stand in ascending order with the caption "" first, because the test collects
        // them by walking a sorted map and compares the lists in order.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("changed");
        // There is no "" here: the info box's caption reads the same in both languages.
        QTest::newRow("info") << "info"
                              << QStringList{"EinstellBtn", "HilfeBtn", "LabOnlinerechner",
                                             "LabSurftipp", "Memo1",    "Memo2",
                                             "OkBtn"};
        QTest::newRow("settings") << "settings" << QStringList{"",
                                                               "AbbrBtn",
                                                               "AutoCloseCheck",
                                                               "AutoOpenCheck",
                                                               "GroupBox1",
                                                               "GroupBox2",
                                                               "RadioMauszeiger1",
                                                               "RadioMauszeiger2",
                                                               "ScreenUnderPointerCheck"};
        QTest::newRow("print") << "print"
                               << QStringList{
                                      "",          "AbbrBtn",         "BreiteLab", "DrEinrBtn",
                                      "DruckBtn",  "DruckerGroupBox", "HoeheLab",  "LiRandLab",
                                      "ObRandLab", "PosGroupBox",     "SeitRatio"};
    }
    void eachDialogSwitchesBetweenItsLanguages() {
        QFETCH(QString, form);
        QFETCH(QStringList, changed);
        // Fresh dialogs, since the shared ones are already English and could not supply the German
        // texts.
        TInfoBox infoBox;
        TEinstellungenForm settingsForm;
        const std::unique_ptr<TDruckForm> printForm = PrintDialog();
        QWidget* dialog = printForm.get();
        // The forms' ApplyTexts methods are reached through one callable, so the steps below are
        // the same for all three. The lambdas hold references, which is fine because the dialogs
        // are declared earlier and outlive it.
        std::function<void(Language)> apply = [&](Language l) { printForm->ApplyTexts(l); };
        if (form == QLatin1String("info")) {
            dialog = &infoBox;
            apply = [&](Language l) { infoBox.ApplyTexts(l); };
        } else if (form == QLatin1String("settings")) {
            dialog = &settingsForm;
            apply = [&](Language l) { settingsForm.ApplyTexts(l); };
        }
        const QMap<QString, QString> german = FormTexts(*dialog);
        apply(Language::English);
        const QMap<QString, QString> english = FormTexts(*dialog);
        // With equal keys, a difference found below is a changed text. A missing key would read as
        // an empty string there and look like a change.
        QCOMPARE(english.keys(), german.keys());
        QStringList actual;
        for (auto it = german.cbegin(); it != german.cend(); ++it)
            if (english.value(it.key()) != it.value()) actual << it.key();
        QCOMPARE(actual, changed);
        // The whole map is compared, so a text that should never have changed is checked as well.
        apply(Language::German);
        QCOMPARE(FormTexts(*dialog), german);
    }

    // Their wording is ours; what matters is that the English replaced the German.
    void infoBoxMattersAreEnglish() {
        for (QObject* o :
             {static_cast<QObject*>(info->Memo1), static_cast<QObject*>(info->Memo2)}) {
            const QString text = TextOf(o);
            QVERIFY(!text.trimmed().isEmpty());
            // Each memo is held against both German texts, so German text landing in the wrong
            // memo fails too.
            QVERIFY(text != memo1German && text != memo2German);
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[äöüß]"))),
                     qPrintable(text));
        }
        // These German words must be gone from the labels; the exact English wording is left open.
        QVERIFY(!info->LabSurftipp->text().contains(QStringLiteral("Surftipp")));
        QVERIFY(!info->LabOnlinerechner->text().contains(QStringLiteral("berechnen")));
    }
};

// Supplies main with the QApplication that the widgets need. The .moc file has to be included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsTextsTest)
#include "SettingsTextsTest.moc"
