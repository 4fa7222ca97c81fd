#include "platform/InstanceChannel.h"

#include "platform/windows/TokenUser.h"
#include "platform/windows/WideText.h"

#include <QTimer>
#include <QWinEventNotifier>

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <vector>

namespace markora {

namespace {

// As on Linux: a same-user client that connects and never finishes must not
// hold a connection for long, nor may many of them take every instance.
constexpr int kConnectionLifetimeMs = 2000;
constexpr std::size_t kMaxConnections = 8;
// A new pipe instance that could not be made, or a wait for a client that
// failed, is tried again after this pause, not in a tight loop.
constexpr int kRetryMs = 200;

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The client's own token names user. Asked of the pipe, after a read (before
// it the system will not tell): that needs no access to the client's process,
// and an elevated client of the same user is that user too. The client lets
// us identify it, never act as it.
bool ClientIsUser(HANDLE pipe, const UserId& user) {
    if (!ImpersonateNamedPipeClient(pipe)) return false;
    HANDLE token = nullptr;
    const bool opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    // Back to our own rights before anything else runs on the GUI thread.
    RevertToSelf();
    if (!opened) return false;
    const std::string text = windows::TokenUserText(token);
    CloseHandle(token);
    return !text.empty() && UserId(text) == user;
}

} // namespace

UserId CurrentUser() {
    return UserId(windows::ProcessUserText());
}

QString ChannelPathFor(const QString& lockPath) {
    return Text(ChannelPathForLock(lockPath.toStdString()));
}

bool IsPrivateFolder(const QString&, QString&) {
    // The pipe's access list lets only this user in, wherever its lock is.
    return true;
}

SendResult SendCommand(const QString& socketPath, RemoteCommand command, int timeoutMs) {
    return SendCommandTo(socketPath.toStdString(), command, timeoutMs);
}

struct CommandListener::Channel {
    // One instance of the named pipe: first offered to the next client, then
    // that client's connection. One overlapped call at a time, whose end the
    // notifier reports on the GUI thread.
    struct Pipe {
        enum class Stage { Offered, Reading, Replying, Closing };
        HANDLE handle = INVALID_HANDLE_VALUE;
        HANDLE event = nullptr;
        OVERLAPPED overlapped{};
        bool pending = false;
        Stage stage = Stage::Offered;
        char buffer[kMaxCommandMessage];
        std::unique_ptr<QWinEventNotifier> notifier;
        std::unique_ptr<QTimer> deadline;
    };

    explicit Channel(CommandListener& owner) : listener(owner) {}
    ~Channel();
    HANDLE MakeInstance(bool first, DWORD& error) const;
    void Offer();
    void Wait(Pipe* p);
    void Started(Pipe* p, BOOL ok);
    void Step(Pipe* p);
    void Finished(Pipe* p, DWORD error, DWORD bytes);
    void Connected();
    void Read(Pipe* p);
    void Drop(Pipe* p);
    void Close(Pipe& p, bool insideItsSignal);
    bool Known(const Pipe* p) const;

