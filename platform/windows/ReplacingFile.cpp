#include "common/ReplacingFile.h"

#include "common/FileError.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace markora {
namespace {

using windows::Wide;

constexpr std::size_t kBufferSize = 1 << 20;
// Leaves room for the prefix and suffix of the temporary name within the
// 255-character limit of a file name, so a long target name still saves.
constexpr std::size_t kMaxBaseInTempName = 200;

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The old file's access list, so the new file beside it is never open to more
// users than the old one, not even before it replaces it; ReplaceFileW then
// gives the new file the old one's security as a whole.
struct OldSecurity {
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    SECURITY_ATTRIBUTES Attributes{};
    explicit OldSecurity(const std::wstring& name) {
        PACL dacl = nullptr;
        if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &Descriptor) != ERROR_SUCCESS)
            Descriptor = nullptr;
        Attributes.nLength = sizeof Attributes;
        Attributes.lpSecurityDescriptor = Descriptor;
    }
    ~OldSecurity() {
        if (Descriptor) LocalFree(Descriptor);
    }
    OldSecurity(const OldSecurity&) = delete;
    OldSecurity& operator=(const OldSecurity&) = delete;
};

} // namespace

ReplacingFile::ReplacingFile(const std::string& fileName)
    : fullName_(AbsoluteName(fileName)), path_(fullName_) {
    if (path_.Fault() != PathFault::None) FailCreate();
    const std::string& folder = path_.FolderName();
    std::string base = path_.Base();
    base.resize(std::min(base.size(), kMaxBaseInTempName));

    // A folder or a device where the file should be is not ours to replace. A
    // read-only file is the user's decision to keep it, and a file we may not
    // write (or that another program holds without sharing) is refused before
    // any encoding, as on a plain save.
    const std::wstring target = Wide(path_.FolderName() + path_.Base());
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing) {
        if (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY))
            FailCreate();
        const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) FailCreate();
        CloseHandle(probe);
    }
    buffer_.resize(kBufferSize);

    // The name is unique enough to make a clash rare; CREATE_NEW makes a clash
    // safe. A new file gets the folder's inherited access list, as any new file.
    // A replacement starts with the old file's access list and attributes
    // (hidden, say), as the POSIX side gives it the old mode before a byte is
    // written; ReplaceFileW would carry them over at the end, but a MoveFileExW
    // in its place would not.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributesOfTemp =
        replacing && (attributes & kKept) ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
    std::optional<OldSecurity> security;
    if (replacing) security.emplace(target);
    SECURITY_ATTRIBUTES* attributesOfNew =
        security && security->Descriptor ? &security->Attributes : nullptr;
    static unsigned counter = 0;
    const auto now = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = folder + "." + base + "." + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(now % 1000000007ull) + "-" + std::to_string(++counter) + ".tmp";
        const HANDLE handle = CreateFileW(Wide(tempName_).c_str(), GENERIC_WRITE, 0,
                                          attributesOfNew, CREATE_NEW, attributesOfTemp, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            break;
        }
        fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd_ < 0) {
            CloseHandle(handle);
            DeleteFileW(Wide(tempName_).c_str());
            break;
        }
    }
    // Unlike a POSIX folder, a Windows folder that refuses new files is not
    // worked around by rewriting the file in place: the old file stays as it is.
    if (fd_ < 0) {
        tempName_.clear();
        FailCreate();
    }
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) _close(fd_);
    if (!committed_ && !tempName_.empty()) DeleteFileW(Wide(tempName_).c_str());
}

void ReplacingFile::FailCreate() const {
    throw FileError("Datei " + fullName_ + " kann nicht erstellt werden");
}

void ReplacingFile::Write(const std::uint8_t* data, std::size_t size) {
    if (size <= buffer_.size() - used_) {
        std::copy(data, data + size, buffer_.data() + used_);
        used_ += size;
        return;
    }
    Flush();
    if (size < buffer_.size()) {
        std::copy(data, data + size, buffer_.data());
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
    const HANDLE handle = HandleOf(fd_);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
            throw FileError("Stream-Write-Fehler");
        data += written;
        size -= written;
    }
}

void ReplacingFile::Commit() {
    Flush();
    // A full disk or a lost network share may show only now: the data must be on
    // disk before the old file goes.
    if (!FlushFileBuffers(HandleOf(fd_))) throw FileError("Stream-Write-Fehler");
    const int rc = _close(fd_);
    fd_ = -1;
    if (rc != 0) throw FileError("Stream-Write-Fehler");
    const std::wstring target = Wide(path_.FolderName() + path_.Base());
    const std::wstring temp = Wide(tempName_);
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Keeps the old file's security, attributes and creation time.
        if (!ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr)) {
            // With no backup name this one means the old file is gone already
            // and only the new one's rename is left to do.
            if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
                FailCreate();
        }
    } else if (!MoveFileExW(temp.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        FailCreate();
    }
    committed_ = true;
}

} // namespace markora
