// The Windows side of `markora --toggle`: a named pipe of this user and
// session, carrying the same messages as the Linux socket, served on the
// event loop of the test as on the instance's GUI thread.
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>

using namespace markora;

namespace {

// The test program started again with this flag and a pipe's name is the
// second process: it sends the command and ends with 10 + the SendResult.
constexpr char kSendFlag[] = "--send-toggle";
constexpr int kSentExitBase = 10;

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// A pipe of this test process alone, so that parallel runs never meet.
QString PipeFor(const char* what) {
    return ChannelPathFor(QStringLiteral("Local\\markora-test-%1-%2")
                              .arg(QLatin1String(what))
                              .arg(GetCurrentProcessId()));
}

struct Handle {
    HANDLE value = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE h) : value(h) {}
    Handle(const Handle&) = delete;
    ~Handle() {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
    bool valid() const { return value && value != INVALID_HANDLE_VALUE; }
};

// One overlapped call on a client handle, given up (and cancelled) after
// limitMs; timedOut tells that from the other end's close.
bool Transfer(HANDLE pipe, bool write, char* data, DWORD size, DWORD& done, DWORD limitMs,
              bool* timedOut = nullptr) {
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.value;
    done = 0;
    const BOOL ok = write ? WriteFile(pipe, data, size, nullptr, &overlapped)
                          : ReadFile(pipe, data, size, nullptr, &overlapped);
    if (!ok && GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(event.value, limitMs) != WAIT_OBJECT_0) {
        if (timedOut) *timedOut = true;
        CancelIoEx(pipe, &overlapped);
        GetOverlappedResult(pipe, &overlapped, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &done, FALSE);
}

Handle OpenClient(const QString& path, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return Handle(CreateFileW(Wide(path).c_str(), access, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
}

// A client of our own making: sends message as one pipe message (nothing at
// all when there is none) and returns what the instance writes back before it
// closes the connection; "still connected" when it has not closed it after
// far longer than a connection may last.
QByteArray RawExchange(const QString& path, const std::optional<QByteArray>& message) {
    Handle pipe = OpenClient(path);
    if (!pipe.valid()) return "no connection";
    if (message) {
        QByteArray bytes = *message;
        DWORD done = 0;
        Transfer(pipe.value, true, bytes.data(), DWORD(bytes.size()), done, 5000);
    }
    QByteArray reply;
    char buffer[64];
    DWORD done = 0;
    bool timedOut = false;
    while (Transfer(pipe.value, false, buffer, sizeof buffer, done, 8000, &timedOut) && done > 0)
        reply.append(buffer, int(done));
    return timedOut ? QByteArray("still connected") : reply;
}

void RunEventLoopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(10);
    loop.exec();
}

class PipeListener : public ::testing::Test {
  protected:
    void StartListening(UserId user = CurrentUser()) {
        listener = std::make_unique<CommandListener>([this](RemoteCommand) { ++commands; },
                                                     std::move(user));
        QString error;
        ASSERT_TRUE(listener->Listen(path, error)) << error.toStdString();
    }
    // Runs the event loop, as the instance's GUI thread does, until the other
    // end has finished. A loop that waits, not processEvents() in a spin:
    // under Wine an overlapped call on the pipe completes only once the
    // thread that made it waits.
    template <typename T> T Serve(std::future<T> other) {
        QElapsedTimer clock;
        clock.start();
        RunEventLoopUntil([&] {
            return other.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready ||
                   clock.elapsed() > 30000;
        });
        return other.get();
    }
    QByteArray Exchange(const std::optional<QByteArray>& message) {
        return Serve(std::async(std::launch::async, [&] { return RawExchange(path, message); }));
    }
    SendResult Send() {
        return Serve(std::async(std::launch::async,
                                [&] { return SendCommand(path, RemoteCommand::Toggle, 5000); }));
    }

    QString path = PipeFor(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<CommandListener> listener;
    int commands = 0;
};

TEST(PipeName, CarriesTheUserAndTheSession) {
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    const QString user = QString::fromStdString(CurrentUser().Text);
    ASSERT_TRUE(user.startsWith(QStringLiteral("S-1-"))) << user.toStdString();
    const QString name = ChannelPathFor(QStringLiteral("Local\\NoMultiMutex"));
    EXPECT_EQ(name,
              QStringLiteral("\\\\.\\pipe\\Markora-NoMultiMutex-%1-%2").arg(user).arg(session));
    EXPECT_EQ(QString::fromStdString(ChannelPathForLock(SessionLockPath(kInstanceLockName))), name)
        << "a --toggle start and the instance reach the same pipe";
}

struct MessageCase {
    const char* name;
    std::optional<QByteArray> message; // none: a client that connects and sends nothing
    bool taken;
};

class Messages : public PipeListener, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, OnlyTheExactCommandIsTakenAndAnswered) {
    StartListening();
    EXPECT_EQ(Exchange(GetParam().message), GetParam().taken ? QByteArray(kCommandTaken) : "");
    EXPECT_EQ(commands, GetParam().taken ? 1 : 0);
    EXPECT_EQ(Send(), SendResult::Taken) << "still serving after that client";
    EXPECT_EQ(commands, GetParam().taken ? 2 : 1);
}

const QByteArray kOverLong(10 * kMaxCommandMessage, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    ::testing::Values(MessageCase{"toggle", CommandMessage(RemoteCommand::Toggle), true},
                      MessageCase{"unknownCommand", QByteArray("markora quit\n"), false},
                      MessageCase{"noLineEnd", QByteArray("markora toggle"), false},
                      MessageCase{"overLong", kOverLong, false},
                      MessageCase{"commandThenPastTheLimit",
                                  CommandMessage(RemoteCommand::Toggle) + kOverLong, false},
                      MessageCase{"empty", QByteArray(), false},
                      // cut off when its time is up, with no effect
                      MessageCase{"neverSends", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipeListener, ASilentClientBlocksNobody) {
    StartListening();
    auto silent = std::async(std::launch::async, [&] { return RawExchange(path, std::nullopt); });
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 2);
    EXPECT_EQ(Serve(std::move(silent)), QByteArray());
    EXPECT_EQ(commands, 2);
}

// A message is never read past the limit: the instance drops the connection
// there, and the client's write of the rest fails, where one that read on to
// the message's end would take it all.
TEST_F(PipeListener, AClientSendingPastTheLimitIsCutOff) {
    StartListening();
    const auto flood = [&] {
        Handle pipe = OpenClient(path);
        if (!pipe.valid()) return std::string("no connection");
        QByteArray bytes(8 << 20, 'x');
        DWORD done = 0;
        bool timedOut = false;
        if (Transfer(pipe.value, true, bytes.data(), DWORD(bytes.size()), done, 10000, &timedOut))
            return std::string("all written");
        return std::string(timedOut ? "still connected" : "cut off");
    };
    EXPECT_EQ(Serve(std::async(std::launch::async, flood)), "cut off");
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(Send(), SendResult::Taken) << "still serving others";
}

TEST_F(PipeListener, TakesTheCommandFromASecondProcess) {
    StartListening();
    QProcess second;
    second.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSendFlag), path});
    ASSERT_TRUE(second.waitForStarted(30000)) << second.errorString().toStdString();
    QElapsedTimer clock;
    clock.start();
    RunEventLoopUntil(
        [&] { return second.state() == QProcess::NotRunning || clock.elapsed() > 60000; });
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second process did not end";
    EXPECT_EQ(second.exitCode(), kSentExitBase + int(SendResult::Taken));
    EXPECT_EQ(commands, 1);
}

// Under Wine every program runs as the one user of the prefix, so whether the
// system keeps another user out by the pipe's access list cannot be tried
// here (TheAccessListNamesOnlyTheUser checks the list itself); this is the
// listener's own check of the client's token.
TEST_F(PipeListener, RefusesAClientOfAnotherUser) {
    StartListening(UserId(std::string("S-1-5-18")));
    EXPECT_NE(Send(), SendResult::Taken);
    EXPECT_EQ(commands, 0);
}

TEST_F(PipeListener, TheAccessListNamesOnlyTheUser) {
    StartListening();
    Handle client = OpenClient(path, GENERIC_READ | READ_CONTROL);
    ASSERT_TRUE(client.valid()) << GetLastError();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(client.value, SE_KERNEL_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    const auto text = [](PSID sid) {
        wchar_t* wide = nullptr;
        if (!sid || !ConvertSidToStringSidW(sid, &wide)) return std::string("?");
        const std::string utf8 = QString::fromWCharArray(wide).toStdString();
        LocalFree(wide);
        return utf8;
    };
    const std::string user = CurrentUser().Text;
    EXPECT_EQ(text(owner), user);
    ASSERT_NE(dacl, nullptr) << "no access list: everyone may open the pipe";
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(text(const_cast<DWORD*>(&allowed->SidStart)), user);
    LocalFree(descriptor);
}

// The pipe's name is public: a process that made it first must not be served
// our commands while the instance believes it listens.
TEST_F(PipeListener, APipeMadeFirstByAnotherProgramIsNotTakenOver) {
    Handle squatter(CreateNamedPipeW(Wide(path).c_str(), PIPE_ACCESS_DUPLEX,
                                     PIPE_TYPE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 64,
                                     64, 0, nullptr));
    ASSERT_TRUE(squatter.valid()) << GetLastError();
    CommandListener late([this](RemoteCommand) { ++commands; });
    QString error;
    EXPECT_FALSE(late.Listen(path, error));
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    CloseHandle(squatter.value);
    squatter.value = INVALID_HANDLE_VALUE;
    StartListening();
    EXPECT_EQ(Send(), SendResult::Taken) << "the name is free again once the other one is gone";
}

TEST(SendCommand, NoPipeMeansNoInstance) {
    EXPECT_EQ(SendCommand(PipeFor("none"), RemoteCommand::Toggle), SendResult::NoListener);
}

// Servers of our own making that never answer; the client's wait ends within
// its bound with NoAnswer, or at once with NoListener where the pipe is not
// this user's.
struct ServerCase {
    const char* name;
    const wchar_t* owner; // the owner in the pipe's descriptor; none: this user
    bool occupied;        // its one instance already has a client
    SendResult expected;
};

class SilentServers : public ::testing::TestWithParam<ServerCase> {};

TEST_P(SilentServers, TheClientGivesUpInTime) {
    const ServerCase& c = GetParam();
    const QString path = PipeFor(c.name);
    // The owner given, as a pipe's default owner may be a group of the token
    // (it is under Wine).
    const std::wstring owner =
        c.owner ? c.owner : QString::fromStdString(CurrentUser().Text).toStdWString();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (L"O:" + owner + L"D:(A;;GA;;;WD)").c_str(), SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    Handle server(CreateNamedPipeW(Wide(path).c_str(), PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_MESSAGE | PIPE_WAIT, 1, 64, 64, 0, &attributes));
    LocalFree(descriptor);
    ASSERT_TRUE(server.valid()) << GetLastError();
    Handle first;
    if (c.occupied) {
        first.value = OpenClient(path).value;
        ASSERT_TRUE(first.valid());
    }
    EXPECT_EQ(SendCommand(path, RemoteCommand::Toggle, 500), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SilentServers,
    ::testing::Values(ServerCase{"neverAnswers", nullptr, false, SendResult::NoAnswer},
                      // WaitNamedPipeW runs out within the bound
                      ServerCase{"everyInstanceBusy", nullptr, true, SendResult::NoAnswer},
                      // the administrators' group: made by someone else
                      ServerCase{"ownedByOthers", L"BA", false, SendResult::NoListener}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kSendFlag) == 0)
        return kSentExitBase +
               int(SendCommand(QString::fromLocal8Bit(argv[2]), RemoteCommand::Toggle, 10000));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