    CommandListener& listener;
    std::wstring name;
    PSECURITY_DESCRIPTOR security = nullptr;
    std::unique_ptr<Pipe> offered;
    std::vector<std::unique_ptr<Pipe>> connections;
};

CommandListener::CommandListener(std::function<void(RemoteCommand)> onCommand, UserId user,
                                 QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), user_(std::move(user)),
      channel_(std::make_unique<Channel>(*this)) {}

CommandListener::~CommandListener() = default;

CommandListener::Channel::~Channel() {
    for (auto& p : connections)
        Close(*p, false);
    if (offered) Close(*offered, false);
    if (security) LocalFree(security);
}

bool CommandListener::Listen(const QString& socketPath, QString& error) {
    Channel& c = *channel_;
    if (c.offered || !c.connections.empty()) {
        error = path_ + QStringLiteral(": already listening");
        return false;
    }
    // Owned by this process's user, and nobody but the user the commands must
    // come from in the access list (not even the system's administrators,
    // whom a pipe's default list lets in).
    const std::string owner = windows::ProcessUserText();
    const std::wstring sddl =
        L"O:" + windows::Wide(owner) + L"D:P(A;;GA;;;" + windows::Wide(user_.Text) + L")";
    if (owner.empty() || user_.Text.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &c.security, nullptr)) {
        error = socketPath + QStringLiteral(": no access list for the user's pipe (") +
                Text(windows::ErrorText(GetLastError())) + u')';
        return false;
    }
    c.name = windows::Wide(socketPath.toStdString());
    DWORD failure = 0;
    HANDLE first = c.MakeInstance(true, failure);
    // Wine 8 makes the instance all the same where the pipe exists already;
    // the count of its instances tells there too.
    DWORD instances = 0;
    if (first != INVALID_HANDLE_VALUE &&
        (!GetNamedPipeHandleStateW(first, nullptr, &instances, nullptr, nullptr, nullptr, 0) ||
         instances != 1)) {
        CloseHandle(first);
        first = INVALID_HANDLE_VALUE;
        failure = ERROR_ACCESS_DENIED;
    }
    if (first == INVALID_HANDLE_VALUE) {
        // The name is public: a process that made the pipe first would get
        // our commands (and could wait for them). Never served, so the
        // instance goes on without the channel.
        const bool held = failure == ERROR_ACCESS_DENIED || failure == ERROR_PIPE_BUSY;
        error = socketPath +
                (held ? QStringLiteral(": another program has made this pipe first (")
                      : QStringLiteral(": the pipe cannot be made (")) +
                Text(windows::ErrorText(failure)) + u')';
        LocalFree(c.security);
        c.security = nullptr;
        return false;
    }
    path_ = socketPath;
    c.offered = std::make_unique<Channel::Pipe>();
    c.offered->handle = first;
    c.Wait(c.offered.get());
    return true;
}

HANDLE CommandListener::Channel::MakeInstance(bool first, DWORD& error) const {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security, FALSE};
    // Message mode: one write of the client is one message, so the instance
    // knows where the command ends, as the Linux side does from the sender's
    // close; a pipe has no half-close that would leave the reply's way open.
    // No instances beyond the connections we serve and the one offered.
    const HANDLE handle = CreateNamedPipeW(
        name.c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        DWORD(kMaxConnections + 1), 64, kMaxCommandMessage, 0, &attributes);
    error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    return handle;
}

void CommandListener::Channel::Offer() {
    DWORD error = 0;
    const HANDLE handle = MakeInstance(false, error);
    if (handle == INVALID_HANDLE_VALUE) {
        QTimer::singleShot(kRetryMs, &listener, [this] {
            if (!offered) Offer();
        });
        return;
    }
    offered = std::make_unique<Pipe>();
    offered->handle = handle;
    Wait(offered.get());
}

void CommandListener::Channel::Wait(Pipe* p) {
    if (!p->event) {
        p->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        p->overlapped.hEvent = p->event;
        p->notifier = std::make_unique<QWinEventNotifier>(p->event);
        // A report of a pipe already closed may still be queued.
        QObject::connect(p->notifier.get(), &QWinEventNotifier::activated, &listener, [this, p] {
            if (Known(p)) Step(p);
        });
    }
    p->stage = Pipe::Stage::Offered;
    Started(p, ConnectNamedPipe(p->handle, &p->overlapped));
}

void CommandListener::Channel::Started(Pipe* p, BOOL ok) {
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_IO_PENDING) {
        p->pending = true;
        return;
    }
    // Done at once: the event may be set all the same, and must not be taken
    // for the end of the next call.
    ResetEvent(p->event);
    const bool transferred = error == ERROR_SUCCESS || error == ERROR_MORE_DATA;
    Finished(p, error, transferred ? DWORD(p->overlapped.InternalHigh) : 0);
}

void CommandListener::Channel::Step(Pipe* p) {
    if (!p->pending) return;
    DWORD bytes = 0;
    const BOOL ok = GetOverlappedResult(p->handle, &p->overlapped, &bytes, FALSE);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    p->pending = false;
    ResetEvent(p->event);
    Finished(p, error, bytes);
}

