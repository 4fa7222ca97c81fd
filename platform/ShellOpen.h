#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace markora {

// What the desktop's opener is handed for an address: the address itself for
// an http or https address with a host, the absolute path for a local file
// (nativePath: in the system's own spelling, backslashes on Windows; else the
// "file://" address). Nothing for anything else: the opener only ever gets a
// document or a web page the program made, never a command, an option or some
// other scheme's handler.
std::optional<QString> ShellTarget(const QUrl& address, bool nativePath);

// The desktop's opener, started without a shell and not waited for: failed runs
// later, on the event loop, when the address could not be opened (refused by
// ShellTarget, no opener, or the opener's failure). The run belongs to owner
// until it has ended; a failure is not reported once owner is gone.
void OpenWithDesktop(const QUrl& address, QObject* owner, std::function<void()> failed);

} // namespace markora
