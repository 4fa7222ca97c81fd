#include "platform/DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace markora {

namespace {

bool NeedsX(const QString& name) {
    return name == QLatin1String("xcb");
}
bool NeedsWayland(const QString& name) {
    return name.startsWith(QLatin1String("wayland"));
}

QString Named(const QString& variable, const QString& value) {
    return value.isEmpty() ? variable + QStringLiteral(" is not set") : variable + u'=' + value;
}

} // namespace

QString DisplayProblem(const DisplaySituation& s) {
    // Qt tries the platforms of the list in order. Without a list it chooses X
    // or Wayland by the session; either will do when it is there.
    QStringList platforms = s.Platform.split(u';', Qt::SkipEmptyParts);
    for (QString& p : platforms)
        p = p.section(u':', 0, 0).trimmed(); // "xcb:option" names the platform "xcb"
    if (platforms.isEmpty()) platforms = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    bool wantsX = false, wantsWayland = false;
    for (const QString& p : platforms) {
        // offscreen, minimal, vnc, eglfs, linuxfb...: no display to find, Qt
        // reports its own trouble there.
        if (!NeedsX(p) && !NeedsWayland(p)) return {};
        wantsX = wantsX || NeedsX(p);
        wantsWayland = wantsWayland || NeedsWayland(p);
    }
    if ((wantsX && s.XReachable) || (wantsWayland && s.WaylandReachable)) return {};
    const QString x = QStringLiteral("no X display reachable (") +
                      Named(QStringLiteral("DISPLAY"), s.XDisplay) + u')';
    const QString wayland = QStringLiteral("no Wayland display reachable (") +
                            Named(QStringLiteral("WAYLAND_DISPLAY"), s.WaylandDisplay) + u')';
    QString missing = wantsX && wantsWayland ? x + QStringLiteral(" and ") + wayland
                      : wantsX               ? x
                                             : wayland;
    return QStringLiteral("markora: cannot show its windows: ") + missing + u'.';
}

namespace {

bool XReachable(const QString& display) {
    if (display.isEmpty()) return false;
    // The connection Qt's xcb platform makes, handshake and authorisation
    // included, and no more: Xlib's would add several round trips (extensions,
    // keyboard) to every start.
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

bool WaylandReachable(const QString& waylandDisplay) {
    // As libwayland looks for it: WAYLAND_SOCKET handed over by a compositor,
    // else WAYLAND_DISPLAY (default "wayland-0"), absolute or in the runtime folder.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return true;
    QString path = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
    if (!QDir::isAbsolutePath(path)) {
        // libwayland refuses a relative runtime folder ("XDG_RUNTIME_DIR is
        // invalid"), so a socket found through one would not be reached.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!QDir::isAbsolutePath(runtime)) return false;
        path = QDir(runtime).filePath(path);
    }
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= int(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

DisplaySituation ProbeDisplays() {
    DisplaySituation s;
    s.Platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    s.XDisplay = qEnvironmentVariable("DISPLAY");
    s.WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    s.XReachable = XReachable(s.XDisplay);
    s.WaylandReachable = WaylandReachable(s.WaylandDisplay);
    return s;
}

} // namespace markora