void CommandListener::Channel::Finished(Pipe* p, DWORD error, DWORD bytes) {
    switch (p->stage) {
    case Pipe::Stage::Offered:
        if (error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED) return Connected();
        // A client that came and went before we saw it, or a failure of the
        // wait itself: offer the instance again, after a pause.
        DisconnectNamedPipe(p->handle);
        QTimer::singleShot(kRetryMs, &listener, [this, p] {
            if (offered.get() == p) Wait(p);
        });
        return;
    case Pipe::Stage::Reading: {
        // ERROR_MORE_DATA: a message past the limit, dropped unread.
        const std::optional<RemoteCommand> command =
            error == ERROR_SUCCESS ? ParseCommandMessage(QByteArray(p->buffer, int(bytes)))
                                   : std::nullopt;
        // The access list already keeps other users out; this holds also
        // should it ever be opened up.
        if (!command || !ClientIsUser(p->handle, listener.user_)) return Drop(p);
        const std::function<void(RemoteCommand)> onCommand = listener.onCommand_;
        p->stage = Pipe::Stage::Replying;
        Started(p, WriteFile(p->handle, kCommandTaken, sizeof kCommandTaken - 1, nullptr,
                             &p->overlapped));
        // Last, without touching p again: the command may run a nested event
        // loop (the freeze waits for the screen), in which this connection
        // may end.
        if (onCommand) onCommand(*command);
        return;
    }
    case Pipe::Stage::Replying:
        // Closing the instance now would throw away the reply unread: it
        // stays until the client closes its end, or its time is up.
        p->stage = Pipe::Stage::Closing;
        Started(p, ReadFile(p->handle, p->buffer, sizeof p->buffer, nullptr, &p->overlapped));
        return;
    case Pipe::Stage::Closing:
        return Drop(p);
    }
}

void CommandListener::Channel::Connected() {
    std::unique_ptr<Pipe> connection = std::move(offered);
    Pipe* p = connection.get();
    const bool full = connections.size() >= kMaxConnections;
    connections.push_back(std::move(connection));
    // Dropped first, so that its instance is free for the next one offered.
    if (full) {
        Drop(p);
        return Offer();
    }
    // The next client gets an instance of its own at once: a silent one here
    // blocks nobody.
    Offer();
    p->deadline = std::make_unique<QTimer>();
    p->deadline->setSingleShot(true);
    QObject::connect(p->deadline.get(), &QTimer::timeout, &listener, [this, p] { Drop(p); });
    p->deadline->start(kConnectionLifetimeMs);
    p->stage = Pipe::Stage::Reading;
    Started(p, ReadFile(p->handle, p->buffer, sizeof p->buffer, nullptr, &p->overlapped));
}

void CommandListener::Channel::Drop(Pipe* p) {
    const auto it = std::find_if(connections.begin(), connections.end(),
                                 [p](const std::unique_ptr<Pipe>& c) { return c.get() == p; });
    if (it == connections.end()) return;
    std::unique_ptr<Pipe> connection = std::move(*it);
    connections.erase(it);
    // Dropped from its notifier's or its timer's own signal.
    Close(*connection, true);
}

void CommandListener::Channel::Close(Pipe& p, bool insideItsSignal) {
    if (p.pending) {
        // The system writes into the buffer until the call has ended.
        CancelIoEx(p.handle, &p.overlapped);
        DWORD bytes = 0;
        GetOverlappedResult(p.handle, &p.overlapped, &bytes, TRUE);
        p.pending = false;
    }
    DisconnectNamedPipe(p.handle);
    CloseHandle(p.handle);
    if (p.deadline) {
        p.deadline->stop();
        if (insideItsSignal)
            p.deadline.release()->deleteLater();
        else
            p.deadline.reset();
    }
    if (!p.notifier) {
        if (p.event) CloseHandle(p.event);
        return;
    }
    // The notifier watches the event until it is gone.
    p.notifier->setEnabled(false);
    const HANDLE event = p.event;
    if (insideItsSignal) {
        QObject::connect(p.notifier.get(), &QObject::destroyed, [event] { CloseHandle(event); });
        p.notifier.release()->deleteLater();
    } else {
        p.notifier.reset();
        CloseHandle(event);
    }
}

bool CommandListener::Channel::Known(const Pipe* p) const {
    if (offered.get() == p) return true;
    return std::any_of(connections.begin(), connections.end(),
                       [p](const std::unique_ptr<Pipe>& c) { return c.get() == p; });
}

} // namespace markora
