#pragma once

#include "platform/InstanceAddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace markora {

// A user as the system tells users apart: a POSIX user's number, a Windows
// user's security identifier ("S-1-5-21-...").
struct UserId {
    std::string Text;
    UserId(std::string text) : Text(std::move(text)) {}
    UserId(unsigned long long number) : Text(std::to_string(number)) {}
    bool operator==(const UserId&) const = default;
};
// The user this process runs as.
UserId CurrentUser();

// The bytes of a command on the wire; anything else is dropped.
inline QByteArray CommandMessage(RemoteCommand command) {
    return QByteArray(CommandBytes(command));
}
// A whole message, as read until the sender closed its side.
inline std::optional<RemoteCommand> ParseCommandMessage(const QByteArray& message) {
    // Exact bytes only: a command is never guessed from something close to it.
    if (message == CommandMessage(RemoteCommand::Toggle)) return RemoteCommand::Toggle;
    return std::nullopt;
}

// The channel's socket sits beside the instance lock: same folder, same session.
QString ChannelPathFor(const QString& lockPath);
// True when folder belongs to this user and no one else may enter it (mode
// 0700 or stricter); only there is the socket out of other users' reach.
// Always true on Windows, where the pipe's own access list keeps others out.
bool IsPrivateFolder(const QString& folder, QString& why);

// Sends one command and waits up to timeoutMs for the instance's reply.
SendResult SendCommand(const QString& socketPath, RemoteCommand command, int timeoutMs = 3000);

// The running instance's end: a listening socket (a named pipe on Windows) on
// the GUI thread. Each connection must come from user, must send one known
// command and end its message (close its side of the socket; one pipe
// message); anything else is closed with no effect.
class CommandListener : public QObject {
    Q_OBJECT
  public:
    explicit CommandListener(std::function<void(RemoteCommand)> onCommand,
                             UserId user = CurrentUser(), QObject* parent = nullptr);
    ~CommandListener() override;

    // Replaces a socket file left by a dead instance; the caller holds the
    // instance lock, so no live instance listens there. A pipe that another
    // process made first is not taken over: Listen fails.
    bool Listen(const QString& socketPath, QString& error);
    QString Path() const { return path_; }

  private:
    // The system's side: the socket or pipe and its connections.
    struct Channel;

    std::function<void(RemoteCommand)> onCommand_;
    UserId user_;
    QString path_;
    std::unique_ptr<Channel> channel_;
};

} // namespace markora
