/*
 * Receives commands from other starts of the program over a local stream socket and passes them to
 * a callback. Listen binds the socket and watches it, Accept admits clients by user id and gives
 * each a Connection with its own notifier and deadline, and Read gathers bytes until the sender
 * closes its side, then replies and runs the callback. Drop ends a connection, whether Read or the
 * deadline asks for it. These steps run from the event loop, so the sockets are non-blocking. The
 * sending and path functions only convert Qt strings for their plain C++ counterparts.
 */
#include "platform/InstanceChannel.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace markora {

namespace {

// A same-user client that connects and never finishes must not hold a
// connection for long, nor may many of them exhaust the descriptors.
constexpr int kConnectionLifetimeMs = 2000;
constexpr std::size_t kMaxConnections = 8;

bool FillAddress(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The strict limit leaves room for a terminating zero from the memset, which unlink needs. An
    // empty path would make bind take an abstract name on Linux instead of a file.
    if (native.isEmpty() || native.size() >= int(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QByteArray CommandMessage(RemoteCommand command) {
    return QByteArray(CommandBytes(command));
}

std::optional<RemoteCommand> ParseCommandMessage(const QByteArray& message) {
    // Exact bytes only: a command is never guessed from something close to it.
    if (message == CommandMessage(RemoteCommand::Toggle)) return RemoteCommand::Toggle;
    return std::nullopt;
}

QString ChannelPathFor(const QString& lockPath) {
    return QFile::decodeName(
        QByteArray::fromStdString(ChannelPathForLock(QFile::encodeName(lockPath).toStdString())));
}

bool IsPrivateFolder(const QString& folder, QString& why) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder fails the folder test below.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
        why = folder + QStringLiteral(": ") + ErrnoText();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = folder + QStringLiteral(" is no folder");
        return false;
    }
    if (st.st_uid != ::getuid()) {
        why = folder + QStringLiteral(" belongs to another user");
        return false;
    }
    // Any group or other bit refuses the folder: 0755 & 077 leaves 055, while 0700 and 0500 leave
    // 0.
    if ((st.st_mode & 077) != 0) {
        why = folder + QStringLiteral(" is open to other users (mode %1)")
                           .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

SendResult SendCommand(const QString& socketPath, RemoteCommand command, int timeoutMs) {
    return SendCommandTo(QFile::encodeName(socketPath).toStdString(), command, timeoutMs);
}

struct CommandListener::Connection {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> deadline;
    ~Connection() {
        // The notifier must stop watching the descriptor before it is closed; after Drop has
        // released it, this does nothing.
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

CommandListener::CommandListener(std::function<void(RemoteCommand)> onCommand, uid_t userId,
                                 QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), userId_(userId) {}

CommandListener::~CommandListener() {
    connections_.clear();
    delete notifier_;
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
    }
}

bool CommandListener::Listen(const QString& socketPath, QString& error) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) {
        error = socketPath + QStringLiteral(": path too long for a local socket");
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    ::unlink(address.sun_path);
    // Only the owner may connect, also should the folder ever be opened up.
    const mode_t old = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 8) != 0) {
        // The text is built before close, which may overwrite errno.
        error = socketPath + QStringLiteral(": ") + ErrnoText();
        ::close(fd);
        return false;
    }
    // Set only once listening has succeeded: after a failed Listen, fd_ stays as it was and the
    // destructor does not remove a file on its account.
    fd_ = fd;
    path_ = socketPath;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void CommandListener::Accept() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return; // EAGAIN: all taken
        ucred peer{};
        socklen_t length = sizeof peer;
        const bool sameUser =
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == userId_;
        if (!sameUser || connections_.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        // The lambdas keep this raw pointer; it stays valid when the vector grows, since only the
        // unique_ptr moves, not the Connection.
        Connection* c = connection.get();
        c->fd = fd;
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, c] { Read(c); });
        c->deadline = std::make_unique<QTimer>();
        c->deadline->setSingleShot(true);
        connect(c->deadline.get(), &QTimer::timeout, this, [this, c] { Drop(c); });
        // Started once and not restarted by Read, so a client sending byte by byte gains no time.
        c->deadline->start(kConnectionLifetimeMs);
        connections_.push_back(std::move(connection));
    }
}

void CommandListener::Read(Connection* c) {
    // One byte over the limit, so a single recv can reveal a message that is too long: 64 bytes
    // pass, 65 are dropped.
    char buffer[kMaxCommandMessage + 1];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c->received.append(buffer, n);
            if (c->received.size() > kMaxCommandMessage) return Drop(c);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // more to come
        if (n < 0 && errno == EINTR) continue;
        break; // the sender closed its side (or the connection broke)
    }
    const std::optional<RemoteCommand> command = ParseCommandMessage(c->received);
    if (command)
        ::send(c->fd, kCommandTaken, sizeof kCommandTaken - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    Drop(c);
    // Last: the command may run a nested event loop (the freeze waits for the
    // screen), which must find this connection already gone.
    if (command && onCommand_) onCommand_(*command);
}

void CommandListener::Drop(Connection* c) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (it->get() == c) {
            // Deleting a notifier inside its own signal is unsafe; deleteLater
            // lets the signal return first.
            c->notifier->setEnabled(false);
            // Released first, so that erasing the Connection closes the descriptor without
            // deleting the notifier at once. After the erase c dangles, and callers must not touch
            // it.
            c->notifier.release()->deleteLater();
            c->deadline->stop();
            c->deadline.release()->deleteLater();
            connections_.erase(it);
            return;
        }
}

} // namespace markora
