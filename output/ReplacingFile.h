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
// process may set them.
//
// Where no file can be made in the folder (no write access to it) but the
// existing target may be written, the file is rewritten in place instead, as a
// plain save would: the whole content is kept in memory and the target is
// truncated and written only at Commit, so an encoder error still leaves it
// untouched; a write that fails then is reported as well.
//
// Errors are ExportError with the platform texts the user knows:
// "Datei <full name> kann nicht erstellt werden" when the file cannot be created
// or put in place, "Stream-Write-Fehler" when writing stops short.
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
