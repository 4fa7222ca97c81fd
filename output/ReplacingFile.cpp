#include "output/ReplacingFile.h"

#include "output/ExportError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Leaves room for the prefix and suffix of the temporary name within the
// 255-byte limit of a file name, so a long target name still saves.
constexpr std::size_t kMaxBaseInTempName = 200;

std::string AbsoluteName(const std::string& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : absolute.string();
}

// Saving over a symbolic link replaces the file it points to, not the link.
std::string ResolveLink(const std::string& fileName) {
    struct stat st;
    if (lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
    std::error_code ec;
    const auto resolved = std::filesystem::weakly_canonical(fileName, ec);
    return ec ? fileName : resolved.string();
}

void SplitPath(const std::string& path, std::string& folder, std::string& base) {
    const auto slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // the rename is done; failing to make it durable is no reason to report failure
    close(fd);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& fileName)
    : fullName_(AbsoluteName(fileName)), finalName_(ResolveLink(fileName)) {
    std::string folder, base;
    SplitPath(finalName_, folder, base);
    if (base.empty()) FailCreate();
    base.resize(std::min(base.size(), kMaxBaseInTempName));

    // The name is unique enough to make a clash rare; O_EXCL makes a clash safe.
    // Mode 0666 lets the umask (and a default ACL) decide, as for any new file.
    static unsigned counter = 0;
    const auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = folder + "." + base + "." + std::to_string(getpid()) + "-" +
                    std::to_string(now % 1000000007ull) + "-" + std::to_string(++counter) + ".tmp";
        fd_ = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    struct stat st;
    const bool replacing = stat(finalName_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (fd_ < 0) {
        tempName_.clear();
        // A folder the user may not write to can still hold a file the user may
        // write: that file is rewritten in place. Opened now, without truncating,
        // so that a file that cannot be written is refused before any encoding.
        if (replacing) fd_ = open(finalName_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) FailCreate();
        inPlace_ = true;
        return;
    }

    // Replacing a file keeps its owner and permissions, so a save does not open up
    // or lock out a file the user had set up. Only root may give a file away; a
    // user may still keep the group if a member of it. The owner first: changing
    // it may clear permission bits.
    if (replacing) {
        if (fchown(fd_, st.st_uid, st.st_gid) != 0)
            (void)fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        fchmod(fd_, st.st_mode & 0777);
    }
    buffer_.resize(kBufferSize);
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
        if (ftruncate(fd_, 0) != 0) throw ExportError("Stream-Write-Fehler");
        WriteAll(buffer_.data(), buffer_.size());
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
