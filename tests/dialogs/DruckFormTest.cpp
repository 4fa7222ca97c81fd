/*
 * Drives the print dialog TDruckForm through real Qt key, mouse and focus events, with fakes in
 * place of the printer, the wait window and the message boxes. A Fixture hands the fakes to the
 * form and keeps raw pointers to them, so a test can preset an answer or a failure, act on the
 * dialog and then read what the fakes recorded. Hooks in the fakes run test code in the middle of
 * a setup or a print job, which is how nested and timed cases are reached. Presets that opening
 * depends on, such as the current printer, have to be made before Open, and key input needs the
 * window that Open activates.
 */
#include "dialogs/DruckForm.h"

#include "controls/Buttons2.h"
#include "controls/NumEd.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

using namespace markora;

namespace {

// Stands in for printer and spooler. An empty setupRefused or spoolerRefuses means that step
// succeeds; any other text is thrown as a PrintError.
struct FakePrinter final : IPrinter {
    PrinterIdentity current{QStringLiteral("Laser"), QString(), QStringLiteral("LPT1:")};
    // Starts as an empty identity while confirmSetup starts true, so a test that confirms the
    // setup must fill this or the current printer is lost.
    PrinterIdentity chosenInSetup;
    bool confirmSetup = true;
    std::function<void()> duringSetup;
    std::string setupRefused; // the error Setup throws instead of showing
    // Runs after ended has been raised but before EndDoc returns, so it sees the dialog as it is
    // at the very end of the job.
    std::function<void()> atEndDoc;
    int begun = 0;
    int ended = 0;
    TRect drawn;
    std::string spoolerRefuses; // the error the spooler gives instead of a job

    PrinterIdentity Current() override { return current; }
    void BeginDoc(const QString&) override {
        // Thrown before the count goes up, so begun counts only the jobs the spooler accepted.
        if (!spoolerRefuses.empty()) throw PrintError(spoolerRefuses);
        ++begun;
    }
    // Both axes are alike. 100 / 600 of an inch is 4.23 mm, which agrees with the 4.2 mm border
    // taken off the margins in enterPrintsAtOnceAndCloses.
    PrinterDeviceCaps DeviceCaps() override { return {600, 600, 100, 100}; }
    void SetMapping(const PageMapping&) override {}
    void StretchPicture(const TRect& r, const QImage&) override { drawn = r; }
    void EndDoc() override {
        ++ended;
        if (atEndDoc) atEndDoc();
    }
    void Abort() override {}
    bool Setup(QWidget*) override {
        // The order matters: a refusal leaves everything untouched, then duringSetup may change
        // the current printer, and only a confirmed setup replaces that with the chosen one.
        if (!setupRefused.empty()) throw PrintError(setupRefused);
        if (duringSetup) duringSetup();
        if (confirmSetup) current = chosenInSetup;
        return confirmSetup;
    }
};

// Tracks whether the wait window is up. The whileShowing hook runs inside ShowMessageText, after
// visible is set, and so in the middle of the print job.
struct FakeWait final : IMessageWindow {
    bool visible = false;
    std::function<void()> whileShowing;
    void ShowMessageText(const QString&) override {
        visible = true;
        if (whileShowing) whileShowing();
    }
    void Hide() override { visible = false; }
};

// Keeps the two kinds of message apart, because the tests also check which way an error is shown:
// a missing picture goes to the error box, a failed job to the application's error display.
struct FakeMessages final : IMessages {
    std::vector<std::string> errorBoxes; // the program's own ("Fehler")
    std::vector<std::string> applicationErrors;
    void ShowErrorBox(const std::string& text) override { errorBoxes.push_back(text); }
    void ShowApplicationError(const std::string& text) override {
        applicationErrors.push_back(text);
    }
};

// Fixes the decimal separator, so that texts such as "12,8" do not depend on the locale of the
// machine running the tests.
char Comma() {
    return ',';
}

// The dialog with fakes around it and a picture of a chosen size.
struct Fixture {
    // The three raw pointers do not own anything: the fakes are moved into the form, so they may
    // be used only while the form lives.
    FakePrinter* printer;
    FakeWait* wait;
    FakeMessages* messages;
    // Declared before the form, so it is destroyed after it; the form's picture callback reads
    // this member.
    QImage picture;
    std::unique_ptr<TDruckForm> form;

