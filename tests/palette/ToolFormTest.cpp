/*
 * Runs the tool window and its frozen-screen surface against fakes for capture, clipboard and
 * host, and checks the tool state, widgets, picture and settings after each action. Before each
 * test a fresh pair is built from default settings, shown and activated. Tests then act by button
 * clicks, menu triggers, direct handler calls or mouse events sent to the surface. One handler
 * serves both Start and Done, so its first call freezes and the next one ends the freeze. The
 * fakes are handed to the window but stay reachable through plain pointers, which is how a test
 * sets up a capture and counts what happened.
 */
#include "palette/ToolForm.h"
#include "palette/Glyphs.h"
#include "palette/ToolbarLayout.h"
#include "settings/SettingsVars.h"
#include "support/ToolRows.h"
#include "support/ToolWindowFakes.h"
#include "surface/ScreenForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace markora;

namespace {

// A screen of one colour, or none at all.
struct FakeCapture : IScreenCapture {
    // Makes Grab give its error text and return false. It is read after whileGrabbing has run.
    bool fail = false;
    Pixel colour = 0xff336699u;
    int calls = 0;
    // The metrics of the latest Grab, by which a test can tell which screen was asked for.
    ScreenMetrics asked;
    // Runs inside the grab, as a timer or a queued event does while the portal's
    // answer is awaited in a local event loop.
    std::function<void()> whileGrabbing;
    // The call is counted before the hook runs, so a second Grab started from inside the hook
    // would show as calls == 2.
    bool Grab(const ScreenMetrics& screen, QString& error) override {
        ++calls;
        asked = screen;
        if (whileGrabbing) whileGrabbing();
        if (fail) error = QStringLiteral("kein Bildschirm");
        return !fail;
    }
    // The size is fixed at 320 x 200 whatever metrics were asked for, and tests rely on that
    // width. The colour is read at copy time, so changing it between two Starts changes the next
    // frozen picture.
    void CopyTo(TBitmap& target) override {
        target.SetSize(320, 200);
        target.Fill(colour);
    }
};

// Counts the pictures put on it and the pixels that differ from one colour.
struct FakeClipboard : IClipboard {
    // Must be set before a picture is put; left at 0, it would make every non-zero pixel count as
    // stray.
    Pixel expected = 0;
    int puts = 0;
    // Adds up over all puts and is not reset, so one check for 0 at the end of a test covers every
    // picture copied.
    int stray = 0;
    void PutPicture(const PixelView& picture) override {
        ++puts;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                stray += picture.Row(y)[x] != expected;
    }
};

} // namespace

class ToolFormTest : public QObject {
    Q_OBJECT

    FakeCapture* capture = nullptr;
    // Like capture, this only borrows: the object itself is moved into the services given to the
    // window. Once tool is reset, neither pointer may be used until Make has set it again.
    FakeClipboard* clipboard = nullptr;
    // Owned here, while the window's services get the plain pointer, so the host has to outlive
    // the window.
    std::unique_ptr<test::RecordingHost> host;
    std::unique_ptr<TToolForm> tool;
    std::unique_ptr<TScreenForm> surface;
    QStringList errors;

    // A fresh window with a fake screen, clipboard and host, messages written down.
    void Make() {
        auto fake = std::make_unique<FakeCapture>();
        // The plain pointer is taken before the move, because fake is null afterwards.
        capture = fake.get();
        // Replaces any earlier host. A test that calls Make a second time therefore resets surface
        // and tool first, or the old window would be left with a pointer to a destroyed host.
        host = std::make_unique<test::RecordingHost>();
        ToolWindowServices services = test::ServicesWith(std::move(fake), errors, host.get());
        auto clip = std::make_unique<FakeClipboard>();
        clipboard = clip.get();
        services.Clipboard = std::move(clip);
        tool = std::make_unique<TToolForm>(std::move(services));
        // The surface is built on the window's own state, so a tool chosen in the window is the
        // one the surface works with. This also fixes the order: the window is made first and
        // destroyed last.
        surface = std::make_unique<TScreenForm>(tool->State());
        tool->AttachSurface(surface.get());
    }

