#include "app/Startup.h"
#include "palette/ToolForm.h"
#include "platform/ScreenCapture.h"
#include "settings/SettingsVars.h"
#include "support/ToolWindowFakes.h"
#include "surface/ScreenForm.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace markora;

// Start or Done arriving from another process (--toggle) while the tool window
// is in each of the states where F9 would act, or would not.
class RemoteToggleTest : public QObject {
    Q_OBJECT

    QStringList messages;
    std::unique_ptr<TToolForm> tool;
    std::unique_ptr<TScreenForm> surface;

    void Make() {
        messages.clear();
        tool = std::make_unique<TToolForm>(test::ServicesWith(MakeQtScreenCapture(), messages));
        surface = std::make_unique<TScreenForm>(tool->State());
        tool->AttachSurface(surface.get());
    }
    FreezeStates State() const { return tool->State().FreezeState; }

  private slots:
    void init() {
        Settings() = SettingsVariables{};
        Make();
    }
    void cleanup() {
        surface.reset();
        tool.reset();
        if (!messages.isEmpty()) qWarning() << messages;
    }

    void togglesLikeF9() {
        tool->show();
        tool->FormActivate();
        ToggleFromOutside(*tool);
        QCOMPARE(State(), FreezeStates::Frozen);
        QVERIFY(surface->isVisible());
        ToggleFromOutside(*tool);
        QCOMPARE(State(), FreezeStates::Collapsed);
        QVERIFY(!surface->isVisible());
    }

    void waitsForTheFirstActivation() {
        // Before it the settings (AutoClose among them) are not read yet.
        QVERIFY(tool->FirstActivation());
        ToggleFromOutside(*tool);
        QTest::qWait(150);
        QCOMPARE(State(), FreezeStates::Collapsed);
        tool->show();
        tool->FormActivate();
        QTRY_COMPARE(State(), FreezeStates::Frozen);
    }

    // A freeze the program is about to start by itself: AutoOpen's, or a
    // --toggle start's, which comes as soon as the settings are read. A toggle
    // handled before that moment means the user changed their mind.
    void cancelsAFreezeAboutToStartByItself_data() {
        QTest::addColumn<bool>("autoOpen");
        QTest::newRow("AutoOpen") << true;
        QTest::newRow("a --toggle start") << false;
    }

    void cancelsAFreezeAboutToStartByItself() {
        QFETCH(bool, autoOpen);
        if (autoOpen)
            Settings().AutoOpen = true;
        else
            tool->FreezeAtFirstActivation();
        tool->show();
        tool->FormActivate();
        QVERIFY(tool->Timer1()->isActive());
        ToggleFromOutside(*tool);
        QVERIFY(!tool->Timer1()->isActive());
        QTest::qWait(400);
        QCOMPARE(State(), FreezeStates::Collapsed);
    }

    void doesNothingWhileADialogIsOpenModally() {
        tool->show();
        tool->FormActivate();
        QDialog dialog(tool.get());
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        ToggleFromOutside(*tool);
        QCOMPARE(State(), FreezeStates::Collapsed);
        dialog.close();
        ToggleFromOutside(*tool);
        QCOMPARE(State(), FreezeStates::Frozen);
    }

    void aToggleStartFreezesOnceAndKeepsAutoOpen() {
        tool->FreezeAtFirstActivation();
        tool->show();
        tool->FormActivate();
        QTRY_COMPARE(State(), FreezeStates::Frozen);
        QVERIFY(!Settings().AutoOpen);
        tool->StartFertigBtnClick();
        tool->FormActivate();
        QTest::qWait(400);
        QCOMPARE(State(), FreezeStates::Collapsed);
    }
};

QTEST_MAIN(RemoteToggleTest)
#include "RemoteToggleTest.moc"