    explicit Fixture(QSize pictureSize) {
        // An empty size leaves a null QImage, the state before a picture exists. Otherwise the
        // image is filled, since QImage does not initialise its pixels.
        if (!pictureSize.isEmpty()) {
            picture = QImage(pictureSize, QImage::Format_RGB32);
            picture.fill(Qt::white);
        }
        auto p = std::make_unique<FakePrinter>();
        auto w = std::make_unique<FakeWait>();
        auto m = std::make_unique<FakeMessages>();
        printer = p.get();
        wait = w.get();
        messages = m.get();
        // The callback holds this, so a Fixture has to stay at the address where it was built;
        // moving it would leave the form reading the old object.
        form = std::make_unique<TDruckForm>(std::move(p), std::move(w), std::move(m),
                                            [this] { return picture; });
        for (TNumEditQ* e :
             {form->LiRandEdit(), form->ObRandEdit(), form->BreiteEdit(), form->HoeheEdit()})
            e->SetSeparatorSource(&Comma);
    }
    // Opens the dialog as the tool window does, without blocking the test.
    bool Open() {
        // QDialog::open returns at once, whereas exec would hold the test in its own event loop.
        // The wait that follows is needed because a widget has keyboard focus only in the active
        // window; a false result means activation timed out.
        form->open();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }
    // Empties the field and then sends each character as its own key event, so a linked field is
    // recomputed after every key and passes through intermediate values. The field keeps the
    // focus, and its text stays as typed.
    void TypeInto(TNumEditQ* edit, const char* keys) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// named before the suffix, so the two must be renamed together.
class DruckFormTest : public QObject {
    Q_OBJECT
  private slots:
    void openingFitsHeightToPicture_data();
    void openingFitsHeightToPicture();
    void typingWidthSetsHeightAfterEachKey();
    void typingHeightSetsWidth();
    void leavingWidthDoesNotRefitHeight();
    void lockOffLeavesHeightAndOnRefits_data();
    void lockOffLeavesHeightAndOnRefits();
    void noPictureYetLeavesFieldsAlone();
    void printerLine_data();
    void printerLine();
    void printerLineAfterSetup_data();
    void printerLineAfterSetup();
    void setupWithoutAnswerShowsTheErrorAndNoPrinter();
    void enterPrintsAtOnceAndCloses();
    void enterInAFieldPrintsItsUnfixedText();
    void failedJobShowsErrorAndCloses_data();
    void failedJobShowsErrorAndCloses();
    void secondPrintDuringJobFailsAndFirstGoesOn();
    void cancelPrintsNothingAndKeepsValues();
};

void DruckFormTest::openingFitsHeightToPicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("height");
    QTest::newRow("sxga: 16 / 1.25") << QSize(1280, 1024) << "12,8";
    QTest::newRow("fullHd: 16 / 1.78") << QSize(1920, 1080) << "9,0";
}

// The height reads 17,0 until the dialog opens, which shows that the fit happens on opening and
// starts from the width. The focus on the print button is what lets Enter print at once.
void DruckFormTest::openingFitsHeightToPicture() {
    QFETCH(QSize, picture);
    QFETCH(QString, height);
    Fixture f(picture);
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("17,0"));
    QVERIFY(f.Open());
    QCOMPARE(f.form->HoeheEdit()->text(), height);
    QCOMPARE(f.form->BreiteEdit()->text(), QStringLiteral("16,0"));
    QVERIFY(f.form->DruckBtn()->hasFocus());
}

