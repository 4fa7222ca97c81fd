#include "platform/InstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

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

InstanceLock::InstanceLock(const QString& name) : path_(SessionPath(name)) {
    lock_ = std::make_unique<QLockFile>(path_);
    // A lock whose owner died is stale at once; a live owner is never overridden.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryAcquire() { return lock_->tryLock(0); }

} // namespace markora
