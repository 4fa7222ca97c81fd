/*
 * Checks the local socket over which one start of the program passes a command to the instance
 * already running: the exact message, the folder it may live in, and CommandListener facing
 * proper, faulty and silent clients. Clients block while they wait, so they run on a second
 * thread. Meanwhile the test thread runs Qt's event loop in Serve, which lets the listener accept
 * and answer.
 */
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace markora;

namespace {

struct MessageCase {
    const char* name;
    QByteArray message;
    bool accepted;
};

class CommandMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CommandMessages, OnlyTheExactCommandIsTaken) {
    EXPECT_EQ(ParseCommandMessage(GetParam().message).has_value(), GetParam().accepted);
}

// The message with a NUL gives its length, 7 + 1 + 6 + 1 = 15 bytes, because a plain literal would
// end at the NUL and test only "markora".
INSTANTIATE_TEST_SUITE_P(
    Table, CommandMessages,
    ::testing::Values(MessageCase{"toggle", "markora toggle\n", true},
                      MessageCase{"empty", "", false},
                      MessageCase{"noLineEnd", "markora toggle", false},
                      MessageCase{"twoLineEnds", "markora toggle\n\n", false},
                      MessageCase{"twoCommands", "markora toggle\nmarkora toggle\n", false},
                      MessageCase{"upperCase", "MARKORA TOGGLE\n", false},
                      MessageCase{"carriageReturn", "markora toggle\r\n", false},
                      MessageCase{"nulInside", QByteArray("markora\0toggle\n", 15), false},
                      MessageCase{"otherCommand", "markora quit\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelPath, SitsBesideTheLock) {
    // Only the ending changes, so lock and socket share a folder and a base name.
    EXPECT_EQ(ChannelPathFor(QStringLiteral("/run/user/7/NoMultiMutex-_0.lock")),
              QStringLiteral("/run/user/7/NoMultiMutex-_0.sock"));
}

TEST(PrivateFolder, OnlyAFolderOfThisUserClosedToOthers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.path());
    QString why;
    ::chmod(path.constData(), 0700);
    EXPECT_TRUE(IsPrivateFolder(dir.path(), why)) << why.toStdString();
    // Each mode leaves something to others: 0750 to the group alone, 0705 to everybody else alone,
    // and 0711 just the right to pass through.
    for (mode_t open : {0750, 0705, 0711, 0777}) {
        ::chmod(path.constData(), open);
        EXPECT_FALSE(IsPrivateFolder(dir.path(), why)) << std::oct << open;
        EXPECT_FALSE(why.isEmpty());
    }
    ::chmod(path.constData(), 0700);
    EXPECT_FALSE(IsPrivateFolder(dir.filePath(QStringLiteral("missing")), why));
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Mode 0600 gives others nothing, so only the file's type can be the reason for refusing it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(IsPrivateFolder(file.fileName(), why)) << "a file is no folder";
}

// A client of our own making, connected to the instance's socket; -1 when no
// one listens there.
int ConnectTo(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path has to fit into sun_path, 108 bytes on Linux with its NUL. The NUL comes from the
    // zeroed address.
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a client of our own making reads back after sending bytes: the reply,
// up to the instance closing the connection.
QByteArray RawExchange(const QString& path, const QByteArray& bytes, bool closeSendingSide = true) {
    const int fd = ConnectTo(path);
    // Differs from the empty reply of a dropped message, so a test that expects an empty reply
    // fails if nobody listened at all.
    if (fd < 0) return "no connection";
    ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL);
    // Tells the instance that the message is complete while the reply can still be read. Left
    // open, the client looks like one that has not finished sending.
    if (closeSendingSide) ::shutdown(fd, SHUT_WR);
    // Bounds each wait for data. When it runs out, recv returns -1 and the loop ends with whatever
    // has arrived.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray reply;
    char buffer[64];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, n);
    ::close(fd);
    return reply;
}

class Listener : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("NoMultiMutex-_0.sock"));
    }
    // The user is the one whose connections the listener accepts. By default that is the user
    // running the tests, and so also the client.
    void StartListening(uid_t user = ::getuid()) {
        listener = std::make_unique<CommandListener>([this](RemoteCommand) { ++commands; }, user);
        QString error;
        ASSERT_TRUE(listener->Listen(path, error)) << error.toStdString();
    }
    // Runs the event loop, as the instance's GUI thread does, until the other
    // end has finished.
    template <typename T> T Serve(std::future<T> other) {
        QElapsedTimer clock;
        clock.start();
        // A zero wait only asks whether the client is done, so the time goes into handling the
        // listener's events, in turns of up to 20 ms.
        while (other.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
               clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // After ten seconds without a result this blocks with no more events handled, so the
        // client has to end by itself, as RawExchange does through its receive limit.
        return other.get();
    }
    QByteArray Exchange(const QByteArray& bytes) {
        // Capturing the bytes by reference works because Serve returns only after the client has
        // finished.
        return Serve(std::async(std::launch::async, [&] { return RawExchange(path, bytes); }));
    }
    SendResult Send() {
        // SendCommand waits for an answer that only this thread's event loop can bring about;
        // called directly, it would wait in vain.
        return Serve(std::async(std::launch::async,
                                [&] { return SendCommand(path, RemoteCommand::Toggle, 5000); }));
    }

    // Declared before the listener and so destroyed after it: the folder still exists while the
    // listener shuts down.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<CommandListener> listener;
    int commands = 0;
};

