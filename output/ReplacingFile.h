#pragma once

#include "output/ByteSink.h"

#include <string>
#include <vector>

namespace markora {

// Writes a new file beside the target and renames it over the target only when
// every byte is on disk, so a failed save (full disk, no access, an encoder
// error) never leaves a truncated file and never destroys the file that was
// there. Without Commit the temporary file is removed again. The new file takes
// the permission bits of the file it replaces, and its owner and group where the
// process may set them; it is never readable by more people in between.
//
// A file the user may not write is refused, even where the folder would let it
// be replaced, and so is a symbolic link that someone else planted in a shared
// sticky folder such as /tmp (other links are followed, the file they lead to
// is replaced).
//
// Where the folder refuses new files for lack of permission but the existing
// target may be written, the file is rewritten in place instead, as a plain save
// would: the whole content is kept in memory, and only at Commit, once the space
// for all of it is reserved, is the target overwritten and cut to the new length,
// so an encoder error or a full disk still leaves it untouched; a write that
// fails after that is reported as well. Any other reason the folder refuses a
// new file (a full disk, no free inodes) is reported, never worked around.
//
// Errors are ExportError with the platform texts the user knows:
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

    std::string fullName_;  // as the user named it, made absolute, for messages
    std::string finalName_; // where the file lands: a symbolic link's target
    std::string tempName_;
    int fd_ = -1;
    bool inPlace_ = false;
    bool committed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

} // namespace markora
