/*
 * Moves one of this process's floating windows by talking to sway in JSON over its IPC socket.
 * PlaceOnSway fetches the layout tree, FindWindow searches it for the window and the output around
 * it, and a second request sends the move with the position cut to that output. Every request
 * opens and closes its own connection, so nothing is kept between calls. A failed request yields
 * an empty reply, which ends in false.
 */
#include "platform/SwayPlacement.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace markora {

namespace {

constexpr quint32 kRunCommand = 0, kGetTree = 4;

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // A socket sway closed fails the write instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A stream may hand over fewer bytes than asked for, hence the loop. A closed connection (0) and
// an error or timeout (-1) both give up.
bool ReadAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One request over sway's IPC socket ("i3-ipc", length, type, payload); the
// reply's payload, or a null array when sway is not there.
QByteArray SwayRequest(quint32 type, const QByteArray& payload) {
    const QByteArray socketPath = qgetenv("SWAYSOCK");
    if (socketPath.isEmpty()) return {};
    sockaddr_un address{};
    // A path that exactly fills sun_path is refused too, since the terminating zero needs a byte.
    if (size_t(socketPath.size()) >= sizeof(address.sun_path)) return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    QByteArray reply;
    timeval timeout{1, 0}; // a hung compositor must not hang the program
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        QByteArray message("i3-ipc");
        const quint32 header[2] = {quint32(payload.size()), type};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message.append(payload);
        char magic[6];
        quint32 answer[2];
        // The reply starts like the request: six bytes, then length and type. A length of 64 MiB
        // or more is refused before memory is set aside for it.
        if (WriteAll(fd, message.constData(), size_t(message.size())) &&
            ReadAll(fd, magic, sizeof magic) &&
            ReadAll(fd, reinterpret_cast<char*>(answer), sizeof answer) &&
            answer[0] < (64u << 20)) {
            reply.resize(qsizetype(answer[0]));
            // A payload cut short is dropped whole, so that no caller parses half a tree.
            if (!ReadAll(fd, reply.data(), size_t(reply.size()))) reply = QByteArray();
        }
    }
    ::close(fd);
    return reply;
}

struct Found {
    qint64 Id = -1;
    QRect Frame, Output;
};

// Walks the tree depth first; output is passed by value, so each branch carries the rectangle of
// the output it lies in. If several windows match, the last one visited stays in found.
void FindWindow(const QJsonObject& node, const QString& title, qint64 pid, bool floating,
                QRect output, Found& found) {
    const auto rect = [](const QJsonValue& v) {
        const QJsonObject r = v.toObject();
        return QRect(r[QLatin1String("x")].toInt(), r[QLatin1String("y")].toInt(),
                     r[QLatin1String("width")].toInt(), r[QLatin1String("height")].toInt());
    };
    if (node[QLatin1String("type")].toString() == QLatin1String("output"))
        output = rect(node[QLatin1String("rect")]);
    if (floating && node[QLatin1String("pid")].toInteger(-1) == pid &&
        node[QLatin1String("name")].toString() == title) {
        found = {node[QLatin1String("id")].toInteger(-1), rect(node[QLatin1String("rect")]),
                 output};
        return;
    }
    for (const QJsonValue& c : node[QLatin1String("nodes")].toArray())
        FindWindow(c.toObject(), title, pid, floating, output, found);
    // Whatever lies below a floating node counts as floating, also through its nodes.
    for (const QJsonValue& c : node[QLatin1String("floating_nodes")].toArray())
        FindWindow(c.toObject(), title, pid, true, output, found);
}

} // namespace

bool IsSwaySession() {
    return !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

bool PlaceOnSway(const QString& title, QPoint topLeft) {
    const QByteArray tree = SwayRequest(kGetTree, {});
    if (tree.isEmpty()) return false;
    Found found;
    FindWindow(QJsonDocument::fromJson(tree).object(), title, qint64(::getpid()), false, {}, found);
    // Malformed JSON gives an empty object, which leaves Id at -1.
    if (found.Id < 0 || !found.Output.isValid()) return false;
    // QRect's right() is left + width - 1, hence the + 1: on an output from 0, 1920 wide, a 400
    // wide frame wanted at 1700 goes to 1520. A frame wider than the output starts at its left
    // edge.
    const int x = std::max(found.Output.left(),
                           std::min(topLeft.x(), found.Output.right() + 1 - found.Frame.width()));
    const int y = std::max(found.Output.top(),
                           std::min(topLeft.y(), found.Output.bottom() + 1 - found.Frame.height()));
    const QByteArray command = QStringLiteral("[con_id=%1] move absolute position %2 %3")
                                   .arg(found.Id)
                                   .arg(x)
                                   .arg(y)
                                   .toUtf8();
    // One command was sent, so the first result is its own.
    const QJsonArray results = QJsonDocument::fromJson(SwayRequest(kRunCommand, command)).array();
    return !results.isEmpty() && results.first().toObject()[QLatin1String("success")].toBool();
}

} // namespace markora