  private slots:
    // Qt Test calls this before each test and before each data row. The settings are global and
    // would carry over from the previous test, so they go back to their defaults before the window
    // is built and activated.
    void init() {
        Settings() = SettingsVariables{};
        errors.clear();
        Make();
        tool->show();
        tool->FormActivate();
    }
    // Takes things down in the reverse order of their making: the surface uses the window's state,
    // and the window was given the host.
    void cleanup() {
        surface.reset();
        tool.reset();
        host.reset();
    }

    // Nothing is selected by the test itself: these values come from the default settings during
    // the activation in init. The button, the menu item and the tool state must all agree on them.
    void firstActivationSelectsTheStartChoices() {
        QCOMPARE(tool->State().PenWidth, 13);
        QCOMPARE(tool->State().PenColor, RGB(255, 0, 0));
        QCOMPARE(tool->State().PenMode, pmMask);
        QCOMPARE(tool->State().ToolCode, ToolCodes::Pen);
        QVERIFY(tool->Button("Dicke3Btn")->isChecked());
        QVERIFY(tool->MenuItem("MarkCol1")->isChecked());
        QVERIFY(tool->Button("StiftBtn")->isChecked());
        QVERIFY(!tool->FirstActivation());
        QCOMPARE(tool->size(), QSize(52, 23));
        QCOMPARE(tool->StartFertigBtn()->text(), QStringLiteral("Start"));
        QCOMPARE(host->loads, 1);
        QCOMPARE(host->texts, 1);
    }

    void startFreezesAndDoneCollapses() {
        tool->StartFertigBtnClick();
        QCOMPARE(tool->State().FreezeState, FreezeStates::Frozen);
        QVERIFY(surface->isVisible());
        QCOMPARE(tool->height(), ExpandedClientHeight());
        QCOMPARE(tool->StartFertigBtn()->text(), QStringLiteral("Fertig"));
        QCOMPARE(tool->MenuItem("StartFertig1")->text(), QStringLiteral("Fertig"));
        QCOMPARE(surface->Drawing().Picture().PixelAt(5, 5), capture->colour);
        QVERIFY(tool->isVisible());

        tool->StartFertigBtnClick(); // Done
        QCOMPARE(tool->State().FreezeState, FreezeStates::Collapsed);
        QVERIFY(!surface->isVisible());
        QVERIFY(tool->isVisible());
        QCOMPARE(tool->size(), QSize(52, 23));
        QCOMPARE(tool->StartFertigBtn()->text(), QStringLiteral("Start"));
        QCOMPARE(surface->Drawing().Picture().Width(), 320); // the picture stays after Done

        // Done leaves the old picture on the surface, so a second Start with the same colour would
        // prove nothing. The new colour tells a fresh capture from the kept picture.
        capture->colour = 0xff000080u; // a new Start shows the new screen
        tool->StartFertigBtnClick();
        QCOMPARE(surface->Drawing().Picture().PixelAt(5, 5), capture->colour);
    }

    void optionOffFreezesThePrimaryScreenAndLeavesTheWindowInPlace() {
        tool->move(100, 150);
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        tool->StartFertigBtnClick();
        // The logical width is compared with Qt's geometry, which is in device-independent units;
        // the other width is compared with the program's own metrics. On a scaled screen the two
        // can differ.
        QCOMPARE(capture->asked.LogicalWidth, primary.width());
        QCOMPARE(capture->asked.Width, PrimaryScreenMetrics().Width);
        QCOMPARE(surface->geometry(), primary);
        QCOMPARE(tool->pos(), QPoint(100, 150));
        QCOMPARE(tool->StoredPlace(), QPoint(100, 150));
    }

