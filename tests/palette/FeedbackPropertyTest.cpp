#include "TwinSessions.h"
#include "canvas/CanvasTestSupport.h"
#include "support/ToolRows.h"

#include <gtest/gtest.h>

#include <random>

namespace markora {
namespace {

using test::Session;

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
        s.logic.SelectTool(test::ToolByCode(ToolCodes::Pen));
    });
    int checks = 0;
    for (int step = 0; step < 4000; ++step) {
        const int what = pick(1000);
        if (what < 900) {
            test::CommonEvent(what, rng, with, without, 160, 120);
        } else if (what < 920) {
            both([](Session& s) { s.logic.ClearBtnClick(); });
        } else if (what < 960) {
            // A middle or right press and release, most often in the middle of a
            // left drag; a right press also opens the context menu, which takes
            // the feedback off before its release (or, where the menu comes on
            // the release, after it).
            const bool right = pick(2) == 1;
            const int menu = right ? pick(3) : 0; // 0 none, 1 at the press, 2 at the release
            const TShiftState held(right ? TShiftState::ssRight : TShiftState::ssMiddle);
            both([&](Session& s) {
                s.surface.Img1MouseDown(s.Shift() | held, s.pointer.X, s.pointer.Y);
                if (menu == 1) s.logic.HideToolFeedback();
                s.surface.Img1MouseUp(s.Shift(), s.pointer.X, s.pointer.Y);
                if (menu == 2) s.logic.HideToolFeedback();
            });
        } else { // the pointer goes onto the tool window, or a menu opens
            both([](Session& s) {
                s.logic.HideToolFeedback();
                s.pointer = {-1, -1};
            });
            ++checks;
            ASSERT_EQ(with.surface.Current().X, -1);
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
