#pragma once

#include <QString>

namespace markora {

// Which desktop the program could show its windows on, found before the
// application object exists: Qt ends a program that finds no display with an
// abort (and a core dump), which tells a user nothing.
struct DisplaySituation {
    QString Platform;       // QT_QPA_PLATFORM: empty, or Qt's list such as "wayland;xcb"
    QString XDisplay;       // DISPLAY
    QString WaylandDisplay; // WAYLAND_DISPLAY
    bool XReachable = false;
    bool WaylandReachable = false;
};

// Empty when the program can start; else one line for stderr naming what is
// missing.
QString DisplayProblem(const DisplaySituation& situation);

// The situation of this process: the environment, and a connection tried to
// each display it names.
DisplaySituation ProbeDisplays();

// The exit code of a start without a display.
inline constexpr int kExitNoDisplay = 1;

} // namespace markora
