/*
 * Receives commands from other starts of the program over a Unix socket and hands them to a
 * callback from the event loop. Listen binds the socket; its notifier then runs Accept, which
 * admits peers of the listener's user and gives each connection a notifier and a deadline. Read
 * gathers bytes until the sender closes its side, then replies, drops the connection and calls the
 * callback, in that order. The path and sending functions only convert between QString and
 * file-system bytes around the plain C++ ones, so both ends agree on the names.
 */
#include "platform/InstanceChannel.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace markora {

namespace {

// A same-user client that connects and never finishes must not hold a
// connection for long, nor may many of them exhaust the descriptors.
constexpr int kConnectionLifetimeMs = 2000;
constexpr std::size_t kMaxConnections = 8;

// The length counts in encoded bytes, not characters, and must stay below the size of sun_path:
// with Linux's 108 bytes, 107 fit and the zeroed last one ends the string. An empty path fails
// too.
bool FillAddress(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || native.size() >= int(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

UserId CurrentUser() {
    return UserId(::getuid());
}

// "/run/user/1000/NoMultiMutex-_0.lock" gives "/run/user/1000/NoMultiMutex-_0.sock".
QString ChannelPathFor(const QString& lockPath) {
    return QFile::decodeName(
        QByteArray::fromStdString(ChannelPathForLock(QFile::encodeName(lockPath).toStdString())));
}

// Fills why only when it returns false. lstat looks at a link itself, so a link to a folder is
// refused as no folder.
bool IsPrivateFolder(const QString& folder, QString& why) {
    struct stat st {};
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
    // Any bit for group or others refuses: 0750 leaves 050, while 0700 and 0500 pass.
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

struct CommandListener::Channel {
    struct Connection {
        int fd = -1;
        QByteArray received;
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<QTimer> deadline;
        // The notifier goes before the descriptor closes, so it never watches a number the system
        // may hand out again. After Drop it is null here already.
        ~Connection() {
            notifier.reset();
            if (fd >= 0) ::close(fd);
        }
    };

    explicit Channel(CommandListener& owner) : listener(owner) {}
    ~Channel();
    void Accept();
    void Read(Connection* connection);
    void Drop(Connection* connection);

    CommandListener& listener;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::vector<std::unique_ptr<Connection>> connections;
};

CommandListener::CommandListener(std::function<void(RemoteCommand)> onCommand, UserId user,
                                 QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), user_(std::move(user)),
      channel_(std::make_unique<Channel>(*this)) {}

CommandListener::~CommandListener() {
    const QString path = path_;
    // Read before the reset destroys the Channel. A listener that never got to listen must not
    // remove a socket file.
    const bool listening = channel_->fd >= 0;
    channel_.reset();
    if (listening) ::unlink(QFile::encodeName(path).constData());
}

CommandListener::Channel::~Channel() {
    connections.clear();
    delete notifier;
    if (fd >= 0) ::close(fd);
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
    // bind creates the socket file with a mode cut by the umask: 0777 less 077 gives 0700. The
    // umask belongs to the whole process, so it is put back at once.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 8) != 0) {
        // The text is taken before the close, which could change errno.
        error = socketPath + QStringLiteral(": ") + ErrnoText();
        ::close(fd);
        return false;
    }
    channel_->fd = fd;
    path_ = socketPath;
    channel_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(channel_->notifier, &QSocketNotifier::activated, this, [this] { channel_->Accept(); });
    return true;
}

void CommandListener::Channel::Accept() {
    for (;;) {
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return; // EAGAIN: all taken
        ucred peer{};
        socklen_t length = sizeof peer;
        // The kernel supplies these credentials, not the client; a failed query counts as another
        // user.
        const bool sameUser = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                              UserId(peer.uid) == listener.user_;
        if (!sameUser || connections.size() >= kMaxConnections) {
            ::close(client);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        // The pointer stays good for the lambdas while the vector grows, since only the unique_ptr
        // moves.
        Connection* c = connection.get();
        c->fd = client;
        c->notifier = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, &listener,
                         [this, c] { Read(c); });
        c->deadline = std::make_unique<QTimer>();
        c->deadline->setSingleShot(true);
        QObject::connect(c->deadline.get(), &QTimer::timeout, &listener, [this, c] { Drop(c); });
        // Counted from the accept and not restarted by Read, so a client sending byte by byte is
        // dropped too.
        c->deadline->start(kConnectionLifetimeMs);
        connections.push_back(std::move(connection));
    }
}

void CommandListener::Channel::Read(Connection* c) {
    char buffer[kMaxCommandMessage + 1];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c->received.append(buffer, n);
            // 64 bytes pass, 65 drop the connection without a reply.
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
    // Destroys c; command is a local copy and outlives it.
    Drop(c);
    // Last: the command may run a nested event loop (the freeze waits for the
    // screen), which must find this connection already gone.
    if (command && listener.onCommand_) listener.onCommand_(*command);
}

void CommandListener::Channel::Drop(Connection* c) {
    for (auto it = connections.begin(); it != connections.end(); ++it)
        if (it->get() == c) {
            // Deleting a notifier inside its own signal is unsafe; deleteLater
            // lets the signal return first.
            c->notifier->setEnabled(false);
            c->notifier.release()->deleteLater();
            c->deadline->stop();
            c->deadline.release()->deleteLater();
            // Runs ~Connection, which closes the descriptor, while the disabled notifier waits for
            // its deletion.
            connections.erase(it);
            return;
        }
}

} // namespace markora