TEST_F(Listener, TakesTheCommandAndAnswers) {
    StartListening();
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 1);
    // A second round shows that serving one connection does not end the listening.
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 2);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is open to other users";
}

TEST_F(Listener, DropsWhatIsNotTheCommand) {
    StartListening();
    const QByteArray oversized(10 * kMaxCommandMessage, 'x');
    // Begins with a valid command, which must not run because of what follows it.
    const QByteArray commandThenMore = CommandMessage(RemoteCommand::Toggle) + oversized;
    for (const QByteArray& bytes : {QByteArray("markora toggle"), QByteArray("garbage\n"),
                                    QByteArray(), oversized, commandThenMore}) {
        EXPECT_EQ(Exchange(bytes), QByteArray()) << bytes.left(20).toStdString();
    }
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(Send(), SendResult::Taken) << "still listening after bad messages";
    EXPECT_EQ(commands, 1);
}

// How many bytes a client that never closes its side gets written before its
// writes fail; -1 when they still succeed after `limit` bytes.
long long FloodUntilCut(const QString& path, long long limit) {
    const int fd = ConnectTo(path);
    if (fd < 0) return -2;
    // A small send buffer keeps what the kernel takes in for a reader that
    // reads no more far below the limit.
    const int bufferBytes = 16 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    const QByteArray chunk(4096, 'x');
    long long written = 0;
    while (written < limit) {
        // MSG_NOSIGNAL turns writing to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test program.
        const ssize_t n = ::send(fd, chunk.constData(), std::size_t(chunk.size()), MSG_NOSIGNAL);
        // An interrupted write says nothing about the connection, so it is repeated and not taken
        // for the cut.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    ::close(fd);
    // The loop leaves early only when a write failed, so a count below the limit means the client
    // was cut off.
    return written < limit ? written : -1;
}

// Without the limit the instance would read on until the connection's lifetime
// ends: megabytes in that time, where with it the writes fail after the bytes
// the socket buffers hold.
TEST_F(Listener, AClientSendingPastTheLimitIsCutOff) {
    StartListening();
    // 8 MiB, or 2048 chunks of 4096 bytes.
    constexpr long long kFarPastTheLimit = 8 << 20;
    const long long written = Serve(
        std::async(std::launch::async, [&] { return FloodUntilCut(path, kFarPastTheLimit); }));
    EXPECT_NE(written, -2) << "no connection";
    EXPECT_NE(written, -1) << "still connected after " << kFarPastTheLimit << " bytes";
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(Send(), SendResult::Taken) << "still serving others";
    EXPECT_EQ(commands, 1);
}

TEST_F(Listener, RefusesAnotherUser) {
    // The test cannot easily connect as somebody else, so the listener is told to expect a
    // different user and the ordinary client becomes the stranger.
    StartListening(::getuid() + 1);
    // Not NoListener: the connection is made, but no reply comes back over it.
    EXPECT_EQ(Send(), SendResult::NoAnswer);
    EXPECT_EQ(commands, 0);
}

TEST_F(Listener, ASilentClientBlocksNobody) {
    StartListening();
    // Sends neither a line end nor the end of its data, so the instance has to go on waiting for
    // the rest. It stays connected while the next command is served.
    auto silent = std::async(std::launch::async, [&] {
        return RawExchange(path, "markora", /*closeSendingSide=*/false);
    });
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 1);
    // The silent one is cut off in the end, without effect.
    EXPECT_EQ(Serve(std::move(silent)), QByteArray());
    EXPECT_EQ(commands, 1);
}

TEST_F(Listener, ReplacesTheSocketOfADeadInstance) {
    {
        // The block ends this listener's life, while the second hard link keeps the socket file
        // under another name whatever happens to the first.
        CommandListener dead([](RemoteCommand) {});
        QString error;
        ASSERT_TRUE(dead.Listen(path, error));
        // died without cleaning up: the file stays, nobody listens
        ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                         QFile::encodeName(path + QStringLiteral(".kept")).constData()),
                  0);
    }
    // Back under its usual name, the file is a socket that nobody listens on, as after a crash.
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".kept")).constData(),
                       QFile::encodeName(path).constData()),
              0);
    // Confirms the starting point of the test. It can run on this thread because no answer is
    // expected.
    EXPECT_EQ(SendCommand(path, RemoteCommand::Toggle), SendResult::NoListener);
    // Binding to a name that already exists fails, so Listen succeeds here only if it clears the
    // old file away first.
    StartListening();
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 1);
}

TEST(SendCommand, NoSocketMeansNoInstance) {
    QTemporaryDir dir;
    EXPECT_EQ(SendCommand(dir.filePath(QStringLiteral("none.sock")), RemoteCommand::Toggle),
              SendResult::NoListener);
    // 200 characters do not fit into a socket address on Linux. That counts as nobody listening,
    // not as a separate error.
    EXPECT_EQ(SendCommand(QString(200, u'x'), RemoteCommand::Toggle), SendResult::NoListener);
}

} // namespace