// Sends the keys one by one instead of through TypeInto, so that the height can be checked between
// them.
void DruckFormTest::typingWidthSetsHeightAfterEachKey() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    TNumEditQ* breite = f.form->BreiteEdit();
    breite->setFocus(Qt::TabFocusReason);
    breite->selectAll();
    QTest::keyClick(breite, Qt::Key_Backspace);
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("0,0")); // empty width counts as 0
    QTest::keyClick(breite, '2');
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("1,6")); // 2 / 1.25
    QTest::keyClick(breite, '0');
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("16,0")); // 20 / 1.25
    QCOMPARE(breite->text(), QStringLiteral("20")); // the typed field is not rewritten
}

void DruckFormTest::typingHeightSetsWidth() {
    Fixture f(QSize(1920, 1080));
    QVERIFY(f.Open());
    f.TypeInto(f.form->HoeheEdit(), "4,5");
    QCOMPARE(f.form->BreiteEdit()->text(), QStringLiteral("8,0")); // 4.5 x 1.78
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("4,5"));
}

// Typing computes the height from the exact text, while leaving the field rounds its own text to
// one decimal. That rewrite must not count as typing, or the height would shift by the rounding.
void DruckFormTest::leavingWidthDoesNotRefitHeight() {
    // Ratio 0.5: 16.25 gives 32,5 but 16.3 would give 32,6.
    Fixture f(QSize(500, 1000));
    QVERIFY(f.Open());
    f.TypeInto(f.form->BreiteEdit(), "16,25");
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("32,5"));
    // Moving the focus away is what makes the width field rewrite 16,25 as 16,3.
    f.form->LiRandEdit()->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.form->BreiteEdit()->text(), QStringLiteral("16,3"));
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("32,5"));
}

void DruckFormTest::lockOffLeavesHeightAndOnRefits_data() {
    QTest::addColumn<bool>("byClick");
    QTest::newRow("user clicks the box") << true;
    QTest::newRow("settings store sets it") << false;
}

// With the lock off, a new width leaves the height alone; switching it on again recomputes the
// height, 20 / 1.25 = 16,0. Both rows must behave alike, so the refit has to follow the box's
// state and not just the mouse click. The click aims near the left edge, at the box itself,
// because the widget's centre may lie outside its clickable part.
void DruckFormTest::lockOffLeavesHeightAndOnRefits() {
    QFETCH(bool, byClick);
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    QCheckBox* lock = f.form->SeitRatio();
    if (byClick)
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
    else
        lock->setChecked(false);
    QVERIFY(!lock->isChecked());
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("12,8"));
    f.TypeInto(f.form->BreiteEdit(), "20");
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("12,8"));
    if (byClick)
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, lock->height() / 2));
    else
        lock->setChecked(true);
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("16,0")); // height from the width
    // Compared as a number, since the text may read differently depending on whether the field has
    // been left.
    QCOMPARE(f.form->BreiteEdit()->Value(), 20.0L);                // the typed width stays
}

// Without a picture there is no ratio, so neither field may change the other even though the lock
// is on. Printing then ends before any job begins, with an error box, and the dialog still closes.
void DruckFormTest::noPictureYetLeavesFieldsAlone() {
    Fixture f(QSize(0, 0));
    QVERIFY(f.Open());
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("17,0"));
    f.TypeInto(f.form->BreiteEdit(), "20");
    QCOMPARE(f.form->HoeheEdit()->text(), QStringLiteral("17,0"));
    f.TypeInto(f.form->HoeheEdit(), "5");
    QCOMPARE(f.form->BreiteEdit()->Value(), 20.0L);
    QTest::keyClick(f.form.get(), Qt::Key_Return);
    QCOMPARE(f.printer->begun, 0);
    // refused in the words Save and Copy to clipboard use before the first freeze
    QCOMPARE(f.messages->errorBoxes,
             std::vector<std::string>{"Es ist noch kein Bild vorhanden. Bitte zuerst den "
                                      "Bildschirm mit Start einfrieren."});
    QVERIFY(!f.wait->visible);
    QVERIFY(!f.form->isVisible());
}

