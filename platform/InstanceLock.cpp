#include "platform/InstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace markora {

QString InstanceLock::PathFor(const QString& folder, const QString& name, const QString& display) {
    QString session = display.isEmpty() ? QStringLiteral("default") : display;
    // ":0.0" and "wayland-0" become file-name safe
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

bool InstanceLock::TryAcquire() {
    if (fd_ >= 0) return true;
    // A lock the kernel holds for the open file: it goes with the process,
    // however that ends, so a killed owner never blocks the next start and a
    // live one is never overridden. Nothing is written to the disk for it (a
    // lock file with its owner's details costs a sync to the disk on every
    // start, tens of milliseconds on a busy one).
    const QByteArray native = QFile::encodeName(path_);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace markora
