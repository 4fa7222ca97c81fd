#pragma once

#include "common/ByteSink.h"
#include "common/TrustedPath.h"

#include <string>
#include <vector>

namespace markora {

// Writes a new file beside the target and renames it over the target only when
// every byte is on disk, so a failed save (full disk, no access, an encoder
// error) never leaves a truncated file and never destroys the file that was
// there. Without Commit the temporary file is removed again.
//
// A replaced file of the user's own keeps its permission bits and its group
// (where the user is a member), and the new file is never readable by more
// people in between. A file of someone else's gives nothing to the new one: it
// is made as any new file of the user's, with the umask's mode, since anyone
// may plant a file at a name in a shared folder and remove it again before the
// rename. Only root, which gives the file back to its owner, keeps the owner's
// mode as well.
//
// A file the user may not write is refused, even where the folder would let it
// be replaced, and so is a path through a symbolic link that someone else
// planted in a shared sticky folder such as /tmp, as the file's name or as a
// folder on the way (see TrustedPath; other links are followed, the file they
// lead to is replaced).
//
// Where the folder refuses new files for lack of permission but the existing
// target may be written, the file is rewritten in place instead, as a plain save
// would: the whole content is kept in memory, and only at Commit, once the space
// for all of it is reserved, is the target overwritten and cut to the new length,
// so an encoder error or a full disk still leaves it untouched; a write that
// fails after that is reported as well. Where the file system cannot reserve
// space, the rewrite is refused. Any other reason the folder refuses a new file
// (a full disk, no free inodes) is reported, never worked around.
//
// Errors are FileError with the platform texts the user knows:
// "Datei <full name> kann nicht erstellt werden" when the file cannot be created
// or put in place, "Stream-Write-Fehler" when writing stops short or the new
// content would not fit.
class ReplacingFile final : public ByteSink {
  public:
    explicit ReplacingFile(const std::string& fileName);
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) override;
    void Commit();

    const std::string& TemporaryName() const { return tempName_; }
    bool WritesInPlace() const { return inPlace_; }

  private:
    void Flush();
    void WriteAll(const std::uint8_t* data, std::size_t size);
    [[noreturn]] void FailCreate() const;

    std::string fullName_; // as the user named it, made absolute, for messages
    TrustedPath path_;     // where the file lands: the folder, links followed, and the name
    std::string tempBase_; // the temporary file's name in that folder
    std::string tempName_; // and in full
    int fd_ = -1;
    bool inPlace_ = false;
    bool committed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

} // namespace markora
