#pragma once

#include <QString>

namespace markora {

// The single-instance guard. The lock lives in the user's private runtime folder
// and is named after the display (on Windows it is a named mutex of the user's
// session), so it covers one desktop session of one user; the system releases
// it when the process dies, so a killed instance never blocks the next start.
class InstanceLock {
  public:
    enum class Outcome {
        Acquired, // this process holds the lock
        Held,     // another live process holds it
        Failed,   // the lock file could not be opened or locked: Error() says why
    };

    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    Outcome TryAcquire();
    QString Path() const { return path_; }
    // The path and the system's reason, after Failed.
    QString Error() const { return error_; }

    // The lock file's path for the given name and display, in folder.
    static QString PathFor(const QString& folder, const QString& name, const QString& display);
    // The path the lock of this name takes in this session: the user's runtime
    // folder, the display from the environment.
    static QString SessionPath(const QString& name);
    // One spelling for every way of naming the same X display: ":0", ":0.0",
    // "unix:0" and "unix/:0" all give ":0". A display reached over TCP keeps
    // its host ("localhost:0" is another connection than ":0", and another
    // host is another desktop). Anything that is no X display name (a Wayland
    // socket such as "wayland-0") comes back unchanged.
    static QString CanonicalDisplay(const QString& display);

  private:
    QString path_;
    QString error_;
    int fd_ = -1;           // the open, locked file while this process holds the lock
    void* mutex_ = nullptr; // where the lock is a named mutex (Windows): its handle
};

} // namespace markora
