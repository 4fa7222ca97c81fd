#include "platform/InstanceLock.h"

#include <windows.h>

namespace markora {

// A named mutex in the "Local\" namespace, which is the user's logon session:
// another user's session, or another session of the same user (a remote
// desktop beside the console), runs its own instance. Its existence is the
// lock, nobody needs to own it: the system closes the handle when the process
// ends, however it ends, and with the last handle the name is gone.
QString InstanceLock::PathFor(const QString&, const QString& name, const QString&) {
    return QStringLiteral("Local\\") + name;
}

QString InstanceLock::SessionPath(const QString& name) {
    return PathFor({}, name, {});
}

// Windows has no display names; the session is the namespace.
QString InstanceLock::CanonicalDisplay(const QString& display) {
    return display;
}

InstanceLock::InstanceLock(const QString& name) : path_(SessionPath(name)) {}

InstanceLock::~InstanceLock() {
    if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

InstanceLock::Outcome InstanceLock::TryAcquire() {
    if (mutex_) return Outcome::Acquired;
    const HANDLE mutex =
        CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(path_.utf16()));
    const DWORD why = GetLastError();
    if (!mutex) {
        // A name taken by another kind of object, or a mutex of the name this
        // user may not open: no instance of ours can be told to be there.
        wchar_t text[512] = {};
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, why, 0,
                       text, DWORD(std::size(text)), nullptr);
        error_ = path_ + QStringLiteral(": ") + QString::fromWCharArray(text).trimmed() +
                 (text[0] ? QString() : QStringLiteral("error %1").arg(why));
        return Outcome::Failed;
    }
    if (why == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Outcome::Held;
    }
    mutex_ = mutex;
    return Outcome::Acquired;
}

} // namespace markora
