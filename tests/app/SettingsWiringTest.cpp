#include "app/Program.h"
#include "controls/Buttons2.h"
#include "controls/NumEd.h"
#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "palette/ToolForm.h"
#include "platform/ScreenCapture.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsVars.h"
#include "support/ToolRows.h"
#include "support/ToolWindowFakes.h"
#include "surface/ScreenForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace markora;

// The settings hooked into the program's forms: the first activation reads and
// applies them, the close writes them, in a configuration folder of the test's own.
class SettingsWiringTest : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    QString ini;
    std::unique_ptr<Forms> forms;
    QStringList errors;

    TToolForm& Tool() { return *forms->ToolForm; }
    void Start() {
        Settings() = SettingsVariables{};
        ToolWindowServices services;
        services.Messages = std::make_unique<test::RecordedMessages>(errors);
        forms = CreateForms(std::move(services));
        Tool().show();
        Tool().FormActivate();
    }
    bool Checked(const char* button) { return Tool().Button(button)->isChecked(); }
    QStringList CheckedButtons() {
        QStringList names;
        for (auto* b : Tool().findChildren<QToolButton*>())
            if (b->isChecked()) names << b->objectName();
        names.sort();
        return names;
    }
    void WriteIni(const QByteArray& text) {
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Opens the settings dialog as the info box has it, picks the pointer and
    // ticks one option, and confirms with OK.
    void ChooseInDialog(bool hidePointer, bool SettingsVariables::*option) {
        forms->Info();
        TEinstellungenForm& dialog = *forms->EinstellungenForm;
        dialog.open(); // modal, as the info box runs it, without waiting
        (hidePointer ? dialog.RadioMauszeiger2 : dialog.RadioMauszeiger1)->click();
        dialog.OptionCheck(option)->click();
        dialog.OkBtn->click();
    }
    // Whether the settings dialog, when it comes up, shows the option ticked.
    bool ShownInDialog(bool SettingsVariables::*option) {
        forms->Info();
        TEinstellungenForm& dialog = *forms->EinstellungenForm;
        dialog.open(); // modal, as the info box runs it, without waiting
        const bool ticked = dialog.OptionCheck(option)->isChecked();
        dialog.AbbrBtn->click();
        return ticked;
    }
    QString IniText() {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

  private slots:
    void initTestCase() {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QApplication::setApplicationName(QStringLiteral("Markora"));
        ini = config.filePath(QStringLiteral("Velmonta/Markora.ini"));
    }
    void cleanup() {
        forms.reset();
        errors.clear();
        QDir(config.filePath(QStringLiteral("Velmonta"))).removeRecursively();
    }

    void firstStartSelectsWidthThreeTransparentRedAndPencil() {
        Start();
        QCOMPARE(CheckedButtons(),
                 (QStringList{QStringLiteral("Dicke3Btn"), QStringLiteral("MarkCol1Btn"),
                              QStringLiteral("StiftBtn")}));
        QCOMPARE(Tool().State().PenWidth, 13);
        QCOMPARE(Tool().StartFertigBtn()->text(), QStringLiteral("Start"));
        // the key exists from the first activation on, without values until the close
        QVERIFY(QFile::exists(ini));
        QVERIFY(IniText().isEmpty());
        Tool().close();
        const QString text = IniText();
        for (const auto& row : kStoredValues)
            QVERIFY2(text.contains(u'\n' + QLatin1String(row.Name) + u'='), row.Name);
        for (const char* value :
             {"MauszeigerMode=1", "AutoOpen=0", "AutoClose=0", "StiftdickeMode=3", "FarbMode=1",
              "WerkzeugMode=1", "Drucken-SeitRatio=1", "ScreenUnderPointer=0"})
            QVERIFY2(text.contains(QLatin1String(value)), value);
        QVERIFY(errors.isEmpty());
    }

    // Codes outside the tables press nothing and go back to the file unchanged.
    void unlistedCodesSelectNothingAndAreWrittenBack() {
        const QString unlisted = QStringLiteral("StiftdickeMode=%1\nFarbMode=%2\nWerkzeugMode=%3\n")
                                     .arg(test::UnusedWidthStep())
                                     .arg(test::UnusedColourCode())
                                     .arg(test::UnusedToolCode());
        WriteIni("[General]\n" + unlisted.toLatin1());
        Start();
        QVERIFY(CheckedButtons().isEmpty());
        QCOMPARE(Tool().State().ToolCode, ToolCodes::None);
        Tool().close();
        const QString text = IniText();
        for (const QString& line : unlisted.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(text.contains(line), qPrintable(line));
    }

    void storedChoicesAreAppliedThroughTheHandlers() {
        WriteIni("[General]\nStiftdickeMode=1\nFarbMode=13\nWerkzeugMode=6\nMauszeigerMode=2\n");
        Start();
        QCOMPARE(CheckedButtons(),
                 (QStringList{QStringLiteral("DeckCol3Btn"), QStringLiteral("Dicke1Btn"),
                              QStringLiteral("DoppelpfeilBtn")}));
        QCOMPARE(Tool().State().PenWidth, 3);
        QCOMPARE(forms->ScreenForm->Img1()->cursor().shape(), Qt::BlankCursor);
    }

    void settingsOkChangesThePointerAtOnce() {
        Start();
        QCOMPARE(forms->ScreenForm->Img1()->cursor().shape(), Qt::ArrowCursor);
        ChooseInDialog(true, &SettingsVariables::AutoOpen);
        QCOMPARE(forms->ScreenForm->Img1()->cursor().shape(), Qt::BlankCursor);
        QVERIFY(Settings().AutoOpen);
        QVERIFY2(!Tool().Timer1()->isActive(), "AutoOpen waits for the next start");
    }

    void screenUnderPointerGoesFromTheDialogToTheFileAndBack() {
        Start();
        QVERIFY(!ShownInDialog(&SettingsVariables::ScreenUnderPointer));
        ChooseInDialog(false, &SettingsVariables::ScreenUnderPointer);
        QVERIFY(Settings().ScreenUnderPointer);
        Tool().close();
        QVERIFY(IniText().contains(QLatin1String("ScreenUnderPointer=1")));
        forms.reset();
        Start();
        QVERIFY(ShownInDialog(&SettingsVariables::ScreenUnderPointer));
    }

    // The info box and its settings dialog are made at their first use, after the
    // first activation put the English texts on: they must come up in English,
    // connected to the settings, however late they are made.
    void infoBoxMadeLaterHasTheTextsAndTheWiring() {
        Start();
        QVERIFY(!forms->InfoBox);
        TInfoBox& info = forms->Info();
        QCOMPARE(&forms->Info(), &info); // made once
        QCOMPARE(info.HilfeBtn->text(), QStringLiteral("Help"));
        QCOMPARE(info.OkBtn->text(), QStringLiteral("Close"));
        QCOMPARE(forms->EinstellungenForm->windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(info.SettingsDialog, forms->EinstellungenForm.get());
        ChooseInDialog(true, &SettingsVariables::ScreenUnderPointer);
        QVERIFY(Settings().ScreenUnderPointer);
        QVERIFY(ShownInDialog(&SettingsVariables::ScreenUnderPointer));
        QCOMPARE(forms->ScreenForm->Img1()->cursor().shape(), Qt::BlankCursor);
    }

    // The print dialog too is made at its first use, after the first activation
    // read the file: the stored fields must reach it then, with the English
    // texts, and a close before it was ever made must write them back as they were.
    void printDialogMadeLaterHasTheStoredFields() {
        Start();
        TDruckForm& first = forms->Druck();
        first.SeitRatio()->setChecked(false); // the height must not follow the width
        first.LiRandEdit()->SetValue(3.5);
        first.ObRandEdit()->SetValue(4.5);
        first.BreiteEdit()->SetValue(10.0);
        first.HoeheEdit()->SetValue(20.0);
        Tool().close();
        const QString written = IniText();
        QVERIFY(written.contains(QLatin1String("Drucken-SeitRatio=0")));

        forms.reset();
        Start();
        QVERIFY(!forms->DruckForm);
        Tool().close();
        QCOMPARE(IniText(), written);

        forms.reset();
        Start();
        TDruckForm& later = forms->Druck();
        QCOMPARE(&forms->Druck(), &later); // made once
        QCOMPARE(later.windowTitle(), QStringLiteral("Print screen"));
        QVERIFY(!later.SeitRatio()->isChecked());
        QCOMPARE(double(later.LiRandEdit()->Value()), 3.5);
        QCOMPARE(double(later.ObRandEdit()->Value()), 4.5);
        QCOMPARE(double(later.BreiteEdit()->Value()), 10.0);
        QCOMPARE(double(later.HoeheEdit()->Value()), 20.0);
    }

    // A stored place on the primary screen stays where it was, also on the part
    // of a primary right of another screen that lies past the primary's width
    // (test_settings_wiring_primary_right runs this with the primary at 1280,0).
    void storedPlaceOnThePrimaryScreenIsKept() {
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        const QPoint stored(g.x() + g.width() - 200, g.y() + g.height() / 2);
        WriteIni(QStringLiteral("[General]\nWinPos-Left=%1\nWinPos-Top=%2\n")
                     .arg(stored.x())
                     .arg(stored.y())
                     .toUtf8());
        Start();
        QCOMPARE(Tool().pos(), stored);
    }

    void unwritableSettingsAreReportedOnceAndTheCloseGoesOn() {
        QVERIFY(QDir().mkpath(ini)); // a folder where the file belongs
        Start();
        Tool().close();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("error|"))); // the "Fehler" box
        QVERIFY(errors[0].contains(ini));
        QVERIFY(!Tool().isVisible());
    }
};

QTEST_MAIN(SettingsWiringTest)
#include "SettingsWiringTest.moc"