    // One screen here: what counts is that the window goes to the frozen
    // screen's top right while frozen, back when collapsed, and that the settings
    // never store the borrowed place.
    void optionOnMovesTheWindowTopRightUntilDone() {
        Settings().ScreenUnderPointer = true;
        // Starts as (0, 0), so finding (100, 150) in it later also proves that the save hook ran.
        QPoint stored;
        host->onSave = [&](TToolForm& t) { stored = t.StoredPlace(); };
        tool->move(100, 150);
        tool->StartFertigBtnClick();
        const QRect g = tool->FrozenScreen()->geometry();
        // The right edge of the frame meets the right edge of the screen: on a screen at x = 0
        // that is 800 wide, a frame 52 wide would stand at x = 748.
        QCOMPARE(tool->pos(), QPoint(g.x() + g.width() - tool->frameGeometry().width(), g.y()));
        QCOMPARE(tool->StoredPlace(), QPoint(100, 150));
        QCOMPARE(surface->geometry(), g);
        tool->StartFertigBtnClick();
        QCOMPARE(tool->pos(), QPoint(100, 150));

        // Frozen again, so that at the close the window stands at the top right. Storing its
        // actual position would then give the wrong place.
        tool->StartFertigBtnClick();
        tool->close(); // while frozen: the place it came from is stored
        QCOMPARE(stored, QPoint(100, 150));
    }

    void removalOfTheFrozenScreenEndsTheFreezeButNotTheProgram() {
        Settings().AutoClose = true; // Done would end the program; a lost screen must not
        Settings().ScreenUnderPointer = true;
        tool->move(100, 150);
        tool->StartFertigBtnClick();
        QScreen* frozen = tool->FrozenScreen();
        QVERIFY(frozen);
        // The signals are sent by hand, since no screen really goes away here. A null pointer
        // differs from the frozen screen and so stands for any other one.
        emit qApp->screenRemoved(nullptr); // another screen: nothing happens
        QCOMPARE(tool->State().FreezeState, FreezeStates::Frozen);
        emit qApp->screenRemoved(frozen);
        QCOMPARE(tool->State().FreezeState, FreezeStates::Collapsed);
        QVERIFY(!surface->isVisible());
        QVERIFY(tool->isVisible());
        // Ending the program saves the settings once, as the AutoClose test shows, so no save here
        // means that the program goes on.
        QCOMPARE(host->saves, 0);
        QCOMPARE(tool->pos(), QPoint(100, 150));
        // the picture stays for Save, Copy and Print
        QCOMPARE(surface->Drawing().Picture().PixelAt(5, 5), capture->colour);
    }

    void f9TogglesLikeTheButton() {
        QAction* f9 = tool->MenuItem("StartFertig1");
        QCOMPARE(f9->shortcut(), QKeySequence(Qt::Key_F9));
        // Triggers the action directly. The key itself is only compared above, not pressed.
        f9->trigger();
        QCOMPARE(tool->State().FreezeState, FreezeStates::Frozen);
        f9->trigger();
        QCOMPARE(tool->State().FreezeState, FreezeStates::Collapsed);
    }

    // What waits for the freeze to be over (the capture's preparation after a
    // start that froze at once) hears of it once per Done, not at the Start.
    void doneAnnouncesTheEndOfTheFreeze() {
        // Listens from before the Start, so a signal sent too early would be counted as well.
        QSignalSpy ended(tool.get(), &TToolForm::FreezeEnded);
        tool->StartFertigBtnClick();
        QCOMPARE(ended.count(), 0);
        tool->StartFertigBtnClick();
        QCOMPARE(ended.count(), 1);
    }

    void failedCaptureShowsAnErrorAndNoSurface() {
        // Comparing the whole error list below also proves that exactly one message was shown.
        capture->fail = true;
        tool->StartFertigBtnClick();
        // the program's own error box, captioned "Fehler", with the capture's reason
        QCOMPARE(errors, QStringList{QStringLiteral("error|kein Bildschirm")});
        QVERIFY(!surface->isVisible());
        QCOMPARE(tool->State().FreezeState, FreezeStates::Collapsed);
        QVERIFY(tool->isVisible());
    }

