#include "platform/Session.h"

#include <QtGlobal>

namespace markora {

// Windows has no Wayland: whatever the environment says (a variable left over
// from a shell), the screen is read through GDI and Qt runs on its windows
// platform.
SessionEnvironment ReadSessionEnvironment() {
    return {qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
            qgetenv("QT_QPA_PLATFORM")};
}

bool IsWaylandSession(const SessionEnvironment&) {
    return false;
}

QByteArray ChosenQtPlatform(const SessionEnvironment&) {
    return {};
}

bool KeepsWindowsMadeAhead(const QString& qtPlatform) {
    return qtPlatform == QLatin1String("windows");
}

QtPlatformChoice::QtPlatformChoice() = default;

QtPlatformChoice::~QtPlatformChoice() {
    Restore();
}

void QtPlatformChoice::Restore() {
    changed_ = false;
}

} // namespace markora
