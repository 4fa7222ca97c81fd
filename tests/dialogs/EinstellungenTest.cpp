/*
 * Runs the settings dialog over variables owned by the test and checks what its controls show,
 * what OK writes back and that every other way out writes nothing. A Session opens the dialog
 * through the info box, whose call blocks until the dialog closes, so the test's steps are queued
 * beforehand and run inside the dialog's event loop. The variables are then compared as a whole,
 * which also catches a change to a value the dialog has no control for. Further tests use the
 * dialog directly for refilling on activation, for its layout and for the colour of the captions.
 */
#include "controls/Buttons2.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using markora::SettingsVariables;
using markora::TEinstellungenForm;
using markora::TInfoBox;

// Lets the variables travel as a column of the test data, which is held in QVariants.
Q_DECLARE_METATYPE(SettingsVariables)

namespace {

// Values the dialog has no control for; it must leave them as they are.
constexpr SettingsVariables kOthers{.StiftdickeMode = 5, .FarbMode = 13, .WerkzeugMode = 6};

// The info box runs the settings dialog over variables of the test's own; what
// OK stores is counted.
struct Session {
    // Declared before `info`, which holds a plain pointer to it, so that the box is destroyed
    // first.
    TEinstellungenForm dialog;
    TInfoBox info;
    SettingsVariables vars = kOthers;
    int stored = 0;
    Session() {
        // The dialog reads and writes `vars` through this pointer; a test may assign new values to
        // `vars` but only between two runs.
        dialog.Options = &vars;
        dialog.OptionsStored = [this] {
            ++stored;
            // Runs after the choice is in the variables.
            QCOMPARE(vars.MauszeigerMode, Radio2()->isChecked() ? 2 : 1);
        };
        info.SettingsDialog = &dialog;
    }
    // Finds the check box by the variable it stands for, so the tests need no widget names and a
    // wrong pairing of box and variable shows up.
    QCheckBox* Box(bool SettingsVariables::*option) { return dialog.OptionCheck(option); }
    QRadioButton* Radio2() { return dialog.RadioMauszeiger2; }
    // Runs EinstellBtnClick; `inside` acts on the open dialog and must close it.
    template <typename F> void RunSettings(F inside) {
        // Must be queued before the click below, which does not return while the dialog is open.
        // The timer then fires in the dialog's own event loop, when it is already visible.
        QTimer::singleShot(0, &dialog, [this, inside] {
            QVERIFY(dialog.isVisible());
            inside();
        });
        // Returns only after `inside` has closed the dialog, so the caller can compare the
        // variables straight away.
        info.EinstellBtnClick();
    }
};

// Starts from kOthers, so comparing with the result also checks that the values without a control
// were left alone.
SettingsVariables With(int mode, bool autoOpen, bool autoClose, bool underPointer = false) {
    SettingsVariables v = kOthers;
    v.MauszeigerMode = mode;
    v.AutoOpen = autoOpen;
    v.AutoClose = autoClose;
    v.ScreenUnderPointer = underPointer;
    return v;
}

} // namespace

class EinstellungenTest : public QObject {
    Q_OBJECT
  private slots:
    // Mode 1 checks the first radio button and mode 2 the second. Another number, such as 5 or 0,
    // checks neither and comes back from OK as 1, while the options keep their values.
    void showsAndStoresThroughTheMapping_data() {
        QTest::addColumn<SettingsVariables>("current");
        QTest::addColumn<bool>("defaultChecked");
        QTest::addColumn<bool>("noneChecked");
        QTest::addColumn<SettingsVariables>("afterOk");
        QTest::newRow("normalPointer")
            << With(1, false, false) << true << false << With(1, false, false);
        QTest::newRow("hiddenPointerAndBothOptions")
            << With(2, true, true) << false << true << With(2, true, true);
        // Neither radio button is checked, so OK stores the normal pointer.
        QTest::newRow("unknownModeFiveBecomesOne")
            << With(5, true, false) << false << false << With(1, true, false);
        QTest::newRow("zeroBecomesOne")
            << With(0, false, true) << false << false << With(1, false, true);
        QTest::newRow("screenUnderPointer")
            << With(1, false, false, true) << true << false << With(1, false, false, true);
    }
    void showsAndStoresThroughTheMapping() {
        QFETCH(SettingsVariables, current);
        QFETCH(bool, defaultChecked);
        QFETCH(bool, noneChecked);
        QFETCH(SettingsVariables, afterOk);
        Session s;
        // Set before the run, because the dialog fills its controls from the variables when it
        // opens.
        s.vars = current;
        s.RunSettings([&] {
            QCOMPARE(s.dialog.RadioMauszeiger1->isChecked(), defaultChecked);
            QCOMPARE(s.dialog.RadioMauszeiger2->isChecked(), noneChecked);
            QCOMPARE(s.Box(&SettingsVariables::AutoOpen)->isChecked(), current.AutoOpen);
            QCOMPARE(s.Box(&SettingsVariables::AutoClose)->isChecked(), current.AutoClose);
            QCOMPARE(s.Box(&SettingsVariables::ScreenUnderPointer)->isChecked(),
                     current.ScreenUnderPointer);
            s.dialog.OkBtn->click();
        });
        // One OK must store once; a second call would make this 2.
        QCOMPARE(s.stored, 1);
        QVERIFY(s.vars == afterOk);
    }

