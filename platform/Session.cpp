#include "platform/Session.h"

#include <QtGlobal>

namespace markora {

SessionEnvironment ReadSessionEnvironment() {
    return {qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
            qgetenv("QT_QPA_PLATFORM")};
}

bool IsWaylandSession(const SessionEnvironment& env) {
    return env.SessionType.trimmed().toLower() == "wayland" || !env.WaylandDisplay.isEmpty();
}

QByteArray ChosenQtPlatform(const SessionEnvironment& env) {
    // An empty QT_QPA_PLATFORM is what Qt itself treats as unset.
    if (!env.QtPlatform.isEmpty() || !IsWaylandSession(env) || env.X11Display.isEmpty()) return {};
    // wayland as the fallback: should XWayland refuse the connection, the program
    // still starts rather than ending with "could not connect to display".
    return "xcb;wayland";
}

bool KeepsWindowsMadeAhead(const QString& qtPlatform) {
    return qtPlatform == QLatin1String("xcb");
}

QtPlatformChoice::QtPlatformChoice() {
    const QByteArray platform = ChosenQtPlatform(ReadSessionEnvironment());
    if (platform.isEmpty()) return;
    qputenv("QT_QPA_PLATFORM", platform);
    changed_ = true;
}

QtPlatformChoice::~QtPlatformChoice() {
    Restore();
}

void QtPlatformChoice::Restore() {
    if (changed_) qunsetenv("QT_QPA_PLATFORM");
    changed_ = false;
}

} // namespace markora
