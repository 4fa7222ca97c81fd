/*
 * Checks how the program decides whether it can start on a display. The table hands made-up
 * DisplaySituation values to DisplayProblem, so those cases do not depend on what runs on the test
 * machine. The last test covers the other half: it changes the process's environment and lets
 * ProbeDisplays fill in the situation itself.
 */
#include "platform/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace markora;

namespace {

struct SituationCase {
    const char* name;
    DisplaySituation situation;
    const char* problemMentions; // nullptr: the program can start
    const char* problemOmits;    // a display that must not be blamed
};

class DisplaySituations : public ::testing::TestWithParam<SituationCase> {};

TEST_P(DisplaySituations, StartOrOneClearLine) {
    const SituationCase& c = GetParam();
    const QString problem = DisplayProblem(c.situation);
    // Returning here also keeps the null pointer out of the contains() check below, where it would
    // become an empty text that matches everything.
    if (!c.problemMentions) {
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return;
    }
    EXPECT_TRUE(problem.startsWith(QLatin1String("markora: "))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String(c.problemMentions))) << problem.toStdString();
    // Set where one kind of display was asked for and only the other is up. The search minds case,
    // so "Wayland" does not match WAYLAND_DISPLAY.
    if (c.problemOmits) {
        EXPECT_FALSE(problem.contains(QLatin1String(c.problemOmits))) << problem.toStdString();
    }
    // This also rules out a line break at the end of the message.
    EXPECT_FALSE(problem.contains(u'\n'));
}

// Takes each display's name next to its state, while the struct wants the three texts first and
// the two flags last.
DisplaySituation Make(const char* platform, const char* x, bool xUp, const char* wayland,
                      bool waylandUp) {
    return {QString::fromLatin1(platform), QString::fromLatin1(x), QString::fromLatin1(wayland),
            xUp, waylandUp};
}

// One usable entry in a platform list is enough: "wayland;xcb" starts with only X up, and
// "xcb;minimal" starts with nothing up.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplaySituations,
    ::testing::Values(
        SituationCase{"xSession", Make("", ":0", true, "", false), nullptr, nullptr},
        SituationCase{"waylandSession", Make("", "", false, "wayland-1", true), nullptr, nullptr},
        SituationCase{
            "nothingAtAll", Make("", "", false, "", false),
            "no X display reachable (DISPLAY is not set) and no Wayland display reachable "
            "(WAYLAND_DISPLAY is not set)",
            nullptr},
        // a DISPLAY left over from a closed session is named with its value
        SituationCase{"deadX", Make("", ":5", false, "", false), "DISPLAY=:5", nullptr},
        SituationCase{"deadWayland", Make("", "", false, "wayland-0", false),
                      "WAYLAND_DISPLAY=wayland-0", nullptr},
        SituationCase{"xcbAskedXThere", Make("xcb", ":0", true, "", false), nullptr, nullptr},
        SituationCase{"xcbAskedOnlyWaylandThere", Make("xcb", "", false, "wayland-0", true),
                      "no X display", "Wayland"},
        SituationCase{"waylandAskedOnlyXThere", Make("wayland", ":0", true, "", false),
                      "no Wayland display", "X display"},
        SituationCase{"waylandWithOptions", Make("wayland-egl:foo", "", false, "w", true), nullptr,
                      nullptr},
        // options name the platform all the same: "xcb:<option>" needs an X display
        SituationCase{"xcbWithOptionsOnlyWaylandThere",
                      Make("xcb:nograb", "", false, "wayland-0", true), "no X display", "Wayland"},
        SituationCase{"listFallsBackToX", Make("wayland;xcb", ":0", true, "", false), nullptr,
                      nullptr},
        // platforms without a display report their own trouble, if any
        SituationCase{"offscreen", Make("offscreen", "", false, "", false), nullptr, nullptr},
        SituationCase{"minimalInList", Make("xcb;minimal", "", false, "", false), nullptr,
                      nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeDisplays, FindsNothingWhereNothingIs) {
    // The 1 overwrites the value of the session the tests run in, whose live display would
    // otherwise be found.
    setenv("DISPLAY", ":999", 1);
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9", 1);
    // libwayland prefers an inherited connection named here to WAYLAND_DISPLAY, so the bad name
    // above would not be tried.
    unsetenv("WAYLAND_SOCKET");
    const DisplaySituation s = ProbeDisplays();
    // The name is kept although nothing answers there; the message for a dead display quotes it.
    EXPECT_EQ(s.XDisplay, QStringLiteral(":999"));
    EXPECT_FALSE(s.XReachable);
    EXPECT_FALSE(s.WaylandReachable);
}

} // namespace
