#include "common/ReplacingFile.h"

#include "common/FileError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Leaves room for the prefix and suffix of the temporary name within the
// 255-byte limit of a file name, so a long target name still saves.
constexpr std::size_t kMaxBaseInTempName = 200;

// The access check on the very file the descriptor holds, not on whatever the
// name leads to by now. Where the kernel lacks faccessat2 (before 5.8), glibc
// refuses AT_EMPTY_PATH and the descriptor is named through /proc.
bool AccessAllowsWrite(int fd) {
    if (faccessat(fd, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    const std::string byNumber = "/proc/self/fd/" + std::to_string(fd);
    return faccessat(AT_FDCWD, byNumber.c_str(), W_OK, AT_EACCESS) == 0;
}

// access() lets root write any file. A read-only mark is still a decision to
// respect: root is refused its own file without the owner's write bit, and any
// file without a write bit at all, much as root may run only what has some
// execute bit.
bool MayWrite(int fd, const struct stat& st) {
    if (!AccessAllowsWrite(fd)) return false;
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

void SyncFolder(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // the rename is done; failing to make it durable is no reason to report failure
    close(fd);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& fileName)
    : fullName_(AbsoluteName(fileName)), path_(fileName) {
    if (path_.Fault() != PathFault::None) FailCreate();
    const int folder = path_.Folder();
    const std::string& name = path_.Base();

    // Every check, and the mode kept, comes from one descriptor of the file that
    // is there, so a file swapped in after the check cannot lend its mode. A
    // folder, a FIFO, a device or a link appearing where the file should be is
    // not ours to replace; a file the user may not write is refused even where
    // the folder would let the rename replace it.
    struct stat old {};
    bool replacing = false;
    if (const int check = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        check >= 0) {
        const bool writable =
            fstat(check, &old) == 0 && S_ISREG(old.st_mode) && MayWrite(check, old);
        close(check);
        if (!writable) FailCreate();
        replacing = true;
    } else if (errno != ENOENT) {
        FailCreate();
    }
    // A file of the user's own keeps its mode; root gives another user's file
    // back to its owner and so keeps theirs. Anything else (a neighbour's file in
    // a shared folder, which they may remove again before the rename) lends the
    // new file nothing: it is made as a new file of the user's.
    const bool ours = replacing && old.st_uid == geteuid();
    const bool givesBack = replacing && !ours && geteuid() == 0;
    buffer_.resize(kBufferSize);

    // The name is unique enough to make a clash rare; O_EXCL makes a clash safe.
    // A new file gets mode 0666 and lets the umask (and a default ACL) decide, as
    // any new file. A file that keeps an old mode starts private and gets that
    // mode below, before a byte is written, so it is never readable by more
    // people than the old file was, not even for a moment.
    const mode_t mode = ours || givesBack ? 0600 : 0666;
    std::string base = name.substr(0, kMaxBaseInTempName);
    static unsigned counter = 0;
    const auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempBase_ = "." + base + "." + std::to_string(getpid()) + "-" +
                    std::to_string(now % 1000000007ull) + "-" + std::to_string(++counter) + ".tmp";
        fd_ = openat(folder, tempBase_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd_ < 0 && error != EEXIST) break;
    }
    if (fd_ < 0) {
        tempBase_.clear();
        buffer_.clear();
        buffer_.shrink_to_fit();
        if (!replacing || !RefusedForLackOfPermission(error)) FailCreate();
        // A folder the user may not write to can still hold a file the user may
        // write: that file is rewritten in place. Opened now, without truncating,
        // so that a file that cannot be written is refused before any encoding,
        // and only while it is still the file checked above.
        fd_ = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
    tempName_ = path_.FolderName() + tempBase_;

    // Replacing a file keeps its owner and permissions, so a save does not open up
    // or lock out a file the user had set up. Only root may give a file away; a
    // user may still keep the group if a member of it. The owner first: changing
    // it may clear permission bits. Where root cannot give the file back (a
    // network share that maps root to nobody), it stays private.
    if (ours) {
        (void)fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        fchmod(fd_, old.st_mode & 0777);
    } else if (givesBack && fchown(fd_, old.st_uid, old.st_gid) == 0) {
        fchmod(fd_, old.st_mode & 0777);
    }
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !tempBase_.empty()) unlinkat(path_.Folder(), tempBase_.c_str(), 0);
}

void ReplacingFile::FailCreate() const {
    throw FileError("Datei " + fullName_ + " kann nicht erstellt werden");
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
        if (n <= 0) throw FileError("Stream-Write-Fehler");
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
            throw FileError("Stream-Write-Fehler");
        case Room::CannotReserve:
            FailCreate();
        }
        // Written over the old bytes from the start, then cut to the new length,
        // so a longer old file leaves no tail behind the new picture.
        WriteAll(buffer_.data(), buffer_.size());
        if (ftruncate(fd_, static_cast<off_t>(buffer_.size())) != 0)
            throw FileError("Stream-Write-Fehler");
        if (fsync(fd_) != 0 && errno != EINVAL) throw FileError("Stream-Write-Fehler");
        const int rc = close(fd_);
        fd_ = -1;
        if (rc != 0) throw FileError("Stream-Write-Fehler");
        committed_ = true;
        return;
    }
    Flush();
    // A full disk or a lost network share may show only now: the data must be on
    // disk before the old file goes.
    if (fsync(fd_) != 0 && errno != EINVAL) throw FileError("Stream-Write-Fehler");
    const int rc = close(fd_);
    fd_ = -1;
    if (rc != 0) throw FileError("Stream-Write-Fehler");
    if (renameat(path_.Folder(), tempBase_.c_str(), path_.Folder(), path_.Base().c_str()) != 0)
        FailCreate();
    committed_ = true;
    SyncFolder(path_.Folder());
}

} // namespace markora