    void noSecondFreezeStartsWhileTheCaptureWaits() {
        // The second click comes from inside the first one's Grab. If it were let through, it
        // would grab again and run this hook again without end, so a single call shows that it
        // returned early. The Frozen state afterwards shows that it was not taken for Done either.
        capture->whileGrabbing = [this] { tool->StartFertigBtnClick(); };
        tool->StartFertigBtnClick();
        QCOMPARE(capture->calls, 1);
        QCOMPARE(tool->State().FreezeState, FreezeStates::Frozen);
        QVERIFY(surface->isVisible());
        QVERIFY(errors.isEmpty());
    }

    void closingTheSurfaceOtherwiseEndsTheProgram() {
        tool->StartFertigBtnClick();
        // Closes the surface directly instead of through Done. Done only hides it and keeps the
        // picture, whereas this way out saves the settings, hides the tool window and empties the
        // images.
        surface->close();
        QCOMPARE(host->saves, 1);
        QVERIFY(!tool->isVisible());
        QCOMPARE(tool->State().OriginalImage.Width(), 0); // the images are freed
    }

    void autoCloseMakesDoneEndTheProgram() {
        Settings().AutoClose = true;
        tool->StartFertigBtnClick();
        tool->StartFertigBtnClick();
        QCOMPARE(host->saves, 1);
        QVERIFY(!tool->isVisible());
    }

    void autoOpenFreezesOnceAfterTheFirstActivation() {
        // a fresh window whose settings ask for the auto start
        surface.reset();
        // The surface goes first because it works on the window's state. Both must be gone before
        // Make replaces the host.
        tool.reset();
        Settings() = SettingsVariables{};
        // Has to be set before FormActivate, since the first activation is what starts the timer.
        Settings().AutoOpen = true;
        Make();
        tool->show();
        tool->FormActivate();
        QVERIFY(tool->Timer1()->isActive());
        // Runs the event loop until the timer has fired and the freeze is there, or fails after
        // the macro's time limit.
        QTRY_COMPARE(tool->State().FreezeState, FreezeStates::Frozen);
        QVERIFY(!tool->Timer1()->isActive());
        tool->StartFertigBtnClick();
        tool->FormActivate(); // later activations start nothing
        // Gives a timer that was wrongly started again the time to fire; a second automatic freeze
        // would raise the capture count to 2.
        QTest::qWait(400);
        QCOMPARE(capture->calls, 1);
    }

