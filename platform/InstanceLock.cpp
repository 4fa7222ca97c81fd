#include "platform/InstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {

QString InstanceLock::CanonicalDisplay(const QString& display) {
    // [protocol/][host]:number[.screen], as Xlib and xcb read it. A path to the
    // server's socket ("/tmp/.X11-unix/X0") or a DECnet name ("host::0") is
    // left as it is: rare enough not to be worth a second spelling.
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon < 0 || display.startsWith(u'/') || display.mid(0, colon).endsWith(u':'))
        return display;
    QString host = display.left(colon);
    QString number = display.mid(colon + 1);
    // The screen picks a part of the same server: one session all the same.
    if (const qsizetype dot = number.indexOf(u'.'); dot >= 0) number.truncate(dot);
    bool ok = false;
    const uint n = number.toUInt(&ok, 10);
    if (!ok) return display;
    // "unix" as host or protocol means the local socket, as no host at all does.
    if (host == QLatin1String("unix") || host == QLatin1String("unix/") ||
        host == QLatin1String("unix/unix"))
        host.clear();
    return host + u':' + QString::number(n);
}

QString InstanceLock::PathFor(const QString& folder, const QString& name, const QString& display) {
    QString session = display.isEmpty() ? QStringLiteral("default") : CanonicalDisplay(display);
    // ":0" and "wayland-0" become file-name safe
    for (QChar& c : session)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_') c = u'_';
    return QDir(folder).filePath(name + u'-' + session + QStringLiteral(".lock"));
}

QString InstanceLock::SessionPath(const QString& name) {
    // Qt's runtime location is $XDG_RUNTIME_DIR, or a private folder it creates
    // with mode 0700 when that is unset; never a folder shared by all users.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return PathFor(folder, name, display);
}

InstanceLock::InstanceLock(const QString& name) : path_(SessionPath(name)) {}

InstanceLock::~InstanceLock() {
    // The file stays: removing it would let a start that opened it a moment
    // ago hold a lock on a file nobody else finds any more.
    if (fd_ >= 0) ::close(fd_);
}

InstanceLock::Outcome InstanceLock::TryAcquire() {
    if (fd_ >= 0) return Outcome::Acquired;
    const auto failed = [this](const char* why) {
        error_ = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(why);
        return Outcome::Failed;
    };
    // A lock the kernel holds for the open file: it goes with the process,
    // however that ends, so a killed owner never blocks the next start and a
    // live one is never overridden. Nothing is written to the disk for it (a
    // lock file with its owner's details costs a sync to the disk on every
    // start, tens of milliseconds on a busy one). O_NONBLOCK: whatever sits at
    // the path, opening it must not wait.
    const QByteArray native = QFile::encodeName(path_);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("not a regular file");
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Only a lock another open file holds says that an instance runs.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Outcome::Held;
        return failed(std::strerror(why));
    }
    fd_ = fd;
    return Outcome::Acquired;
}

} // namespace markora