void DruckFormTest::printerLine_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("line");
    QTest::newRow("name and port") << "Laser"
                                   << "LPT1:"
                                   << "Laser an LPT1:";
    QTest::newRow("no port") << "Laser"
                             << ""
                             << "Laser";
    QTest::newRow("no printer") << ""
                                << ""
                                << "- Kein Drucker -";
}

// The identity is set before opening, because the line must be right as soon as the dialog shows.
// Without a port the joining " an " is dropped as well.
void DruckFormTest::printerLine() {
    QFETCH(QString, device);
    QFETCH(QString, port);
    QFETCH(QString, line);
    Fixture f(QSize(1280, 1024));
    f.printer->current = {device, QString(), port};
    QVERIFY(f.Open());
    QCOMPARE(f.form->DruckerInfo()->text(), line);
}

void DruckFormTest::printerLineAfterSetup_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("line");
    QTest::newRow("confirmed: the chosen printer") << true << "Tinte an usb://x";
    QTest::newRow("cancelled: the old printer") << false << "Laser an LPT1:";
}

// Starts with no printer, so a line that was not refreshed would still read "- Kein Drucker -". On
// cancel the fake holds the printer set by duringSetup, on confirmation the chosen one, so the
// form has to ask for the current printer again in both cases.
void DruckFormTest::printerLineAfterSetup() {
    QFETCH(bool, confirm);
    QFETCH(QString, line);
    Fixture f(QSize(1280, 1024));
    f.printer->current = {QString(), QString(), QString()};
    QVERIFY(f.Open());
    QCOMPARE(f.form->DruckerInfo()->text(), QStringLiteral("- Kein Drucker -"));
    // A printer set up in the system while the setup was open shows even on cancel.
    f.printer->duringSetup = [&] { f.printer->current = {"Laser", QString(), "LPT1:"}; };
    f.printer->chosenInSetup = {QStringLiteral("Tinte"), QString(), QStringLiteral("usb://x")};
    f.printer->confirmSetup = confirm;
    f.form->DrEinrBtn()->click();
    QCOMPARE(f.form->DruckerInfo()->text(), line);
    QVERIFY(f.form->isVisible());
}

// The fake would still name "Laser" if asked, so the empty line can come only from the form's own
// handling of the error. The dialog stays open, unlike after a failed print job.
void DruckFormTest::setupWithoutAnswerShowsTheErrorAndNoPrinter() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    QCOMPARE(f.form->DruckerInfo()->text(), QStringLiteral("Laser an LPT1:"));
    // The scheduler stopped since the dialog opened: which printer is current
    // is not known any more.
    f.printer->setupRefused = kPrintServiceUnansweredError;
    f.form->DrEinrBtn()->click();
    QCOMPARE(f.messages->applicationErrors,
             std::vector<std::string>{"Der Druckdienst antwortet nicht."});
    QCOMPARE(f.form->DruckerInfo()->text(), QStringLiteral("- Kein Drucker -"));
    QVERIFY(f.form->isVisible());
}

void DruckFormTest::enterPrintsAtOnceAndCloses() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.printer->ended, 1);
    // 2,5 / 1,8 cm less the 4.2 mm border; 16,0 x 12,8 cm.
    QCOMPARE(f.printer->drawn, (TRect{208, 138, 1808, 1418}));
    QVERIFY(!f.wait->visible);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.form->result(), 1);
    QVERIFY(f.messages->applicationErrors.empty());
}

// Enter prints while the field still has the focus, so its text has not been rounded yet. 16,25 cm
// gives 1625 units; the rounded 16,3 would give 1630.
void DruckFormTest::enterInAFieldPrintsItsUnfixedText() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    f.TypeInto(f.form->BreiteEdit(), "16,25");
    QTest::keyClick(f.form->BreiteEdit(), Qt::Key_Return);
    QCOMPARE(f.printer->ended, 1);
    QCOMPARE(f.printer->drawn.Width(), 1625);
}