    void clearAndUndoByTheirMenuItems() {
        tool->StartFertigBtnClick();
        DrawingSurface& d = surface->Drawing();
        // The stroke runs along y = 10 from x = 10 to x = 100, so the pixel read below at (50, 10)
        // lies on it.
        d.Img1MouseDown(TShiftState::ssLeft, 10, 10);
        d.Img1MouseMove(TShiftState::ssLeft, 100, 10);
        d.Img1MouseUp(TShiftState(), 100, 10);
        tool->MenuItem("Alleslschen1")->trigger();
        QCOMPARE(d.Picture().PixelAt(50, 10), capture->colour);
        // Undo goes back to the picture before the last press, not to the one before Clear. With a
        // single stroke that is the frozen screen, so the same colour is expected after both
        // commands.
        tool->MenuItem("Rckgngig1")->trigger();
        QCOMPARE(d.Picture().PixelAt(50, 10), capture->colour); // Undo of the stroke: before it
        QCOMPARE(tool->MenuItem("Rckgngig1")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Backspace")));
        QCOMPARE(tool->MenuItem("Alleslschen1")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Del")));
    }

    // Button and menu item of each command reach the same handler, which takes
    // the outline off the surface before the command sees the picture: it must
    // not be printed, copied or saved.
    void eachCommandRunsFromButtonAndMenuWithoutTheOutline() {
        tool->StartFertigBtnClick();
        DrawingSurface& d = surface->Drawing();
        bool outlineSeen = false;
        int saveDialogs = 0;
        // Asks at the moment a host dialog opens whether the outline is still on the picture; the
        // or keeps an earlier hit from being overwritten.
        host->onDialog = [&] { outlineSeen |= d.CurSet(); };
        // Nothing is drawn in this test, so the frozen picture has one colour and a differing
        // pixel in the copied picture can only come from the outline.
        clipboard->expected = capture->colour;
        // One command with its two ways in. The function reads the command's counter afresh at
        // each call, so before + 1 after the button and before + 2 after the menu item show that
        // each ran it once.
        struct Row {
            const char* button;
            const char* menuItem;
            std::function<int()> runs;
        };
        const Row rows[] = {
            {"DruckBtn", "Drucken1", [&] { return host->printDialogs; }},
            {"InfoBtn", "Info1", [&] { return host->infoBoxes; }},
            {"ClipBtn", "IndieZwischenablage1", [&] { return clipboard->puts; }},
            {"SaveBtn", "Speichern1", [&] { return saveDialogs; }},
        };
        // The save dialog is the real one: it is cancelled as soon as it is up.
        auto cancelSaveDialog = [&] {
            // Queued before the command because a modal dialog blocks the caller: the timer fires
            // inside the dialog's own event loop. For a command that opens no such dialog it fires
            // in the processEvents call that follows, finds no modal widget and does nothing, so
            // it cannot linger and hit a later row.
            QTimer::singleShot(0, this, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ++saveDialogs;
                    dialog->reject();
                }
            });
        };
        for (const Row& row : rows) {
            const int before = row.runs();
            d.Img1MouseMove(TShiftState(), 50, 50); // the pen's circle on the picture
            QVERIFY(d.CurSet());
            cancelSaveDialog();
            tool->Button(row.button)->click();
            QCoreApplication::processEvents();
            QVERIFY2(row.runs() == before + 1, row.button);
            // The button's run has taken the outline off, so it is put back before the menu item
            // is tried.
            d.Img1MouseMove(TShiftState(), 60, 40);
            cancelSaveDialog();
            tool->MenuItem(row.menuItem)->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(row.runs() == before + 2, row.menuItem);
        }
        QVERIFY(!outlineSeen);
        QCOMPARE(clipboard->stray, 0);
        QVERIFY(errors.isEmpty());
    }

    // Each choice is made from one side, button or menu, and checked on the other, then in the
    // tool state or the stored settings. A covering colour must also release the transparent one
    // selected at the start, so both kinds form one group.
    void selectionKeepsButtonAndMenuInStep() {
        tool->MenuItem("DeckCol5")->trigger();
        QVERIFY(tool->Button("DeckCol5Btn")->isChecked());
        QVERIFY(!tool->Button("MarkCol1Btn")->isChecked());
        QCOMPARE(tool->State().PenMode, pmCopy);
        QCOMPARE(Settings().FarbMode, 15);
        tool->Button("PfeilBtn")->click();
        QVERIFY(tool->MenuItem("Pfeil1")->isChecked());
        QCOMPARE(tool->State().ToolCode, ToolCodes::Arrow);
        // The stored code is a numbering of its own, separate from the ToolCode the surface draws
        // by: the arrow is stored as 4 and the rectangle as 5.
        QCOMPARE(Settings().WerkzeugMode, 4);
        tool->Button("RechteckBtn")->click();
        QCOMPARE(tool->State().ToolCode, ToolCodes::Rectangle);
        QCOMPARE(Settings().WerkzeugMode, 5);
        tool->MenuItem("Dicke1")->trigger();
        QVERIFY(tool->Button("Dicke1Btn")->isChecked());
        QCOMPARE(tool->State().PenWidth, 3);
    }

