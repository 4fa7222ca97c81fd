#include "platform/InstanceAddress.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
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

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%03o", unsigned(mode & 0777));
    return text;
}

// A runtime folder as the desktop's rules want it: a real folder of this user
// that nobody else may enter, made with mode 0700 when missing. An existing
// folder keeps its mode: it may be a team's folder that was named here by
// mistake, and closing it would lock the team out, so it is refused instead.
// Returns why not, or nothing when the folder will do.
std::optional<std::string> RuntimeFolderProblem(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // Made now, so ours to put right where the umask took the owner's
        // bits; through a descriptor opened without following a link, so
        // that nothing but the folder just made can change.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return "it cannot be opened (" + ErrnoText(errno) + ')';
        struct stat st {};
        const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                        ((st.st_mode & 0777) == 0700 || ::fchmod(fd, 0700) == 0);
        ::close(fd);
        if (!ok) return std::string("it cannot be made private");
        return std::nullopt;
    }
    if (errno != EEXIST) return "it cannot be made (" + ErrnoText(errno) + ')';
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return "it cannot be looked at (" + ErrnoText(errno) + ')';
    // A link could be turned to another folder once it was checked.
    if (S_ISLNK(st.st_mode)) return std::string("it is a link");
    if (!S_ISDIR(st.st_mode)) return std::string("it is no folder");
    if (st.st_uid != ::geteuid()) return std::string("it belongs to another user");
    if ((st.st_mode & 077) != 0)
        return "it is open to other users (mode " + OctalMode(st.st_mode) + ')';
    if ((st.st_mode & 0700) != 0700)
        return "its owner may not write there (mode " + OctalMode(st.st_mode) + ')';
    return std::nullopt;
}

// The base-directory rules: a relative path in one of the variables is invalid
// and ignored, as if it were unset (a relative one would move with the
// current folder of each process).
std::string AbsoluteFromEnvironment(const char* name) {
    std::string value = Environment(name);
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string TempFolder() {
    std::string temp = AbsoluteFromEnvironment("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    char resolved[PATH_MAX];
    if (::realpath(temp.c_str(), resolved)) return resolved;
    return WithoutTrailingSlashes(temp);
}

std::string UserName() {
    const passwd* user = ::getpwuid(::geteuid());
    // A user without an entry still gets a name of their own.
    return user && user->pw_name && *user->pw_name ? user->pw_name : std::to_string(::geteuid());
}

// As a file name: a host name holds no '/', but the kernel takes any bytes.
std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    std::string host = name;
    for (char& c : host) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!safe) c = '_';
    }
    return host.empty() || host == "." || host == ".." ? std::string("localhost") : host;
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

RuntimeFolderChoice ChooseRuntimeFolder() {
    // A folder that will not do is passed over for the next one rather than
    // used without a socket: the user keeps a --toggle that works, and the
    // instance tells what it passed over. A --toggle start finds the same
    // folder, since it tries the same ones in the same order.
    RuntimeFolderChoice choice;
    const auto usable = [&choice](const std::string& folder, const std::string& label) {
        const std::optional<std::string> problem = RuntimeFolderProblem(folder);
        if (!problem) {
            choice.Folder = folder;
            return true;
        }
        choice.Refused.push_back(label + ": " + *problem);
        return false;
    };
    const std::string fromEnvironment = Environment("XDG_RUNTIME_DIR");
    if (!fromEnvironment.empty() && fromEnvironment.front() != '/')
        choice.Refused.push_back("XDG_RUNTIME_DIR=" + fromEnvironment + ": it is no absolute path");
    else if (!fromEnvironment.empty() &&
             usable(fromEnvironment, "XDG_RUNTIME_DIR=" + fromEnvironment))
        return choice;
    // The common fallback where no login manager made a runtime folder; in a
    // shared temporary folder anyone may take its name first.
    const std::string temporary = TempFolder() + "/runtime-" + UserName();
    if (usable(temporary, temporary)) return choice;
    // Then a folder nobody else can take from the user: under the user's own
    // cache, which the base-directory rules let a program make with mode 0700.
    // Named after the host, since a home shared over the network is shared
    // with other machines, whose lock on a display of the same number must not
    // look like an instance here, nor can a socket reach them.
    std::string cache = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = AbsoluteFromEnvironment("HOME");
        if (home.empty()) return choice;
        cache = WithoutTrailingSlashes(home) + "/.cache";
    }
    cache = WithoutTrailingSlashes(cache);
    (void)::mkdir(cache.c_str(), 0700); // an existing one stays as it is
    const std::string own = cache + "/markora-runtime-" + HostName();
    usable(own, own);
    return choice;
}

std::string RuntimeFolder() {
    return ChooseRuntimeFolder().Folder;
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
