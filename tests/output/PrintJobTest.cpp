/*
 * Runs a print job against a fake printer and a fake wait window, and checks the order of calls,
 * the rectangle drawn and the clean-up after errors. Both fakes write into one log owned by the
 * fixture, so a test compares the whole sequence with a list of step names. A failure is arranged
 * either by changing the fixture's data or by making a named printer step throw. A further test
 * starts a second job from inside the wait window's show call.
 */
#include "output/PrintJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

using namespace markora;

namespace {

// Writes every call into one log shared with the wait window, so that the order
// of the steps can be read off.
struct FakePrinter final : IPrinter {
    std::vector<std::string>& log;
    QString device = QStringLiteral("Laser");
    bool unanswered = false;
    PrinterDeviceCaps caps{600, 600, 100, 100};
    // Called with the step's log text after it was logged, so a step that throws still shows in
    // the expected log.
    std::function<void(const std::string& step)> failAt; // throws at a step
    TRect drawnRect;
    QSize drawnSize;

    explicit FakePrinter(std::vector<std::string>& l) : log(l) {}
    void Step(const std::string& s) {
        log.push_back(s);
        if (failAt) failAt(s);
    }
    PrinterIdentity Current() override {
        // Current and Abort write to the log directly instead of through Step, so failAt cannot
        // make them throw.
        log.push_back("Current");
        return {device, QString(), QString(), unanswered};
    }
    void BeginDoc(const QString& title) override { Step("BeginDoc(" + title.toStdString() + ")"); }
    PrinterDeviceCaps DeviceCaps() override {
        Step("DeviceCaps");
        return caps;
    }
    void SetMapping(const PageMapping& m) override {
        Step("SetMapping");
        // The scale is pixels per tenth of a millimetre: 600 dpi / 254 gives about 2.362.
        EXPECT_DOUBLE_EQ(m.PixelsPerUnitX, caps.LogPixelsX / 254.0);
        EXPECT_DOUBLE_EQ(m.PixelsPerUnitY, caps.LogPixelsY / 254.0);
    }
    void StretchPicture(const TRect& r, const QImage& p) override {
        // The arguments are stored before Step, which may throw.
        drawnRect = r;
        drawnSize = p.size();
        Step("Stretch");
    }
    void EndDoc() override { Step("EndDoc"); }
    void Abort() override { log.push_back("Abort"); }
    bool Setup(QWidget*) override { return false; }
};

struct FakeWait final : IMessageWindow {
    std::vector<std::string>& log;
    // Runs inside ShowMessageText, while the job's Run is still waiting for that call to return.
    std::function<void()> whileShowing;
    QString text;
    explicit FakeWait(std::vector<std::string>& l) : log(l) {}
    void ShowMessageText(const QString& t) override {
        text = t;
        log.push_back("Show");
        if (whileShowing) whileShowing();
    }
    void Hide() override { log.push_back("Hide"); }
};

struct PrintJobTest : ::testing::Test {
    // Must stay declared before printer and wait, which bind references to it when they are
    // constructed; job comes last because it is built from both.
    std::vector<std::string> log;
    FakePrinter printer{log};
    FakeWait wait{log};
    PrintJob job{printer, wait};
    QImage picture{1280, 1024, QImage::Format_RGB32};
    // Left, top, width and height in centimetres. Times 100 they become 250, 180, 1600 and 1280
    // units; 16.0 by 12.8 has the same 5:4 ratio as the picture.
    PrintFieldsCm fields{2.5L, 1.8L, 16.0L, 12.8L};

