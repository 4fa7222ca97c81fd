#pragma once

#include <string>
#include <vector>

// Where the running instance's lock and command socket live, and the client end
// of that socket, in plain C++: a `markora --toggle` start uses these before the
// Qt libraries are loaded at all, the running instance the same code through
// InstanceLock and InstanceChannel, so both always agree on the paths. Paths
// are byte strings in the file system's encoding.
//
// On Windows the lock is a named mutex of the user's session and the socket a
// named pipe (\\.\pipe\...) whose name carries the user's security
// identifier and the session's number; paths and names are UTF-8 there, and
// the runtime folder is the pipes' own namespace. The display's spelling and
// the lock file's path (CanonicalDisplayName, InstanceLockPath) are the POSIX
// side's only.
namespace markora {

// The name of the program's one instance lock.
inline constexpr char kInstanceLockName[] = "NoMultiMutex";

// The user's private runtime folder, the first of $XDG_RUNTIME_DIR,
// <$TMPDIR or /tmp>/runtime-<user> and <$XDG_CACHE_HOME or ~/.cache>/
// markora-runtime-<host> that is a folder (made with mode 0700 when missing),
// no link, owned by this user and of mode 0700; empty where none is. A folder
// this call did not make keeps its mode whatever it is: one that is not
// private is passed over, never closed. Relative paths in the variables count
// as unset.
struct RuntimeFolderChoice {
    std::string Folder;
    // Each folder passed over and why ("/tmp/runtime-ann belongs to another
    // user"), in the order they were tried.
    std::vector<std::string> Refused;
};
RuntimeFolderChoice ChooseRuntimeFolder();
std::string RuntimeFolder();

// One spelling for every way of naming the same X display: ":0", ":0.0",
// "unix:0" and "unix/:0" all give ":0". A display reached over TCP keeps its
// host ("localhost:0" is another connection than ":0", and another host is
// another desktop). Anything that is no X display name (a Wayland socket such
// as "wayland-0") comes back unchanged.
std::string CanonicalDisplayName(const std::string& display);

// The lock file's path for the given name and display, in folder.
std::string InstanceLockPath(const std::string& folder, const std::string& name,
                             const std::string& display);
// The path the lock of this name takes in this session: the runtime folder
// (the home folder where there is none), the display from the environment
// ($DISPLAY, else $WAYLAND_DISPLAY).
std::string SessionLockPath(const std::string& name);
// The channel's socket sits beside the instance lock: same folder, same session.
// (Windows: the pipe of this user and session named after the lock.)
std::string ChannelPathForLock(const std::string& lockPath);

// The one command another start of the program may send to the running
// instance: Start or Done, as F9 there.
enum class RemoteCommand { Toggle };
// The bytes of a command on the wire, the same on every system.
inline const char* CommandBytes(RemoteCommand command) {
    switch (command) {
    case RemoteCommand::Toggle:
        return "markora toggle\n";
    }
    return "";
}
// A longer message is cut off and dropped unread.
inline constexpr int kMaxCommandMessage = 64;
// The reply of the instance once it has taken a command.
inline constexpr char kCommandTaken[] = "ok\n";

enum class SendResult {
    Taken,      // the running instance took the command
    NoListener, // no socket, or nobody listening: no instance runs
    NoAnswer,   // connected, but no reply in time
};
// Sends one command and waits up to timeoutMs for the instance's reply.
SendResult SendCommandTo(const std::string& socketPath, RemoteCommand command,
                         int timeoutMs = 3000);

} // namespace markora
