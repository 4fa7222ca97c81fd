#pragma once

#include <string>

namespace markora {

// Why a path could not be followed to its last name.
enum class PathFault {
    None,
    // A symbolic link on the way that someone else planted in a shared sticky
    // folder, such as /tmp: followed, it could lead a write onto a file of ours
    // that they cannot touch themselves.
    RefusedLink,
    // A folder on the way is missing, is no folder, may not be searched, the
    // links loop, or the path names a folder ("/", "..", "dir/"); Error() says
    // which.
    Unreachable,
};

// The folder that holds a path's last name, opened, and that name. Every
// symbolic link on the way, in any component and not only the last, is
// followed here under the kernel's protected-symlinks rule, applied by hand
// (the kernel guards only links it follows itself, and only where the rule is
// switched on): in a sticky folder that everyone may write to, a link is
// followed only when it is ours or its folder's owner's.
//
// The folder stays open, so whoever renames or links a folder on the way after
// the walk does not move what is written: names are then used relative to
// Folder(), and the last name is never followed again. It may itself be a link
// where it did not exist during the walk; callers open it with O_NOFOLLOW.
class TrustedPath {
  public:
    explicit TrustedPath(const std::string& name);
    ~TrustedPath();
    TrustedPath(const TrustedPath&) = delete;
    TrustedPath& operator=(const TrustedPath&) = delete;

    PathFault Fault() const { return fault_; }
    int Error() const { return error_; } // errno of an Unreachable path
    // A descriptor of the folder (O_PATH where it may not be read); -1 on a fault.
    int Folder() const { return folder_; }
    // The folder's absolute name without links, ending in '/'.
    const std::string& FolderName() const { return folderName_; }
    // The last name, never empty, "." or ".."; empty on a fault.
    const std::string& Base() const { return base_; }

  private:
    void Walk(const std::string& name);
    void Fail(PathFault fault, int error);

    PathFault fault_ = PathFault::None;
    int error_ = 0;
    int folder_ = -1;
    std::string folderName_;
    std::string base_;
};

// The name made absolute against the current folder, for messages; as given
// where the current folder cannot be found.
std::string AbsoluteName(const std::string& fileName);

} // namespace markora
