#include "output/ReplacingFile.h"

#include "output/ExportError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Leaves room for the prefix and suffix of the temporary name within the
// 255-byte limit of a file name, so a long target name still saves.
constexpr std::size_t kMaxBaseInTempName = 200;
// The kernel's own limit on links followed for one name.
constexpr int kMaxLinkHops = 40;

std::string AbsoluteName(const std::string& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : absolute.string();
}

void SplitPath(const std::string& path, std::string& folder, std::string& base) {
    const auto slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Saving over a symbolic link replaces the file it points to, not the link. The
// links are followed here, in our code, so the kernel's protected-symlinks rule
// (which guards only links the kernel follows itself, and only where it is
// switched on) is applied by hand at every hop: in a sticky folder that everyone
// may write to, such as /tmp, a link is followed only when it is ours or its
// folder's owner's. Anyone else could have planted it to make us overwrite a
// file of ours that they cannot touch. Gives nothing for a refused link or a loop.
//
// The decision rests on lstat of the link and stat of its folder, made before
// the link is read. Between the two, only those the rule trusts can swap the
// link: a sticky folder lets no one but the link's owner and the folder's owner
// rename or remove it, and in any other folder the rule trusts whoever may write
// there. The final name is then used without following it again: the rename
// replaces whatever link may appear there, and the in-place rewrite opens it
// with O_NOFOLLOW and checks that it is the very file looked at.
std::optional<std::string> FollowLinks(std::string name) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat link;
        if (lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
        std::string folder, base;
        SplitPath(name, folder, base);
        struct stat dir;
        if (stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return std::nullopt;
        const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
        if (shared && link.st_uid != geteuid() && link.st_uid != dir.st_uid) return std::nullopt;
        char target[PATH_MAX];
        const ssize_t n = readlink(name.c_str(), target, sizeof target);
        if (n <= 0 || std::size_t(n) == sizeof target) return std::nullopt;
        name = target[0] == '/' ? std::string(target, std::size_t(n))
                                : folder + std::string(target, std::size_t(n));
    }
    return std::nullopt;
}

// access() lets root write any file. A read-only mark is still a decision to
// respect: root is refused its own file without the owner's write bit, and any
// file without a write bit at all, much as root may run only what has some
// execute bit.
bool MayWrite(const std::string& name, const struct stat& st) {
    if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
    const mode_t bits = st.st_uid == geteuid() ? S_IWUSR : (S_IWUSR | S_IWGRP | S_IWOTH);
    return (st.st_mode & bits) != 0;
}

// Only a folder that refuses new files for lack of permission lets a file be
// rewritten in place. A full disk, a quota or no free inodes would most likely
// stop the rewrite as well, and then midway, with the old content gone.
bool RefusedForLackOfPermission(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

enum class Room { Reserved, NoSpace, CannotReserve };

// Makes sure the whole new content will fit before a byte of the old file
// changes. FALLOC_FL_KEEP_SIZE and not posix_fallocate: that one grows the file,
// and where the filesystem sets the size as it allocates (ext4) a disk that fills
// part way leaves it longer than it was; where the filesystem cannot reserve,
// glibc's stand-in writes into the file itself.
Room ReserveRoom(int fd, std::size_t size) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        return Room::NoSpace;
    if (size == 0) return Room::Reserved;
    int rc;
    do
        rc = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return Room::Reserved;
    // A filesystem that cannot reserve space (NFS before 4.2, many FUSE
    // filesystems) gives no way to know the rewrite will fit; even overwriting
    // blocks the file already has can need new ones on a copy-on-write server.
    // The rewrite is refused there: the user can still save to another folder,
    // while a rewrite that stops short would destroy the file.
    if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) return Room::CannotReserve;
    return Room::NoSpace;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // the rename is done; failing to make it durable is no reason to report failure
    close(fd);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& fileName) : fullName_(AbsoluteName(fileName)) {
    auto followed = FollowLinks(fileName);
    if (!followed) FailCreate();
    finalName_ = std::move(*followed);
    std::string folder, base;
    SplitPath(finalName_, folder, base);
    if (base.empty()) FailCreate();
    base.resize(std::min(base.size(), kMaxBaseInTempName));

    // A folder, a FIFO or a device where the file should be is not ours to
    // replace; a file the user may not write is refused even where the folder
    // would let the rename replace it.
    struct stat old;
    const bool replacing = lstat(finalName_.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || !MayWrite(finalName_, old))) FailCreate();
    buffer_.resize(kBufferSize);

    // The name is unique enough to make a clash rare; O_EXCL makes a clash safe.
    // A new file gets mode 0666 and lets the umask (and a default ACL) decide, as
    // any new file. A replacement starts private and gets the old file's mode
    // below, before a byte is written, so it is never readable by more people
    // than the old file was, not even for a moment.
    const mode_t mode = replacing ? 0600 : 0666;
    static unsigned counter = 0;
    const auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = folder + "." + base + "." + std::to_string(getpid()) + "-" +
                    std::to_string(now % 1000000007ull) + "-" + std::to_string(++counter) + ".tmp";
        fd_ = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd_ < 0 && error != EEXIST) break;
    }
    if (fd_ < 0) {
        tempName_.clear();
        buffer_.clear();
        buffer_.shrink_to_fit();
        if (!replacing || !RefusedForLackOfPermission(error)) FailCreate();
        // A folder the user may not write to can still hold a file the user may
        // write: that file is rewritten in place. Opened now, without truncating,
        // so that a file that cannot be written is refused before any encoding.
        fd_ = open(finalName_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened;
        if (fd_ >= 0 && (fstat(fd_, &opened) != 0 || opened.st_dev != old.st_dev ||
                         opened.st_ino != old.st_ino)) {
            close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) FailCreate();
        inPlace_ = true;
        return;
    }

    // Replacing a file keeps its owner and permissions, so a save does not open up
    // or lock out a file the user had set up. Only root may give a file away; a
    // user may still keep the group if a member of it. The owner first: changing
    // it may clear permission bits.
    if (replacing) {
        if (fchown(fd_, old.st_uid, old.st_gid) != 0)
            (void)fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        fchmod(fd_, old.st_mode & 0777);
    }
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !tempName_.empty()) unlink(tempName_.c_str());
}