    void storedCodesOutsideTheTablesSelectNothing() {
        surface.reset();
        tool.reset();
        Settings() = SettingsVariables{};
        // These codes have no row in the tables. They are set before the new window is activated,
        // because that is when stored choices are applied.
        Settings().StiftdickeMode = test::UnusedWidthStep();
        Settings().FarbMode = test::UnusedColourCode();
        Settings().WerkzeugMode = test::UnusedToolCode();
        Make();
        tool->FormActivate();
        // With no matching row nothing is applied: the width stays 0 and there is no tool, rather
        // than a fallback to the usual start choices.
        QCOMPARE(tool->State().PenWidth, 0);
        QCOMPARE(tool->State().ToolCode, ToolCodes::None);
        QCOMPARE(Settings().FarbMode, test::UnusedColourCode()); // written back unchanged
        QVERIFY(!tool->Button("MarkCol1Btn")->isChecked());
    }

    // The window is made German; one of each kind of control, and the German
    // comes back after the English.
    void germanTexts_data() {
        // Qt Test calls this function first and then runs germanTexts once for each row. The part
        // of "where" before the colon says which text of a control is meant, the rest is the
        // control's name.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        const char* rows[][2] = {
            {"hint:Dicke1Btn", "Strichdicke 1"},
            {"menu:Dicke1", "&1"},
            {"hint:MarkCol3Btn", "transparentes grün"},
            {"menu:DeckCol2", "Deckendes gelb"},
            {"hint:StiftBtn", "Zeichenstift"},
            {"menu:Stift1", "Stift"},
            {"hint:HaekchenBtn", "Häkchen"},
            {"menu:DoppelPfeil1", "Doppelpfeil"},
            {"hint:DruckBtn", "Drucken"},
            {"menu:Drucken1", "Drucken..."},
            {"submenu:Strichdicke1", "Strichdicke"},
            {"submenu:Farbe1", "Farbe"},
            {"menu:StartFertig1", "Start"},
        };
        // The control names are plain ASCII, but the expected texts contain umlauts and must be
        // read as UTF-8.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
    }
    void germanTexts() {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        // Keeps what follows the first colon: "submenu:Farbe1" gives "Farbe1".
        const QByteArray name = where.section(u':', 1).toLatin1();
        // A function rather than a value, because the text is read twice: as the window was built,
        // and again after the switch to English and back.
        auto actual = [&]() -> QString {
            if (where.startsWith(QLatin1String("hint:"))) return tool->Button(name)->toolTip();
            if (where.startsWith(QLatin1String("menu:"))) return tool->MenuItem(name)->text();
            return tool->PopupMenu1()->findChild<QMenu*>(QLatin1String(name))->title();
        };
        QCOMPARE(actual(), expected);
        tool->ApplyTexts(Language::English);
        tool->ApplyTexts(Language::German);
        // The Start text depends on the freeze state as well as on the language, so it is
        // refreshed separately before the comparison.
        tool->UpdateStartDoneButton();
        QCOMPARE(actual(), expected);
        QCOMPARE(tool->StartFertigBtn()->toolTip(),
                 QStringLiteral("Bildschirm einfrieren und\r\nZeichenfunktion aktivieren"));
    }

    // The context menu as users know it: its items by name, "-" for a line and
    // a submenu's items in brackets. The tools stand by their menu places, and
    // the ones users know keep their order among them.
    void contextMenuKeepsItsOrder() {
        // A std::function, so that it can call itself for submenus. A submenu with items A and B
        // and a line between them comes out as "Name[A - B]".
        std::function<QString(const QMenu*)> describe = [&](const QMenu* menu) {
            QStringList parts;
            for (const QAction* a : menu->actions()) {
                if (a->isSeparator())
                    parts << QStringLiteral("-");
                else if (a->menu())
                    parts << a->menu()->objectName() + u'[' + describe(a->menu()) + u']';
                else
                    parts << a->objectName();
            }
            return parts.join(u' ');
        };
        // Filled by menu place instead of table order. This needs the places to run from 0 to size
        // - 1 without gaps or repeats; a larger one would index past the end.
        QStringList tools(int(kToolFaces.size()));
        for (const ToolFace& f : kToolFaces)
            tools[f.MenuPlace] = QLatin1String(f.Face.MenuItem);
        QCOMPARE(describe(tool->PopupMenu1()),
                 QStringLiteral("StartFertig1 - Strichdicke1[Dicke1 Dicke2 Dicke3 Dicke4] "
                                "Farbe1[MarkCol1 MarkCol2 MarkCol3 MarkCol5 - DeckCol1 DeckCol2 "
                                "DeckCol3 DeckCol5] - ") +
                     tools.join(u' ') +
                     QStringLiteral(" - Rckgngig1 Alleslschen1 Drucken1 Speichern1 "
                                    "IndieZwischenablage1 - Info1"));
        const QStringList known{"Stift1",    "Radiergummi1", "Linie1", "Pfeil1",    "DoppelPfeil1",
                                "Rechteck1", "Ellipse1",     "Text1",  "Haekchen1", "Kreuz1"};
        // The position may only rise from one known item to the next, so newer tools may stand
        // between them. A missing item gives -1, which is below the starting 0 and fails too.
        qsizetype at = 0;
        for (const QString& item : known) {
            const qsizetype place = tools.indexOf(item);
            QVERIFY2(place >= at, qPrintable(item));
            at = place;
        }
    }

    // The digits follow the place in the menu, not the number in the name: MarkCol5 is the fourth
    // transparent colour and so has Alt+4.
    void everyShortcutOfTheTablesIsThere() {
        const char* table[][2] = {
            {"Dicke1", "Ctrl+1"},
            {"Dicke4", "Ctrl+4"},
            {"MarkCol1", "Alt+1"},
            {"MarkCol5", "Alt+4"},
            {"DeckCol1", "Shift+Alt+1"},
            {"DeckCol5", "Shift+Alt+4"},
            {"Stift1", "Alt+S"},
            {"Radiergummi1", "Alt+G"},
            {"Linie1", "Alt+L"},
            {"Pfeil1", "Alt+P"},
            {"Rechteck1", "Alt+R"},
            {"DoppelPfeil1", "Alt+D"},
            {"Ellipse1", "Alt+E"},
            {"Text1", "Alt+T"},
            {"Haekchen1", "Alt+H"},
            {"Kreuz1", "Alt+K"},
            {"Drucken1", "Ctrl+P"},
            {"Speichern1", "Ctrl+S"},
            {"IndieZwischenablage1", "Ctrl+C"},
            {"Info1", "F1"},
        };
        for (auto& row : table) {
            QAction* a = tool->MenuItem(row[0]);
            // Stops with the item's name before a null action would be used.
            QVERIFY2(a, row[0]);
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(row[1])));
            // An application-wide shortcut also works while the surface, a separate window, has
            // the focus.
            QCOMPARE(a->shortcutContext(), Qt::ApplicationShortcut);
        }
    }

    // A tool whose face names a picture that is not drawn gets a blank button;
    // two tools naming the same picture cannot be told apart.
    void everyToolHasAPictureOfItsOwn() {
        auto blank = [](const QImage& img) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) != 0) return false;
            return true;
        };
        // The numbers just outside both ends of the glyph range must give a fully transparent
        // picture. That is what makes the blank test below able to detect a face with an undrawn
        // picture.
        QVERIFY(blank(ToolGlyph(Glyph(-1))));
        QVERIFY(blank(ToolGlyph(Glyph(kGlyphCount))));
        for (std::size_t i = 0; i < kToolFaces.size(); ++i) {
            const QImage mine = ToolGlyph(kToolFaces[i].Face.Image);
            QVERIFY2(!blank(mine), kToolFaces[i].Face.Button);
            // Compares only with earlier tools, so each pair is checked once: for three tools
            // (1,0), (2,0) and (2,1). QImage compares contents, so two equal drawings under
            // different glyph numbers are found as well.
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY2(ToolGlyph(kToolFaces[j].Face.Image) != mine, kToolFaces[i].Face.Button);
        }
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc include has to
// follow because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ToolFormTest)
#include "ToolFormTest.moc"
