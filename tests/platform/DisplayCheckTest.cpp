/*
 * Checks how the program judges at start whether a display can be used, first the judgement and
 * then the probe that feeds it. The first table hands made-up situations to DisplayProblem, which
 * gives an empty string when the start may go on and one line of text otherwise, so those rows
 * need no display. The remaining tests set the environment and let ProbeDisplays fill such a
 * situation itself, against names where nothing answers and against a real listening socket. The
 * environment and the current folder belong to the whole process, so each probing test sets the
 * variables it depends on before it probes.
 */
#include "platform/DisplayCheck.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace markora;

namespace {

// Both texts are looked for as parts of the message, case and spacing included. problemOmits
// counts only in rows that expect a problem.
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
    // A row without an expected text ends here: the checks below need a message, and an empty one
    // would fail the prefix test.
    if (!c.problemMentions) {
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return;
    }
    EXPECT_TRUE(problem.startsWith(QLatin1String("markora: "))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String(c.problemMentions))) << problem.toStdString();
    if (c.problemOmits) {
        EXPECT_FALSE(problem.contains(QLatin1String(c.problemOmits))) << problem.toStdString();
    }
    EXPECT_FALSE(problem.contains(u'\n'));
}

// The arguments pair each display with its flag, while the braces below follow the member order of
// DisplaySituation: three strings first, then the two flags. The flags are both bool, so swapping
// them would still compile.
DisplaySituation Make(const char* platform, const char* x, bool xUp, const char* wayland,
                      bool waylandUp) {
    return {QString::fromLatin1(platform), QString::fromLatin1(x), QString::fromLatin1(wayland),
            xUp, waylandUp};
}

// With no platform asked for, one reachable display is enough. In a list one usable entry is
// enough: "wayland;xcb" with only X up passes through its second entry, and "xcb;minimal" passes
// with no display at all.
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
    setenv("DISPLAY", ":999", 1);
    setenv("WAYLAND_DISPLAY", "/nonexistent/wayland-9", 1);
    // libwayland prefers an already connected descriptor named here to WAYLAND_DISPLAY, so an
    // inherited value must not take part.
    unsetenv("WAYLAND_SOCKET");
    const DisplaySituation s = ProbeDisplays();
    // The name is kept even though nothing answers, since the message quotes it, as in
    // "DISPLAY=:5".
    EXPECT_EQ(s.XDisplay, QStringLiteral(":999"));
    EXPECT_FALSE(s.XReachable);
    EXPECT_FALSE(s.WaylandReachable);
}

// A Wayland socket as libwayland finds it: WAYLAND_DISPLAY as a path of its
// own, or a name in the runtime folder, which must be an absolute path.
struct WaylandCase {
    const char* name;
    // runtimeRelative matters only when runtimeSet is true.
    bool runtimeSet, runtimeRelative;
    bool displayAbsolute;
    bool reachable;
};

class WaylandSockets : public ::testing::TestWithParam<WaylandCase> {};

TEST_P(WaylandSockets, FoundWhereLibwaylandLooks) {
    const WaylandCase& c = GetParam();
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/markora-wayland.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string socketPath = folder + "/wayland-test";
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and the last byte is never copied to, so the path stays terminated.
    // It has 40 characters here, well within sun_path.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A bound stream socket refuses connections until it listens. No accept is needed, as a
    // connection completes while it waits in the queue.
    ASSERT_EQ(listen(fd, 1), 0);
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    // From the folder's parent, the relative name reaches the same socket.
    ASSERT_EQ(chdir("/tmp"), 0);
    setenv("DISPLAY", ":999", 1);
    unsetenv("WAYLAND_SOCKET");
    // substr(5) cuts off "/tmp/", leaving a name that does resolve from the current folder. The
    // relative row therefore fails because the path is relative, not because the socket is
    // missing.
    if (c.runtimeSet)
        setenv("XDG_RUNTIME_DIR", c.runtimeRelative ? folder.substr(5).c_str() : folder.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    setenv("WAYLAND_DISPLAY", c.displayAbsolute ? socketPath.c_str() : "wayland-test", 1);
    const DisplaySituation s = ProbeDisplays();
    // EXPECT rather than ASSERT, so that a wrong result still reaches the clean-up below.
    EXPECT_EQ(s.WaylandReachable, c.reachable);
    EXPECT_EQ(chdir(current), 0);
    close(fd);
    // Closing the descriptor leaves the socket's file behind, and rmdir removes only an empty
    // folder, so the file goes first.
    unlink(socketPath.c_str());
    rmdir(folder.c_str());
    unsetenv("XDG_RUNTIME_DIR");
}

// The last row leaves the runtime folder unset, so its socket can be found only through the full
// path in WAYLAND_DISPLAY.
INSTANTIATE_TEST_SUITE_P(
    Table, WaylandSockets,
    ::testing::Values(WaylandCase{"nameInTheRuntimeFolder", true, false, false, true},
                      WaylandCase{"nameInARelativeRuntimeFolder", true, true, false, false},
                      WaylandCase{"nameWithoutRuntimeFolder", false, false, false, false},
                      WaylandCase{"absolutePath", false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