    // The boxes start unchecked, so one click turns each on. AutoOpen is not clicked and has to
    // stay false in the stored result.
    void okStoresWhatTheUserChose() {
        Session s;
        s.RunSettings([&] {
            s.dialog.RadioMauszeiger2->click();
            s.Box(&SettingsVariables::AutoClose)->click();
            s.Box(&SettingsVariables::ScreenUnderPointer)->click();
            s.dialog.OkBtn->click();
        });
        QCOMPARE(s.stored, 1);
        QVERIFY(s.vars == With(2, false, true, true));
    }

    void cancelEscapeAndCloseStoreNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancelButton") << 0;
        QTest::newRow("escapeKey") << 1;
        QTest::newRow("closeBox") << 2;
    }
    // The choice is changed first in three controls, so that a dialog which wrote to the variables
    // on each click, and not on OK, would fail here.
    void cancelEscapeAndCloseStoreNothing() {
        QFETCH(int, how);
        Session s;
        s.vars = With(1, false, false);
        s.RunSettings([&] {
            s.dialog.RadioMauszeiger2->click();
            s.Box(&SettingsVariables::AutoOpen)->click();
            s.Box(&SettingsVariables::ScreenUnderPointer)->click();
            if (how == 0) s.dialog.AbbrBtn->click();
            if (how == 1) QTest::keyClick(&s.dialog, Qt::Key_Escape);
            if (how == 2) s.dialog.close();
        });
        QCOMPARE(s.stored, 0);
        QVERIFY(s.vars == With(1, false, false));
        QVERIFY(!s.dialog.isVisible());
        // The next opening shows the settings in force, not the abandoned choice.
        s.RunSettings([&] {
            QVERIFY(s.dialog.RadioMauszeiger1->isChecked());
            QVERIFY(!s.Box(&SettingsVariables::AutoOpen)->isChecked());
            QVERIFY(!s.Box(&SettingsVariables::ScreenUnderPointer)->isChecked());
            s.dialog.AbbrBtn->click();
        });
    }

    // An activation fills the controls from the variables again. The choice made since the opening
    // is dropped from the controls, and the variables themselves are not touched.
    void comingBackFromAnotherWindowRefills() {
        TEinstellungenForm dialog;
        SettingsVariables current = With(2, true, false);
        dialog.Options = &current;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCheckBox* autoOpen = dialog.OptionCheck(&SettingsVariables::AutoOpen);
        dialog.RadioMauszeiger1->click();
        autoOpen->click();
        // Sent by hand, so the test does not depend on a window manager to switch windows.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&dialog, &activate);
        QVERIFY(dialog.RadioMauszeiger2->isChecked());
        QVERIFY(autoOpen->isChecked());
        QVERIFY(current == With(2, true, false));
    }

    void formStartsGermanWithItsLayout() {
        TEinstellungenForm dialog;
        QCheckBox* autoOpen = dialog.OptionCheck(&SettingsVariables::AutoOpen);
        QCheckBox* autoClose = dialog.OptionCheck(&SettingsVariables::AutoClose);
        QCheckBox* underPointer = dialog.OptionCheck(&SettingsVariables::ScreenUnderPointer);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        // One row taller for the third start option: the controls above it stay,
        // the buttons keep their distance to the lower right corner.
        QCOMPARE(dialog.size(), QSize(457, 269));
        // A geometry counts from the corner of the parent widget, so 24,26 here and 24,28 for the
        // first check box do not overlap on the screen.
        QCOMPARE(dialog.RadioMauszeiger1->geometry(), QRect(24, 26, 113, 17));
        QCOMPARE(autoOpen->geometry(), QRect(24, 28, 385, 17));
        // The three options stand 24 pixels apart, at 28, 52 and 76. The last one ends at 76 + 17
        // = 93, inside the group's height of 109.
        QCOMPARE(autoClose->geometry(), QRect(24, 52, 385, 17));
        QCOMPARE(underPointer->geometry(), QRect(24, 76, 385, 17));
        QCOMPARE(underPointer->parentWidget(), autoClose->parentWidget());
        // The group ends at 16 + 425 = 441, in line with the Cancel button's right edge at 344 +
        // 97.
        QCOMPARE(autoClose->parentWidget()->geometry(), QRect(16, 92, 425, 109));
        QCOMPARE(dialog.OkBtn->geometry(), QRect(240, 229, 97, 25));
        QCOMPARE(dialog.AbbrBtn->geometry(), QRect(344, 229, 97, 25));
        QCOMPARE(underPointer->text(),
                 QStringLiteral("Den Bildschirm unter dem Mauszeiger einfrieren"));
        // Tab order: the new box right after the other two, before the buttons.
        QList<QWidget*> chain;
        // Follows the focus chain from the first radio button and skips widgets that Tab does not
        // stop at. The chain is a ring: with fewer than seven stops the walk would come round to
        // the first button again and the comparison would fail.
        for (QWidget* w = dialog.RadioMauszeiger1; chain.size() < 7; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) chain << w;
        QCOMPARE(chain, (QList<QWidget*>{dialog.RadioMauszeiger1, dialog.RadioMauszeiger2, autoOpen,
                                         autoClose, underPointer, dialog.OkBtn, dialog.AbbrBtn}));
        QVERIFY(dialog.OkBtn->Default());
        QVERIFY(dialog.AbbrBtn->Cancel());
        QCOMPARE(autoClose->text(),
                 QStringLiteral(" Mit Klick auf 'Fertig' [F9] gesamtes Programm beenden "));
    }

    // The buttons' captions are black whatever colour the desktop gives text.
    void buttonCaptionsAreBlackUnderAnyTheme() {
        // Green stands for a desktop theme with its own text colour; a caption that follows the
        // palette then shows up in the pixels.
        QPalette green = QApplication::palette();
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            green.setColor(role, QColor(0, 160, 0));
        TEinstellungenForm dialog;
        TInfoBox info;
        dialog.setPalette(green);
        info.setPalette(green);
        const QList<markora::TBitBtn2*> buttons =
            dialog.findChildren<markora::TBitBtn2*>() + info.findChildren<markora::TBitBtn2*>();
        // Guards the loop below, which would pass without checking anything if no buttons were
        // found.
        QCOMPARE(buttons.size(), 5); // OK, Cancel; Help, Settings..., Close
        for (markora::TBitBtn2* b : buttons) {
            // Draws the button into an image without needing the window on the screen; RGB32
            // leaves no transparency to blur the counts.
            const QImage face = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0, greenish = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x) {
                    const QColor c = face.pixelColor(x, y);
                    // A bool adds 0 or 1. Dark means all three channels below 60; greenish means
                    // green leads both others by more than 50. That also catches softened edges:
                    // halfway from 0,160,0 to a light 240,240,240 is 120,200,120, a lead of 80.
                    dark += c.red() < 60 && c.green() < 60 && c.blue() < 60;
                    greenish += c.green() - c.red() > 50 && c.green() - c.blue() > 50;
                }
            // Some dark pixels are required as well, because a face without a caption would have
            // no green ones either.
            QVERIFY2(dark > 10, qPrintable(b->objectName()));
            QVERIFY2(greenish == 0,
                     qPrintable(b->objectName() + QStringLiteral(" has a green caption")));
        }
    }
};

QTEST_MAIN(EinstellungenTest)
#include "EinstellungenTest.moc"
