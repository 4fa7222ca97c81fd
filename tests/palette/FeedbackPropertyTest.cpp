#include "palette/SelectionTables.h"
#include "palette/ToolWindowLogic.h"
#include "canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace markora {
namespace {

// One program's worth of state without windows: the tool window's logic and the
// surface, as the forms wire them.
struct Session {
    explicit Session(const TBitmap& screen, bool withFeedback) {
        tools.OriginalImage.Assign(screen);
        surface.Picture().Canvas().SuppressInversion = !withFeedback;
        logic.CursorPos = [this] { return pointer; };
        logic.SurfaceVisible = [] { return true; };
        logic.AdoptFrozenScreen();
    }
    TToolState tools;
    DrawingSurface surface{tools};
    ToolWindowLogic logic{tools, surface};
    TPoint pointer{-1, -1};
    bool leftDown = false;
    bool shiftDown = false;

    TShiftState Shift() const {
        unsigned b = 0;
        if (leftDown) b |= TShiftState::ssLeft;
        if (shiftDown) b |= TShiftState::ssShift;
        return TShiftState::FromBits(b);
    }
};

// Every step acts on two sessions alike: one draws the pointer feedback, the other
// has every inverted figure suppressed. Feedback must never leave a trace, so once
// it is taken off (HideToolFeedback, as when the pointer goes onto the tool window)
// both pictures must be the same, byte for byte.
class FeedbackInvariant : public ::testing::TestWithParam<unsigned> {};

TEST_P(FeedbackInvariant, NoOutlineSurvivesHideToolFeedback) {
    TBitmap screen;
    screen.SetSize(160, 120);
    test::FillNoise(screen, GetParam());
    Session with(screen, true), without(screen, false);
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto both = [&](auto&& action) {
        action(with);
        action(without);
    };
    both([](Session& s) {
        s.logic.SelectWidth(kWidthSteps[2]);
        s.logic.SelectColour(kColours[0]);
        s.logic.SelectTool(kTools[0]);
    });
    int checks = 0;
    for (int step = 0; step < 4000; ++step) {
        const int what = pick(100);
        if (what < 40) { // pointer move, now and then beyond the edges
            const TPoint p{pick(200) - 20, pick(160) - 20};
            both([&](Session& s) {
                s.pointer = p;
                s.surface.Img1MouseMove(s.Shift(), p.X, p.Y);
            });
        } else if (what < 48) { // left press
            both([&](Session& s) {
                s.leftDown = true;
                s.surface.Img1MouseDown(mbLeft, s.Shift(), s.pointer.X, s.pointer.Y);
            });
        } else if (what < 56) { // left release
            both([&](Session& s) {
                s.leftDown = false;
                s.surface.Img1MouseUp(mbLeft, s.Shift(), s.pointer.X, s.pointer.Y);
            });
        } else if (what < 60) { // right press alone: nothing
            both([&](Session& s) {
                s.surface.Img1MouseDown(mbRight, TShiftState::ssRight, s.pointer.X, s.pointer.Y);
            });
        } else if (what < 66) { // Shift key down or up, as the form tracks it
            both([&](Session& s) {
                s.shiftDown = !s.shiftDown;
                DrawingSurface& d = s.surface;
                if (s.shiftDown)
                    d.TrackPointer(s.Shift() | d.LastMouseShift, d.CurX, d.CurY);
                else
                    d.TrackPointer(s.Shift() | d.LastMouseShift, s.pointer.X, s.pointer.Y);
            });
        } else if (what < 72) {
            const auto& t = kTools[pick(10)];
            both([&](Session& s) { s.logic.SelectTool(t); });
        } else if (what < 76) {
            const auto& w = kWidthSteps[pick(4)];
            both([&](Session& s) { s.logic.SelectWidth(w); });
        } else if (what < 80) {
            const auto& c = kColours[pick(8)];
            both([&](Session& s) { s.logic.SelectColour(c); });
        } else if (what < 84) { // typing into an open box
            const QString text = QString(QChar(u'a' + pick(26))).repeated(1 + pick(4));
            both([&](Session& s) {
                if (s.surface.Edit1.Visible) s.surface.Edit1Change(s.surface.Edit1.Text + text);
            });
        } else if (what < 87) {
            const QChar key = pick(2) ? QChar(13) : QChar(27);
            both([&](Session& s) {
                if (s.surface.Edit1.Visible) s.surface.Edit1KeyPress(key);
            });
        } else if (what < 91) {
            both([](Session& s) { s.logic.RueckgaengigBtnClick(); });
        } else if (what < 93) {
            both([](Session& s) { s.logic.ClearBtnClick(); });
        } else { // the pointer goes onto the tool window, or a menu opens
            both([](Session& s) {
                s.logic.HideToolFeedback();
                s.pointer = {-1, -1};
            });
            ++checks;
            ASSERT_EQ(with.surface.CurX, -1);
            ASSERT_TRUE(test::SamePixels(with.surface.Picture(), without.surface.Picture()))
                << "trace left after step " << step << "; "
                << test::SaveDiff(with.surface.Picture(), without.surface.Picture(),
                                  QStringLiteral("feedback-") + QString::number(GetParam()));
        }
    }
    EXPECT_GT(checks, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FeedbackInvariant, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
} // namespace markora