void ReplacingFile::FailCreate() const {
    throw ExportError("Datei " + fullName_ + " kann nicht erstellt werden");
}

void ReplacingFile::Write(const std::uint8_t* data, std::size_t size) {
    if (inPlace_) {
        // nothing reaches the file before Commit
        buffer_.insert(buffer_.end(), data, data + size);
        return;
    }
    if (size <= buffer_.size() - used_) {
        std::memcpy(buffer_.data() + used_, data, size);
        used_ += size;
        return;
    }
    Flush();
    if (size < buffer_.size()) {
        std::memcpy(buffer_.data(), data, size);
        used_ = size;
        return;
    }
    WriteAll(data, size);
}

void ReplacingFile::Flush() {
    WriteAll(buffer_.data(), used_);
    used_ = 0;
}

void ReplacingFile::WriteAll(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ExportError("Stream-Write-Fehler");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void ReplacingFile::Commit() {
    if (inPlace_) {
        switch (ReserveRoom(fd_, buffer_.size())) {
        case Room::Reserved:
            break;
        case Room::NoSpace:
            throw ExportError("Stream-Write-Fehler");
        case Room::CannotReserve:
            FailCreate();
        }
        // Written over the old bytes from the start, then cut to the new length,
        // so a longer old file leaves no tail behind the new picture.
        WriteAll(buffer_.data(), buffer_.size());
        if (ftruncate(fd_, static_cast<off_t>(buffer_.size())) != 0)
            throw ExportError("Stream-Write-Fehler");
        if (fsync(fd_) != 0 && errno != EINVAL) throw ExportError("Stream-Write-Fehler");
        const int rc = close(fd_);
        fd_ = -1;
        if (rc != 0) throw ExportError("Stream-Write-Fehler");
        committed_ = true;
        return;
    }
    Flush();
    // A full disk or a lost network share may show only now: the data must be on
    // disk before the old file goes.
    if (fsync(fd_) != 0 && errno != EINVAL) throw ExportError("Stream-Write-Fehler");
    const int rc = close(fd_);
    fd_ = -1;
    if (rc != 0) throw ExportError("Stream-Write-Fehler");
    if (rename(tempName_.c_str(), finalName_.c_str()) != 0) FailCreate();
    committed_ = true;
    std::string folder, base;
    SplitPath(finalName_, folder, base);
    SyncFolder(folder);
}

} // namespace markora