    std::function<PrintFieldsCm()> Reader() {
        // Reads the fields only when the job calls it, so the log shows that this happens after
        // the wait window is up, and changes made to fields before Run count.
        return [this] {
            log.push_back("ReadFields");
            return fields;
        };
    }
};

TEST_F(PrintJobTest, OnePageAtTheAskedPlaceWhileTheWaitWindowShows) {
    job.Run(Reader(), picture);
    const std::vector<std::string> want{"Show",       "ReadFields", "Current",
                                        "BeginDoc()", "DeviceCaps", "SetMapping",
                                        "Stretch",    "EndDoc",     "Hide"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(wait.text, QStringLiteral("Printing is beeing prepared.||Please wait."));
    // Margins 25 and 18 mm less the 100-pixel border of a 600 dpi printer (4.2 mm).
    EXPECT_EQ(printer.drawnRect, (TRect{208, 138, 1808, 1418}));
    EXPECT_EQ(printer.drawnSize, QSize(1280, 1024));
    EXPECT_FALSE(job.Running());
}

struct FailureCase {
    const char* name;
    std::function<void(PrintJobTest&)> arrange;
    const char* message;
    std::vector<std::string> log;
};

class PrintJobFailureTest : public PrintJobTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintJobFailureTest, WaitWindowHiddenAndNoJobLeftOpen) {
    const FailureCase& c = GetParam();
    c.arrange(*this);
    try {
        job.Run(Reader(), picture);
        // FAIL returns from the test body, so the log is not compared when Run does not throw.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(job.Running());
}

void ThrowAt(PrintJobTest& t, const std::string& step, std::function<void()> thrower) {
    // Step and thrower are captured by value because the hook is called long after ThrowAt has
    // returned.
    t.printer.failAt = [step, thrower](const std::string& s) {
        if (s == step) thrower();
    };
}

// Abort is expected only where BeginDoc succeeded and a later step threw; Hide ends every list.
// The width of 3e7 cm becomes 3e9 units, above the 32-bit limit of 2147483647, so no printer call
// is logged.
INSTANTIATE_TEST_SUITE_P(
    Print, PrintJobFailureTest,
    ::testing::Values(
        FailureCase{"noPrinter",
                    [](PrintJobTest& t) { t.printer.device.clear(); },
                    "Zur Zeit ist kein Standard-Drucker gewählt",
                    {"Show", "ReadFields", "Current", "Hide"}},
        // A scheduler that does not answer is not asked for a job at all.
        FailureCase{"schedulerUnanswered",
                    [](PrintJobTest& t) {
                        // The name is empty as in the noPrinter case, so the different message
                        // shows that the missing answer is reported first.
                        t.printer.device.clear();
                        t.printer.unanswered = true;
                    },
                    "Der Druckdienst antwortet nicht",
                    {"Show", "ReadFields", "Current", "Hide"}},
        // The range check comes before anything is asked of the printer.
        FailureCase{"widthOutOfRange",
                    [](PrintJobTest& t) { t.fields.Width = 3e7L; },
                    "Fehler bei Bereichsprüfung",
                    {"Show", "ReadFields", "Hide"}},
        FailureCase{"noPictureYet",
                    [](PrintJobTest& t) { t.picture = QImage(); },
                    kNothingToPrintError,
                    {"Show", "ReadFields", "Hide"}},
        FailureCase{"jobCannotStart",
                    [](PrintJobTest& t) {
                        // The step must match the log text exactly; the parentheses are empty
                        // because the job's title is.
                        ThrowAt(t, "BeginDoc()", [] { throw PrintError("Drucker offline"); });
                    },
                    "Drucker offline",
                    {"Show", "ReadFields", "Current", "BeginDoc()", "Hide"}},
        // A half-drawn page is dropped, not spooled.
        FailureCase{"outOfMemoryWhileDrawing",
                    [](PrintJobTest& t) { ThrowAt(t, "Stretch", [] { throw std::bad_alloc(); }); },
                    "std::bad_alloc",
                    {"Show", "ReadFields", "Current", "BeginDoc()", "DeviceCaps", "SetMapping",
                     "Stretch", "Abort", "Hide"}},
        FailureCase{"spoolerRefuses",
                    [](PrintJobTest& t) {
                        ThrowAt(t, "EndDoc", [] { throw PrintError("nicht übergeben"); });
                    },
                    "nicht übergeben",
                    {"Show", "ReadFields", "Current", "BeginDoc()", "DeviceCaps", "SetMapping",
                     "Stretch", "EndDoc", "Abort", "Hide"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintJobTest, NextJobRunsAfterAFailedOne) {
    printer.device.clear();
    EXPECT_THROW(job.Run(Reader(), picture), PrintError);
    printer.device = QStringLiteral("Laser");
    // The failed run ended with Hide too, so without clearing, the check on the last entry could
    // be met by the old log.
    log.clear();
    job.Run(Reader(), picture);
    EXPECT_EQ(log.back(), "Hide");
    EXPECT_EQ(printer.drawnRect, (TRect{208, 138, 1808, 1418}));
}

// The wait window runs pending messages, which can hold a second Print click.
TEST_F(PrintJobTest, SecondPrintWhileRunningFailsAndTheFirstGoesOn) {
    std::string second;
    wait.whileShowing = [&] {
        wait.whileShowing = nullptr;
        try {
            // The nested call is refused before it logs anything. Its error is caught here, so it
            // does not reach the outer Run through ShowMessageText.
            job.Run(Reader(), picture);
        } catch (const PrintError& e) {
            second = e.what();
        }
    };
    job.Run(Reader(), picture);
    EXPECT_EQ(second, "Das Drucken ist im Gang");
    // One job, and its wait window is hidden only once, at its own end.
    const std::vector<std::string> want{"Show",       "ReadFields", "Current",
                                        "BeginDoc()", "DeviceCaps", "SetMapping",
                                        "Stretch",    "EndDoc",     "Hide"};
    EXPECT_EQ(log, want);
}

TEST_F(PrintJobTest, MarginInsideTheBorderKeepsTheFullSize) {
    // 0.3 cm is 30 units; less the border of 42 that would be -12, which becomes 0. Width and
    // height are not reduced to make up for it.
    fields = {0.3L, 0.3L, 16.0L, 12.8L};
    job.Run(Reader(), picture);
    EXPECT_EQ(printer.drawnRect, (TRect{0, 0, 1600, 1280}));
}

TEST_F(PrintJobTest, ZeroWidthPrintsAnEmptyPage) {
    // Zero is no range error: the left and right edges are both 208 and the job runs to its end.
    fields.Width = 0;
    job.Run(Reader(), picture);
    EXPECT_EQ(printer.drawnRect.Width(), 0);
    EXPECT_EQ(log.back(), "Hide");
}

} // namespace
