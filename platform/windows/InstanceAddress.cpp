#include "platform/InstanceAddress.h"

#include "platform/windows/TokenUser.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <aclapi.h>

#include <cstring>

namespace markora {

namespace {

constexpr char kPipeNamespace[] = "\\\\.\\pipe\\";

// A user name where the token tells no identifier: a pipe name of its own all
// the same.
std::string UserPart() {
    std::string user = windows::ProcessUserText();
    if (!user.empty()) return user;
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size)) user = windows::Utf8(name);
    // A backslash would start a new level of the pipe's name.
    for (char& c : user)
        if (c == '\\') c = '_';
    return user.empty() ? std::string("unknown") : user;
}

std::string SessionPart() {
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) return "unknown";
    return std::to_string(session);
}

struct Handle {
    HANDLE value;
    ~Handle() {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

ULONGLONG Remaining(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    return now < deadline ? deadline - now : 0;
}

// One overlapped read or write, waited for until the deadline; a transfer that
// runs out of time is cancelled, so the buffer is free again when this returns.
bool Transfer(HANDLE pipe, bool write, char* data, DWORD size, DWORD& done, ULONGLONG deadline) {
    Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    if (!event.value) return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.value;
    done = 0;
    const BOOL ok = write ? WriteFile(pipe, data, size, nullptr, &overlapped)
                          : ReadFile(pipe, data, size, nullptr, &overlapped);
    if (!ok && GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(event.value, DWORD(Remaining(deadline))) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
        GetOverlappedResult(pipe, &overlapped, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &done, FALSE) && done > 0;
}

// A pipe of this name that another user made first (the name is public) is
// not our instance: it gets no command, and the caller starts one, which then
// tells why it cannot listen. Only this user, or the system's trusted
// installers, can give a pipe this user as its owner.
bool OwnedByThisUser(HANDLE pipe) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    wchar_t* text = nullptr;
    const bool ours = owner && ConvertSidToStringSidW(owner, &text) &&
                      windows::Utf8(text) == windows::ProcessUserText();
    if (text) LocalFree(text);
    LocalFree(descriptor);
    return ours;
}

} // namespace

RuntimeFolderChoice ChooseRuntimeFolder() {
    // Nothing to choose: the pipe's namespace is the system's, and the pipe's
    // own access list keeps other users out.
    return {kPipeNamespace, {}};
}

std::string RuntimeFolder() {
    return ChooseRuntimeFolder().Folder;
}

std::string SessionLockPath(const std::string& name) {
    // The mutex's name in the namespace of the user's session: another
    // session's instance is another desktop's.
    return "Local\\" + name;
}

std::string ChannelPathForLock(const std::string& lockPath) {
    // Pipe names are one namespace for the whole machine, so the name carries
    // the user and the session: another user's or another session's instance
    // is never reached, and neither can take this one's name by mistake.
    const std::size_t slash = lockPath.find_last_of("\\/");
    const std::string lock = slash == std::string::npos ? lockPath : lockPath.substr(slash + 1);
    return kPipeNamespace + std::string("Markora-") + lock + '-' + UserPart() + '-' + SessionPart();
}

SendResult SendCommandTo(const std::string& socketPath, RemoteCommand command, int timeoutMs) {
    const std::wstring name = windows::Wide(socketPath);
    // One bound for the whole exchange, the wait for a busy pipe included:
    // a key bound to --toggle never hangs longer than the Linux client's
    // wait for its reply.
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs > 0 ? timeoutMs : 0);
    Handle pipe{INVALID_HANDLE_VALUE};
    for (;;) {
        // Identification only: whoever serves the pipe may ask who we are,
        // never act as us.
        pipe.value = CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe.value != INVALID_HANDLE_VALUE) break;
        // No pipe, or none we may open: no instance of ours runs.
        if (GetLastError() != ERROR_PIPE_BUSY) return SendResult::NoListener;
        // Every instance is taken; the listener offers the next one as soon
        // as it has one free. Zero would mean the pipe's own default wait.
        const ULONGLONG left = Remaining(deadline);
        if (left == 0) return SendResult::NoAnswer;
        if (!WaitNamedPipeW(name.c_str(), DWORD(left))) {
            if (GetLastError() == ERROR_SEM_TIMEOUT) return SendResult::NoAnswer;
            return SendResult::NoListener; // gone meanwhile
        }
    }
    if (!OwnedByThisUser(pipe.value)) return SendResult::NoListener;
    // One write is one message of the pipe: the whole command, which the
    // instance reads as the Linux side reads up to the sender's close.
    std::string message = CommandBytes(command);
    DWORD done = 0;
    if (!Transfer(pipe.value, true, message.data(), DWORD(message.size()), done, deadline) ||
        done != message.size())
        return SendResult::NoAnswer;
    std::string reply;
    char buffer[16];
    while (reply.size() < sizeof kCommandTaken - 1) {
        if (!Transfer(pipe.value, false, buffer, sizeof buffer, done, deadline))
            return SendResult::NoAnswer;
        reply.append(buffer, done);
    }
    return reply.compare(0, sizeof kCommandTaken - 1, kCommandTaken) == 0 ? SendResult::Taken
                                                                          : SendResult::NoAnswer;
}

} // namespace markora
