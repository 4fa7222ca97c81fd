#pragma once

#include <QByteArray>
#include <QString>

namespace markora {

// The environment values that say what kind of desktop session this is.
struct SessionEnvironment {
    QByteArray SessionType;    // XDG_SESSION_TYPE
    QByteArray WaylandDisplay; // WAYLAND_DISPLAY
    QByteArray X11Display;     // DISPLAY
    QByteArray QtPlatform;     // QT_QPA_PLATFORM
};

SessionEnvironment ReadSessionEnvironment();

// A Wayland session, whatever platform Qt runs on: there the X server of
// XWayland and Qt's own grab give a black picture or none, so the screen is read
// through the desktop portal.
bool IsWaylandSession(const SessionEnvironment& env);

// The Qt platform to ask for, or an empty value to leave Qt's choice alone. In a
// Wayland session with XWayland the program runs on xcb: there the tool window
// keeps its place and stays above full-screen windows, which Qt's wayland
// platform cannot do. A platform the user chose is never overridden.
QByteArray ChosenQtPlatform(const SessionEnvironment& env);

// Whether a window of the Qt platform named, made and sized before it is first
// shown, keeps that place when it is shown (X11's, Windows'), so that the
// surface's window and memory can be made ahead of the first freeze. A Wayland
// window made early is first placed as an ordinary one; the offscreen platform
// shows nothing.
bool KeepsWindowsMadeAhead(const QString& qtPlatform);

// Sets QT_QPA_PLATFORM for the application object about to be made, and puts
// the user's own value back when it goes out of scope, so that programs started
// from this one (the browser showing the help) see the environment unchanged.
class QtPlatformChoice {
  public:
    QtPlatformChoice();
    ~QtPlatformChoice();
    void Restore();
    QtPlatformChoice(const QtPlatformChoice&) = delete;
    QtPlatformChoice& operator=(const QtPlatformChoice&) = delete;

  private:
    bool changed_ = false;
};

} // namespace markora
