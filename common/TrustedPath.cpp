#include "common/TrustedPath.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace markora {
namespace {

// The kernel's own limit on links followed for one name.
constexpr int kMaxLinkHops = 40;

// Puts the components of path in front of the ones still to walk; "." and the
// empty ones between double slashes name the folder already reached.
void PushFront(std::deque<std::string>& rest, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

bool SharedSticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

} // namespace

std::string AbsoluteName(const std::string& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : absolute.string();
}

void TrustedPath::Fail(PathFault fault, int error) {
    fault_ = fault;
    error_ = error;
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
    base_.clear();
}

TrustedPath::~TrustedPath() {
    if (folder_ >= 0) close(folder_);
}

TrustedPath::TrustedPath(const std::string& name) {
    Walk(name);
}

// The walk starts at "/" with the name made absolute: the current folder's name
// comes from getcwd and has no links in it, so FolderName() stays free of links
// and ".." can be taken off it by name while the descriptor goes up for real.
void TrustedPath::Walk(const std::string& name) {
    const std::string absolute = AbsoluteName(name);
    if (absolute.empty() || absolute.front() != '/') return Fail(PathFault::Unreachable, ENOENT);
    // "dir/" names a folder, whatever "dir" is.
    if (absolute.back() == '/') return Fail(PathFault::Unreachable, EISDIR);
    std::deque<std::string> rest;
    PushFront(rest, absolute);

    const auto restart = [this] {
        if (folder_ >= 0) close(folder_);
        folder_ = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        folderName_ = "/";
        return folder_ >= 0;
    };
    // O_NOFOLLOW: a folder swapped for a link since it was looked at is not
    // entered. Opened for reading where it may be read: unlike O_PATH, that
    // mounts a folder that is mounted on demand (autofs) before it is entered.
    // A folder the user may pass through but not read is held with O_PATH.
    const auto enter = [this](const std::string& part) {
        int next = openat(folder_, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == EACCES)
            next = openat(folder_, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return false;
        close(folder_);
        folder_ = next;
        if (part != "..")
            folderName_ += part + '/';
        else if (folderName_.size() > 1)
            folderName_.erase(folderName_.rfind('/', folderName_.size() - 2) + 1);
        return true;
    };
    if (!restart()) return Fail(PathFault::Unreachable, errno);

    int hops = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (part == "..") {
            if (last) return Fail(PathFault::Unreachable, EISDIR);
            if (!enter(part)) return Fail(PathFault::Unreachable, errno);
            continue;
        }
        struct stat st;
        if (fstatat(folder_, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last) {
                base_ = part; // a new file
                return;
            }
            return Fail(PathFault::Unreachable, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            if (last) {
                base_ = part;
                return;
            }
            if (!enter(part)) return Fail(PathFault::Unreachable, errno);
            continue;
        }
        if (++hops > kMaxLinkHops) return Fail(PathFault::Unreachable, ELOOP);
        // The decision rests on the link's owner and its folder, both looked at
        // before the link is read. Between the two only those the rule trusts can
        // swap the link: a sticky folder lets no one but the link's owner and the
        // folder's owner rename or remove it, and in any other folder the rule
        // trusts whoever may write there.
        struct stat folder;
        if (fstat(folder_, &folder) != 0) return Fail(PathFault::Unreachable, errno);
        if (SharedSticky(folder) && st.st_uid != geteuid() && st.st_uid != folder.st_uid)
            return Fail(PathFault::RefusedLink, EPERM);
        char target[PATH_MAX];
        const ssize_t n = readlinkat(folder_, part.c_str(), target, sizeof target);
        if (n <= 0 || std::size_t(n) == sizeof target)
            return Fail(PathFault::Unreachable, n < 0 ? errno : ENAMETOOLONG);
        const std::string to(target, std::size_t(n));
        if (last && to.back() == '/') return Fail(PathFault::Unreachable, EISDIR);
        if (to.front() == '/' && !restart()) return Fail(PathFault::Unreachable, errno);
        PushFront(rest, to);
    }
    // Nothing left to be the last name: the path ends in "/" itself.
    Fail(PathFault::Unreachable, EISDIR);
}

} // namespace markora
