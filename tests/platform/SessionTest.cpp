/*
 * Runs a table of made-up environments through the session check and the Qt platform choice, so
 * the outcome doesn't depend on the desktop running the tests.
 */
#include "platform/Session.h"

#include <gtest/gtest.h>

using namespace markora;

namespace {

struct SessionCase {
    const char* Name;
    SessionEnvironment Env; // XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM
    // Stays true when the user's own QT_QPA_PLATFORM wins: userChoseOffscreen expects true here
    // and "" below.
    bool Wayland;
    const char* Platform; // "" leaves Qt's choice alone
};

// "xcb;wayland" is expected only for a Wayland session with DISPLAY set and QT_QPA_PLATFORM empty;
// waylandWithoutXWayland lacks DISPLAY, so it expects "".
const SessionCase kSessions[] = {
    {"x11Session", {"x11", "", ":0", ""}, false, ""},
    {"noSessionTypeNoWayland", {"", "", ":0", ""}, false, ""},
    {"waylandWithXWayland", {"wayland", "wayland-0", ":0", ""}, true, "xcb;wayland"},
    // a Wayland socket alone is enough: started from a terminal without a session type
    {"waylandDisplayOnly", {"", "wayland-1", ":1", ""}, true, "xcb;wayland"},
    {"sessionTypeInCapitals", {"Wayland", "", ":0", ""}, true, "xcb;wayland"},
    {"waylandWithoutXWayland", {"wayland", "wayland-0", "", ""}, true, ""},
    {"userChoseWayland", {"wayland", "wayland-0", ":0", "wayland"}, true, ""},
    {"userChoseOffscreen", {"wayland", "wayland-0", ":0", "offscreen"}, true, ""},
    {"ttySession", {"tty", "", "", ""}, false, ""},
};

class SessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionTest, detectsWaylandAndChoosesThePlatform) {
    const SessionCase& c = GetParam();
    EXPECT_EQ(IsWaylandSession(c.Env), c.Wayland);
    // A null QByteArray equals an empty one, so either passes for "".
    EXPECT_EQ(ChosenQtPlatform(c.Env), QByteArray(c.Platform));
}

// Names become test name suffixes, so they must be unique, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, SessionTest, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
