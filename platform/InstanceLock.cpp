#include "platform/InstanceLock.h"

#include "platform/InstanceAddress.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {

// The paths are worked out in plain C++ (InstanceAddress.h), where a --toggle
// start finds them without Qt.
QString InstanceLock::CanonicalDisplay(const QString& display) {
    return QFile::decodeName(
        QByteArray::fromStdString(CanonicalDisplayName(QFile::encodeName(display).toStdString())));
}

QString InstanceLock::PathFor(const QString& folder, const QString& name, const QString& display) {
    return QFile::decodeName(QByteArray::fromStdString(InstanceLockPath(
        QFile::encodeName(folder).toStdString(), QFile::encodeName(name).toStdString(),
        QFile::encodeName(display).toStdString())));
}

QString InstanceLock::SessionPath(const QString& name) {
    return QFile::decodeName(
        QByteArray::fromStdString(SessionLockPath(QFile::encodeName(name).toStdString())));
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
