#pragma once

#include <QString>

namespace markora {

// The single-instance guard. The lock lives in the user's private runtime folder
// and is named after the display, so it covers one desktop session of one user;
// the system releases it when the process dies, so a killed instance never
// blocks the next start.
class InstanceLock {
  public:
    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when this process now holds the lock; false when another live process does.
    bool TryAcquire();
    QString Path() const { return path_; }

    // The lock file's path for the given name and display, in folder.
    static QString PathFor(const QString& folder, const QString& name, const QString& display);
    // The path the lock of this name takes in this session: the user's runtime
    // folder, the display from the environment.
    static QString SessionPath(const QString& name);

  private:
    QString path_;
    int fd_ = -1; // the open, locked file while this process holds the lock
};

} // namespace markora
