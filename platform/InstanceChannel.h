#pragma once

#include "platform/InstanceAddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#ifdef _WIN32
// Until the channel has its own Windows side (a named pipe that only this
// user may open), the stub in platform/windows/Stubs.cpp takes no user id.
using uid_t = unsigned;
inline uid_t getuid() {
    return 0;
}
#else
#include <sys/types.h>
#include <unistd.h>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace markora {

// The bytes of a command on the wire; anything else is dropped.
QByteArray CommandMessage(RemoteCommand command);
// A whole message, as read until the sender closed its side.
std::optional<RemoteCommand> ParseCommandMessage(const QByteArray& message);

// The channel's socket sits beside the instance lock: same folder, same session.
QString ChannelPathFor(const QString& lockPath);
// True when folder belongs to this user and no one else may enter it (mode
// 0700 or stricter); only there is the socket out of other users' reach.
bool IsPrivateFolder(const QString& folder, QString& why);

// Sends one command and waits up to timeoutMs for the instance's reply.
SendResult SendCommand(const QString& socketPath, RemoteCommand command, int timeoutMs = 3000);

// The running instance's end: a listening socket on the GUI thread. Each
// connection must come from userId, must send one known command and close its
// side; anything else is closed with no effect.
class CommandListener : public QObject {
    Q_OBJECT
  public:
    explicit CommandListener(std::function<void(RemoteCommand)> onCommand,
                             uid_t userId = ::getuid(), QObject* parent = nullptr);
    ~CommandListener() override;

    // Replaces a socket file left by a dead instance; the caller holds the
    // instance lock, so no live instance listens there.
    bool Listen(const QString& socketPath, QString& error);
    QString Path() const { return path_; }

  private:
    struct Connection;
    void Accept();
    void Read(Connection* connection);
    void Drop(Connection* connection);

    std::function<void(RemoteCommand)> onCommand_;
    uid_t userId_;
    int fd_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace markora
