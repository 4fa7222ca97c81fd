#include "controls/Buttons2.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <optional>

using markora::PointerAndStartOptions;
using markora::TEinstellungenForm;
using markora::TInfoBox;

Q_DECLARE_METATYPE(PointerAndStartOptions)

namespace {

// The info box runs the settings dialog; what OK hands on is recorded.
struct Session {
    TEinstellungenForm dialog;
    TInfoBox info;
    PointerAndStartOptions current;
    std::optional<PointerAndStartOptions> stored;
    Session() {
        dialog.CurrentOptions = [this] { return current; };
        info.SettingsDialog = &dialog;
        info.StoreOptions = [this](const PointerAndStartOptions& o) { stored = o; };
    }
    // Runs EinstellBtnClick; `inside` acts on the open dialog and must close it.
    template <typename F> void RunSettings(F inside) {
        QTimer::singleShot(0, &dialog, [this, inside] {
            QVERIFY(dialog.isVisible());
            inside();
        });
        info.EinstellBtnClick();
    }
};

} // namespace

class EinstellungenTest : public QObject {
    Q_OBJECT
  private slots:
    void showsAndStoresThroughTheMapping_data() {
        QTest::addColumn<PointerAndStartOptions>("current");
        QTest::addColumn<bool>("defaultChecked");
        QTest::addColumn<bool>("noneChecked");
        QTest::addColumn<PointerAndStartOptions>("afterOk");
        QTest::newRow("normalPointer") << PointerAndStartOptions{1, false, false} << true << false
                                       << PointerAndStartOptions{1, false, false};
        QTest::newRow("hiddenPointerAndBothOptions")
            << PointerAndStartOptions{2, true, true} << false << true
            << PointerAndStartOptions{2, true, true};
        // Neither radio button is checked, so OK stores the normal pointer.
        QTest::newRow("unknownModeFiveBecomesOne")
            << PointerAndStartOptions{5, true, false} << false << false
            << PointerAndStartOptions{1, true, false};
        QTest::newRow("zeroBecomesOne") << PointerAndStartOptions{0, false, true} << false << false
                                        << PointerAndStartOptions{1, false, true};
        QTest::newRow("screenUnderPointer")
            << PointerAndStartOptions{1, false, false, true} << true << false
            << PointerAndStartOptions{1, false, false, true};
    }
    void showsAndStoresThroughTheMapping() {
        QFETCH(PointerAndStartOptions, current);
        QFETCH(bool, defaultChecked);
        QFETCH(bool, noneChecked);
        QFETCH(PointerAndStartOptions, afterOk);
        Session s;
        s.current = current;
        s.RunSettings([&] {
            QCOMPARE(s.dialog.RadioMauszeiger1->isChecked(), defaultChecked);
            QCOMPARE(s.dialog.RadioMauszeiger2->isChecked(), noneChecked);
            QCOMPARE(s.dialog.AutoOpenCheck->isChecked(), current.AutoOpen);
            QCOMPARE(s.dialog.AutoCloseCheck->isChecked(), current.AutoClose);
            QCOMPARE(s.dialog.ScreenUnderPointerCheck->isChecked(), current.ScreenUnderPointer);
            s.dialog.OkBtn->click();
        });
        QVERIFY(s.stored.has_value());
        QCOMPARE(*s.stored, afterOk);
    }

    void okStoresWhatTheUserChose() {
        Session s;
        s.RunSettings([&] {
            s.dialog.RadioMauszeiger2->click();
            s.dialog.AutoCloseCheck->click();
            s.dialog.ScreenUnderPointerCheck->click();
            s.dialog.OkBtn->click();
        });
        QVERIFY(s.stored.has_value());
        QCOMPARE(*s.stored, (PointerAndStartOptions{2, false, true, true}));
    }

    void cancelEscapeAndCloseStoreNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancelButton") << 0;
        QTest::newRow("escapeKey") << 1;
        QTest::newRow("closeBox") << 2;
    }
    void cancelEscapeAndCloseStoreNothing() {
        QFETCH(int, how);
        Session s;
        s.current = {1, false, false};
        s.RunSettings([&] {
            s.dialog.RadioMauszeiger2->click();
            s.dialog.AutoOpenCheck->click();
            s.dialog.ScreenUnderPointerCheck->click();
            if (how == 0) s.dialog.AbbrBtn->click();
            if (how == 1) QTest::keyClick(&s.dialog, Qt::Key_Escape);
            if (how == 2) s.dialog.close();
        });
        QVERIFY(!s.stored.has_value());
        QVERIFY(!s.dialog.isVisible());
        // The next opening shows the settings in force, not the abandoned choice.
        s.RunSettings([&] {
            QVERIFY(s.dialog.RadioMauszeiger1->isChecked());
            QVERIFY(!s.dialog.AutoOpenCheck->isChecked());
            QVERIFY(!s.dialog.ScreenUnderPointerCheck->isChecked());
            s.dialog.AbbrBtn->click();
        });
    }

    void comingBackFromAnotherWindowRefills() {
        TEinstellungenForm dialog;
        PointerAndStartOptions current{2, true, false};
        dialog.CurrentOptions = [&] { return current; };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.RadioMauszeiger1->click();
        dialog.AutoOpenCheck->click();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&dialog, &activate);
        QVERIFY(dialog.RadioMauszeiger2->isChecked());
        QVERIFY(dialog.AutoOpenCheck->isChecked());
    }

    void formStartsGermanWithItsLayout() {
        TEinstellungenForm dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        // One row taller for the third start option: the controls above it stay,
        // the buttons keep their distance to the lower right corner.
        QCOMPARE(dialog.size(), QSize(457, 269));
        QCOMPARE(dialog.RadioMauszeiger1->geometry(), QRect(24, 26, 113, 17));
        QCOMPARE(dialog.AutoOpenCheck->geometry(), QRect(24, 28, 385, 17));
        QCOMPARE(dialog.AutoCloseCheck->geometry(), QRect(24, 52, 385, 17));
        QCOMPARE(dialog.ScreenUnderPointerCheck->geometry(), QRect(24, 76, 385, 17));
        QCOMPARE(dialog.ScreenUnderPointerCheck->parentWidget(),
                 dialog.AutoCloseCheck->parentWidget());
        QCOMPARE(dialog.AutoCloseCheck->parentWidget()->geometry(), QRect(16, 92, 425, 109));
        QCOMPARE(dialog.OkBtn->geometry(), QRect(240, 229, 97, 25));
        QCOMPARE(dialog.AbbrBtn->geometry(), QRect(344, 229, 97, 25));
        QCOMPARE(dialog.ScreenUnderPointerCheck->text(),
                 QStringLiteral("Den Bildschirm unter dem Mauszeiger einfrieren"));
        // Tab order: the new box right after the other two, before the buttons.
        QList<QWidget*> chain;
        for (QWidget* w = dialog.RadioMauszeiger1; chain.size() < 7; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) chain << w;
        QCOMPARE(chain,
                 (QList<QWidget*>{dialog.RadioMauszeiger1, dialog.RadioMauszeiger2,
                                  dialog.AutoOpenCheck, dialog.AutoCloseCheck,
                                  dialog.ScreenUnderPointerCheck, dialog.OkBtn, dialog.AbbrBtn}));
        QVERIFY(dialog.OkBtn->Default());
        QVERIFY(dialog.AbbrBtn->Cancel());
        QCOMPARE(dialog.AutoCloseCheck->text(),
                 QStringLiteral(" Mit Klick auf 'Fertig' [F9] gesamtes Programm beenden "));
    }

    // The buttons' captions are black whatever colour the desktop gives text.
    void buttonCaptionsAreBlackUnderAnyTheme() {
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
        QCOMPARE(buttons.size(), 5); // OK, Cancel; Help, Settings..., Close
        for (markora::TBitBtn2* b : buttons) {
            const QImage face = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0, greenish = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x) {
                    const QColor c = face.pixelColor(x, y);
                    dark += c.red() < 60 && c.green() < 60 && c.blue() < 60;
                    greenish += c.green() - c.red() > 50 && c.green() - c.blue() > 50;
                }
            QVERIFY2(dark > 10, qPrintable(b->objectName()));
            QVERIFY2(greenish == 0,
                     qPrintable(b->objectName() + QStringLiteral(" has a green caption")));
        }
    }
};

QTEST_MAIN(EinstellungenTest)
#include "EinstellungenTest.moc"
