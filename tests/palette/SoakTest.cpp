#include "TwinSessions.h"
#include "canvas/CanvasTestSupport.h"
#include "palette/SelectionTables.h"
#include "palette/ToolForm.h"
#include "palette/ToolWindowLogic.h"
#include "settings/SettingsVars.h"
#include "support/ToolWindowFakes.h"
#include "surface/ScreenForm.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace markora {
namespace {

using test::Session;

// A long random run over every tool, width and colour with Shift, Undo, Clear and
// new freezes in between, on two sessions alike: one draws the pointer feedback,
// the other has every inverted figure suppressed. Whenever the feedback is taken
// off, both pictures must be the same; after Clear or a new freeze, the picture
// must also be the frozen screen itself.
TEST(Soak, FeedbackLeavesNoTraceOverALongRun) {
    constexpr int kEvents = 100000;
    constexpr unsigned kSeed = 20240609;
    std::mt19937 rng(kSeed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    TBitmap screen;
    screen.SetSize(128, 96);
    test::FillNoise(screen, kSeed);
    Session with(screen, true), without(screen, false);
    auto both = [&](auto&& action) {
        action(with);
        action(without);
    };

    int checks = 0, freezes = 0, lastCheck = 0;
    auto expectSame = [&](int step, const char* after, const TBitmap* frozen) {
        both([](Session& s) {
            s.logic.HideToolFeedback();
            s.pointer = {-1, -1};
        });
        ++checks;
        lastCheck = step;
        ASSERT_EQ(with.surface.Current().X, -1) << "after " << after << " at event " << step;
        ASSERT_TRUE(test::SamePixels(with.surface.Picture(), without.surface.Picture()))
            << "trace left after " << after << " at event " << step << "; "
            << test::SaveDiff(with.surface.Picture(), without.surface.Picture(),
                              QStringLiteral("soak-feedback"));
        if (frozen) {
            ASSERT_TRUE(test::SamePixels(with.surface.Picture(), *frozen))
                << "not the frozen screen after " << after << " at event " << step << "; "
                << test::SaveDiff(with.surface.Picture(), *frozen, QStringLiteral("soak-frozen"));
        }
    };

    for (int step = 0; step < kEvents; ++step) {
        const int what = pick(1000);
        if (what < 900) {
            test::CommonEvent(what, rng, with, without, 128, 96);
        } else if (what < 915) {
            // Clear with the button up, as a click on the tool window leaves it.
            both([](Session& s) {
                s.leftDown = false;
                s.logic.ClearBtnClick();
            });
            if (!with.surface.Edit1.Visible) expectSame(step, "Clear", &screen);
        } else if (what < 918) { // Done, then Start on a screen that changed meanwhile
            test::FillNoise(screen, kSeed + static_cast<unsigned>(++freezes));
            both([&](Session& s) {
                s.logic.HideToolFeedback();
                s.leftDown = false;
                s.shiftDown = false;
                s.Freeze(screen);
            });
            expectSame(step, "a new freeze", &screen);
        } else if (what < 968 || step - lastCheck >= 500) {
            // The pointer goes onto the tool window, or a menu opens; at the
            // latest every 500 events.
            expectSame(step, "HideToolFeedback", nullptr);
        } else {
            both([](Session& s) { s.logic.ShowToolFeedback(); });
        }
        if (HasFatalFailure()) return;
    }
    RecordProperty("events", kEvents);
    RecordProperty("checks", checks);
    RecordProperty("freezes", freezes);
    std::printf("soak: %d events, %d checks, %d freezes\n", kEvents, checks, freezes);
}

// Resident memory of this process in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A screen of one colour that changes with every capture.
struct FakeCapture : IScreenCapture {
    int calls = 0;
    bool Grab(const ScreenMetrics&, QString&) override {
        ++calls;
        return true;
    }
    void CopyTo(TBitmap& target) override {
        target.SetSize(800, 600);
        target.Fill(kOpaque | (0x102030u * static_cast<unsigned>(calls) & 0xffffffu));
    }
};

// Each Start captures a screen-sized picture and makes the undo and surface
// copies of it; each Done keeps them for the next Start. Memory must come back to
// the same level every cycle: a leak of one 800 x 600 picture a cycle would add
// about 2 MB each time.
TEST(Soak, MemoryStaysFlatAcrossStartDoneCycles) {
    constexpr int kCycles = 250;
    constexpr int kWarmUp = 25;
    constexpr long kMargin = 8L << 20;
    Settings() = SettingsVariables{};
    QStringList messages;
    auto tool =
        std::make_unique<TToolForm>(test::ServicesWith(std::make_unique<FakeCapture>(), messages));
    auto surface = std::make_unique<TScreenForm>(tool->State());
    tool->AttachSurface(surface.get());
    tool->show();
    tool->FormActivate();

    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    long warm = 0, start = ResidentBytes(), peak = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        tool->StartFertigBtnClick();
        ASSERT_EQ(tool->State().FreezeState, FreezeStates::Frozen) << "cycle " << cycle;
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        DrawingSurface& d = surface->Drawing();
        for (int stroke = 0; stroke < 6; ++stroke) {
            tool->SelectTool(pick(int(kTools.size())));
            tool->SelectWidthStep(pick(4));
            tool->SelectColour(pick(8));
            const TShiftState shift = pick(3) == 0 ? TShiftState::ssShift : TShiftState();
            int x = pick(800), y = pick(600);
            d.Img1MouseMove(shift, x, y);
            d.Img1MouseDown(shift | TShiftState::ssLeft, x, y);
            for (int m = 0; m < 8; ++m) {
                x += pick(81) - 40;
                y += pick(81) - 40;
                d.Img1MouseMove(shift | TShiftState::ssLeft, x, y);
            }
            d.Img1MouseUp(shift, x, y);
            if (d.Edit1.Visible) {
                d.Edit1Change(QStringLiteral("soak"));
                d.Edit1KeyPress(QChar(pick(2) ? 13 : 27));
            }
            if (pick(4) == 0) tool->RueckgaengigBtnClick();
        }
        if (pick(5) == 0) tool->ClearBtnClick();
        QCoreApplication::processEvents(); // lets the surface paint what changed
        tool->StartFertigBtnClick();
        ASSERT_EQ(tool->State().FreezeState, FreezeStates::Collapsed) << "cycle " << cycle;
        QCoreApplication::processEvents();
        if (cycle + 1 == kWarmUp) warm = ResidentBytes();
        if (cycle + 1 > kWarmUp) peak = std::max(peak, ResidentBytes());
    }
    const long end = ResidentBytes();
    RecordProperty("rss_start_kb", static_cast<int>(start >> 10));
    RecordProperty("rss_after_warm_up_kb", static_cast<int>(warm >> 10));
    RecordProperty("rss_end_kb", static_cast<int>(end >> 10));
    std::printf(
        "soak: RSS %ld KB at start, %ld KB after %d cycles, %ld KB after %d (peak %ld KB)\n",
        start >> 10, warm >> 10, kWarmUp, end >> 10, kCycles, peak >> 10);
    EXPECT_LE(peak - warm, kMargin) << "memory grew across Start/Done cycles";
}

} // namespace
} // namespace markora

// The forms need a QApplication; the offscreen platform gives one without a display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