// Each row fails at another point. The margin 99999999 cm would be 9,999,999,900 units of a tenth
// of a millimetre, far beyond a 32-bit integer. The spooler's text comes without a full stop and
// is shown with one.
void DruckFormTest::failedJobShowsErrorAndCloses_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("spooler");
    QTest::addColumn<QString>("error");
    // the default error display ends every error's text with a full stop
    QTest::newRow("no printer") << ""
                                << "2,5"
                                << ""
                                << "Zur Zeit ist kein Standard-Drucker gewählt.";
    QTest::newRow("margin beyond range") << "Laser"
                                         << "99999999"
                                         << ""
                                         << "Fehler bei Bereichsprüfung.";
    QTest::newRow("spooler refuses") << "Laser"
                                     << "2,5"
                                     << "Der Druckauftrag wurde abgelehnt"
                                     << "Der Druckauftrag wurde abgelehnt.";
}

// Whatever the cause, exactly one application error appears, no job counts as begun, the wait
// window is gone and the dialog closes.
void DruckFormTest::failedJobShowsErrorAndCloses() {
    QFETCH(QString, device);
    QFETCH(QString, left);
    QFETCH(QString, spooler);
    QFETCH(QString, error);
    Fixture f(QSize(1280, 1024));
    // Only the name is replaced and the port stays, so an empty name alone is enough to count as
    // no printer.
    f.printer->current.DeviceName = device;
    f.printer->spoolerRefuses = spooler.toStdString();
    f.form->LiRandEdit()->setText(left);
    QVERIFY(f.Open());
    f.form->DruckBtn()->click();
    QCOMPARE(f.messages->applicationErrors, std::vector<std::string>{error.toStdString()});
    QCOMPARE(f.printer->begun, 0);
    QVERIFY(!f.wait->visible);
    QVERIFY(!f.form->isVisible());
}

// The second click happens inside the first job, from the wait window's hook. It must end in an
// error of its own without starting a job, hiding the first job's result or closing the dialog.
void DruckFormTest::secondPrintDuringJobFailsAndFirstGoesOn() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    f.wait->whileShowing = [&] {
        f.wait->whileShowing = nullptr;
        f.form->DruckBtn()->click();
    };
    // Read at EndDoc, after the second click has failed and before the first job closes the
    // dialog; a check after the outer click could not tell which of the two closed it.
    bool openAtEnd = false;
    f.printer->atEndDoc = [&] { openAtEnd = f.form->isVisible(); };
    f.form->DruckBtn()->click();
    QCOMPARE(f.messages->applicationErrors, std::vector<std::string>{"Das Drucken ist im Gang."});
    QCOMPARE(f.printer->begun, 1);
    QCOMPARE(f.printer->ended, 1);
    QVERIFY(openAtEnd);            // the failed second click did not close the dialog
    QVERIFY(!f.form->isVisible()); // the first job's end did
}

// Reopens the same form object, so the typed margin has to outlive the cancel. The result is 2,
// not QDialog::Rejected, which is 0.
void DruckFormTest::cancelPrintsNothingAndKeepsValues() {
    Fixture f(QSize(1280, 1024));
    QVERIFY(f.Open());
    f.TypeInto(f.form->LiRandEdit(), "3");
    QTest::keyClick(f.form.get(), Qt::Key_Escape);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.form->result(), 2);
    QCOMPARE(f.printer->begun, 0);
    QVERIFY(f.Open());
    QCOMPARE(f.form->LiRandEdit()->Value(), 3.0L);
}

// Supplies a main that creates the QApplication and runs the slots. The .moc include after it is
// needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DruckFormTest)
#include "DruckFormTest.moc"
