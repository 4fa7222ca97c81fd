#include "platform/InstanceAddress.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace markora {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// A runtime folder as the desktop's rules want it; made when missing. A folder
// of this user with a looser mode is closed to others rather than refused, as
// Qt does with its runtime location.
bool UsableRuntimeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

std::string TempFolder() {
    std::string temp = Environment("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    char resolved[PATH_MAX];
    if (::realpath(temp.c_str(), resolved)) return resolved;
    return WithoutTrailingSlashes(temp);
}

std::string UserName() {
    const passwd* user = ::getpwuid(::geteuid());
    return user && user->pw_name ? user->pw_name : "";
}

std::string HomeFolder() {
    const std::string home = Environment("HOME");
    return home.empty() ? "/" : WithoutTrailingSlashes(home);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

} // namespace

std::string RuntimeFolder() {
    const std::string fromEnvironment = Environment("XDG_RUNTIME_DIR");
    if (!fromEnvironment.empty() && UsableRuntimeFolder(fromEnvironment)) return fromEnvironment;
    const std::string fallback = TempFolder() + "/runtime-" + UserName();
    return UsableRuntimeFolder(fallback) ? fallback : std::string();
}

std::string CanonicalDisplayName(const std::string& display) {
    // [protocol/][host]:number[.screen], as Xlib and xcb read it. A path to the
    // server's socket ("/tmp/.X11-unix/X0") or a DECnet name ("host::0") is
    // left as it is: rare enough not to be worth a second spelling.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || display.front() == '/' ||
        (colon > 0 && display[colon - 1] == ':'))
        return display;
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    // The screen picks a part of the same server: one session all the same.
    if (const std::size_t dot = number.find('.'); dot != std::string::npos) number.resize(dot);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return display;
    errno = 0;
    const unsigned long n = std::strtoul(number.c_str(), nullptr, 10);
    if (errno == ERANGE || n > UINT_MAX) return display;
    // "unix" as host or protocol means the local socket, as no host at all does.
    if (host == "unix" || host == "unix/" || host == "unix/unix") host.clear();
    return host + ':' + std::to_string(n);
}

std::string InstanceLockPath(const std::string& folder, const std::string& name,
                             const std::string& display) {
    std::string session = display.empty() ? "default" : CanonicalDisplayName(display);
    // ":0" and "wayland-0" become file-name safe
    for (char& c : session) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) c = '_';
    }
    return Joined(folder, name + '-' + session + ".lock");
}

std::string SessionLockPath(const std::string& name) {
    // Never a folder shared by all users: the runtime folder is private, the
    // home folder the user's own.
    std::string folder = RuntimeFolder();
    if (folder.empty()) folder = HomeFolder();
    std::string display = Environment("DISPLAY");
    if (display.empty()) display = Environment("WAYLAND_DISPLAY");
    return InstanceLockPath(folder, name, display);
}

std::string ChannelPathForLock(const std::string& lockPath) {
    std::string path = lockPath;
    const std::string lock = ".lock";
    if (path.size() >= lock.size() &&
        path.compare(path.size() - lock.size(), lock.size(), lock) == 0)
        path.resize(path.size() - lock.size());
    return path + ".sock";
}

const char* CommandBytes(RemoteCommand command) {
    switch (command) {
    case RemoteCommand::Toggle:
        return "markora toggle\n";
    }
    return "";
}

SendResult SendCommandTo(const std::string& socketPath, RemoteCommand command, int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return SendResult::NoListener;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return SendResult::NoListener;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect either succeeds at once or fails at once (no file,
    // nobody listening on a file a dead instance left).
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return SendResult::NoListener;
    const char* message = CommandBytes(command);
    const std::size_t length = std::strlen(message);
    // MSG_NOSIGNAL: an instance that goes away meanwhile must not kill us by SIGPIPE.
    if (::send(fd, message, length, MSG_NOSIGNAL) != ssize_t(length)) return SendResult::NoAnswer;
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[16];
    pollfd p{fd, POLLIN, 0};
    while (reply.size() < sizeof kCommandTaken - 1) {
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return SendResult::NoAnswer;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return SendResult::NoAnswer;
        reply.append(buffer, std::size_t(n));
    }
    return reply.compare(0, sizeof kCommandTaken - 1, kCommandTaken) == 0 ? SendResult::Taken
                                                                          : SendResult::NoAnswer;
}

} // namespace markora
