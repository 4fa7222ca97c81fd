// The file side of saving: which names select which format, and that a failed
// save never leaves a broken file or destroys the one that was there.
#include "output/PictureFile.h"

#include "output/BmpWriter.h"
#include "output/ExportTestPictures.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace markora {
namespace {

namespace fs = std::filesystem;
using testing::FailingSink;
using testing::NoisePicture;
using testing::TestPicture;

struct ExtensionCase {
    const char* Name;
    const char* FileName;
    const char* Extension;
    bool Accepted;
    PictureFormat Format;
};

class ExtensionRule : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRule, LastDotOfLastComponentFoldedToLowerCase) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(PictureFileExtension(c.FileName), c.Extension);
    EXPECT_EQ(IsPictureFileExtension(c.FileName), c.Accepted);
    EXPECT_EQ(FormatForFileName(c.FileName), c.Format);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExtensionRule,
    ::testing::Values(
        ExtensionCase{"jpgUpperCase", "/home/u/Shot.JPG", ".jpg", true, PictureFormat::Jpeg},
        ExtensionCase{"pngMixedCase", "Shot.Png", ".png", true, PictureFormat::Png},
        ExtensionCase{"bmp", "Shot.bmp", ".bmp", true, PictureFormat::Bmp},
        ExtensionCase{"jpegRefused", "Shot.jpeg", ".jpeg", false, PictureFormat::Bmp},
        ExtensionCase{"gifRefused", "Shot.gif", ".gif", false, PictureFormat::Bmp},
        ExtensionCase{"trailingDotRefused", "Shot.", ".", false, PictureFormat::Bmp},
        ExtensionCase{"noDotRefused", "Shot", "", false, PictureFormat::Bmp},
        ExtensionCase{"dotOnlyInFolderRefused", "/home/u/shots.png/Shot", "", false,
                      PictureFormat::Bmp},
        ExtensionCase{"folderDotIgnored", "/home/u/shots.jpg/Shot.bmp", ".bmp", true,
                      PictureFormat::Bmp},
        ExtensionCase{"lastDotCounts", "Shot.png.JPG", ".jpg", true, PictureFormat::Jpeg},
        ExtensionCase{"pngThenSpaceRefused", "Shot.png ", ".png ", false, PictureFormat::Bmp},
        // The whole last component is the extension when it starts with its only dot.
        ExtensionCase{"dotFileName", "/home/u/.png", ".png", true, PictureFormat::Png}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) {
        return std::string(info.param.Name);
    });

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Bytes that are not a picture, so a file left unchanged is told from any new one.
std::string OldContent(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

std::string Encoded(const PixelView& picture, PictureFormat format) {
    VectorSink whole;
    WritePicture(picture, format, whole);
    return std::string(whole.Bytes.begin(), whole.Bytes.end());
}

struct User {
    uid_t Uid;
    gid_t Gid;
};

// The user who saves: "nobody" when the tests run as root, since root passes the
// permission checks an ordinary user meets; else whoever runs the tests.
User Saver() {
    if (geteuid() != 0) return {geteuid(), getegid()};
    const struct passwd* nobody = getpwnam("nobody");
    return nobody ? User{nobody->pw_uid, nobody->pw_gid} : User{65534, 65534};
}

// A second user beside the saver, for neighbours and planted links. Root may take
// an id that has no entry in the user table; only root can, so tests that need
// one run only as root, as they do in CI.
User Neighbour() {
    const User saver = Saver();
    return {saver.Uid - 1, saver.Gid - 1};
}

bool BecomeUser(User user) {
    if (geteuid() != 0) return geteuid() == user.Uid;
    return setgroups(0, nullptr) == 0 && setgid(user.Gid) == 0 && setuid(user.Uid) == 0;
}

// Runs work in a child process that has become user, and hands back the text of
// the ExportError it raised (empty when none), or nothing when the child failed.
std::optional<std::string> RunAs(User user, const std::function<void()>& work) {
    return markora::testing::RunInChild([&] {
        if (!BecomeUser(user)) _exit(3);
        try {
            work();
        } catch (const ExportError& e) {
            return std::string(e.what());
        }
        return std::string();
    });
}

class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/markora-export-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // Names of everything in the folder, to see that no temporary file stayed.
    std::vector<std::string> Entries(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string CreateError(const fs::path& file) const {
        return "Datei " + file.string() + " kann nicht erstellt werden";
    }

    fs::path dir_;
    TestPicture picture_ = NoisePicture(40, 30);
};

struct FormatCase {
    const char* Name;
    const char* FileName;
    std::string Magic;
};

class WriteByName : public Folder, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(WriteByName, WritesTheFormatOfTheExtensionUnderThatName) {
    const FormatCase& c = GetParam();
    WritePictureFile(picture_.View(), (dir_ / c.FileName).string());
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{c.FileName});
    EXPECT_EQ(ReadAll(dir_ / c.FileName).substr(0, c.Magic.size()), c.Magic);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WriteByName,
    ::testing::Values(FormatCase{"jpgUpperCaseIsJpeg", "Shot.JPG", "\xff\xd8\xff"},
                      FormatCase{"pngMixedCaseIsPng", "Shot.Png", "\x89PNG"},
                      FormatCase{"bmpIsBmp", "Shot.bmp", "BM"},
                      // The save command refuses such names; the writer itself falls back to BMP.
                      FormatCase{"otherIsBmp", "Shot.xyz", "BM"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.Name); });

TEST_F(Folder, ReplacesAnExistingFileAndKeepsItsPermissions) {
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    WritePictureFile(picture_.View(), target.string());
    EXPECT_EQ(ReadAll(target).substr(0, 4), "\x89PNG");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.png"});
}

TEST_F(Folder, NewFileGetsTheUsualPermissionsNotPrivateOnes) {
    const mode_t old = umask(022);
    WritePictureFile(picture_.View(), (dir_ / "Shot.bmp").string());
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "Shot.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(Folder, SavingOverALinkReplacesTheLinkedFile) {
    fs::create_directory(dir_ / "real");
    WriteText(dir_ / "real" / "Shot.bmp", "old");
    fs::create_symlink("real/Shot.bmp", dir_ / "Shot.bmp");
    WritePictureFile(picture_.View(), (dir_ / "Shot.bmp").string());
    EXPECT_TRUE(fs::is_symlink(dir_ / "Shot.bmp"));
    EXPECT_EQ(ReadAll(dir_ / "real" / "Shot.bmp").substr(0, 2), "BM");
    EXPECT_EQ(Entries(dir_ / "real"), std::vector<std::string>{"Shot.bmp"});
}

TEST_F(Folder, EmptyPictureWritesNothingAndKeepsTheOldFile) {
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "old");
    const TestPicture empty(0, 0);
    EXPECT_THROW(WritePictureFile(empty.View(), target.string()), ExportError);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.png"});
}

TEST_F(Folder, MissingFolderNamesTheFullFileName) {
    const fs::path target = dir_ / "gone" / "Shot.png";
    try {
        WritePictureFile(picture_.View(), target.string());
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), CreateError(target));
    }
}

TEST_F(Folder, RelativeNameIsReportedInFull) {
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    std::string text;
    try {
        WritePictureFile(picture_.View(), "gone/Shot.png");
    } catch (const ExportError& e) {
        text = e.what();
    }
    fs::current_path(old);
    EXPECT_EQ(text, CreateError(dir_ / "gone" / "Shot.png"));
}

TEST_F(Folder, TargetThatIsAFolderIsLeftAloneAndNoTemporaryFileStays) {
    fs::create_directory(dir_ / "Shot.png");
    WriteText(dir_ / "Shot.png" / "inside", "keep");
    try {
        WritePictureFile(picture_.View(), (dir_ / "Shot.png").string());
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), CreateError(dir_ / "Shot.png"));
    }
    EXPECT_EQ(ReadAll(dir_ / "Shot.png" / "inside"), "keep");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.png"});
}

// A process file size limit makes write() stop short with EFBIG, like a full
// disk, in any folder and without privileges.
TEST_F(Folder, WriteStoppingShortKeepsTheOldFile) {
    const fs::path target = dir_ / "Shot.bmp";
    WriteText(target, "old");
    const TestPicture big = NoisePicture(300, 300); // about 270 KB as BMP
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string text;
    try {
        WritePictureFile(big.View(), target.string());
    } catch (const ExportError& e) {
        text = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(text, "Stream-Write-Fehler");
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.bmp"});
}

// A small tmpfs is a real full disk. Mounting needs privileges; elsewhere the
// test is skipped and the file size limit above covers the same path.
class SmallDisk : public Folder {
  protected:
    void SetUp() override {
        Folder::SetUp();
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        Folder::TearDown();
    }
    bool mounted_ = false;
};

TEST_F(SmallDisk, FullDiskKeepsTheOldFile) {
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "old");
    const TestPicture big = NoisePicture(300, 300); // noise does not compress: about 270 KB
    std::string text;
    try {
        WritePictureFile(big.View(), target.string());
    } catch (const ExportError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "Stream-Write-Fehler");
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.png"});
}

TEST_F(SmallDisk, ReadOnlyFolderKeepsTheOldFile) {
    const fs::path target = dir_ / "Shot.jpg";
    WriteText(target, "old");
    // root may write into any folder whatever its mode; a read-only mount stops it too.
    ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    std::string text;
    try {
        WritePictureFile(picture_.View(), target.string());
    } catch (const ExportError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, CreateError(target));
    EXPECT_EQ(ReadAll(target), "old");
}

TEST_F(Folder, ReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file owned by another user";
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "old");
    ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    WritePictureFile(picture_.View(), target.string());
    EXPECT_EQ(ReadAll(target).substr(0, 4), "\x89PNG");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Saves of root, whom access() lets write any file: a read-only mark still
// decides. Root's own file needs the owner's write bit, another user's file
// some write bit; a file that may be written keeps its owner and mode.
struct RootSaveCase {
    const char* Name;
    bool RootsFile; // else the file is nobody's
    mode_t FileMode;
    bool Saved;
};

class RootSave : public Folder, public ::testing::WithParamInterface<RootSaveCase> {};

TEST_P(RootSave, ReadOnlyMarkDecides) {
    const RootSaveCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "the rule is root's";
    const User owner = c.RootsFile ? User{0, 0} : Saver();
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "old");
    ASSERT_EQ(chown(target.c_str(), owner.Uid, owner.Gid), 0);
    ASSERT_EQ(chmod(target.c_str(), c.FileMode), 0);
    std::string text;
    try {
        WritePictureFile(picture_.View(), target.string());
    } catch (const ExportError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, c.Saved ? "" : CreateError(target));
    EXPECT_EQ(ReadAll(target).substr(0, 4), c.Saved ? "\x89PNG" : "old");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner.Uid);
    EXPECT_EQ(st.st_mode & 07777, c.FileMode);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Shot.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RootSave,
    ::testing::Values(RootSaveCase{"ownReadOnlyFileRefused", true, 0444, false},
                      // group and others may write it; its owner marked it read-only
                      RootSaveCase{"ownFileWithoutOwnersWriteBitRefused", true, 0466, false},
                      RootSaveCase{"othersReadOnlyFileRefused", false, 0444, false},
                      RootSaveCase{"othersFileWritableByItsGroupSaved", false, 0460, true}),
    [](const ::testing::TestParamInfo<RootSaveCase>& info) {
        return std::string(info.param.Name);
    });

// Saves of an ordinary user, whose folder and file permissions hold (root's do
// not): run as "nobody" when the tests run as root, in a folder of that user.
struct UserSaveCase {
    const char* Name;
    mode_t FolderMode;
    int FileMode;             // -1: no file there before
    rlim_t FileSizeCap;       // 0: none; else write() stops short beyond it
    bool Saved;               // else refused: the old file (or none) stays
    const char* Error;        // "create", "write" or ""
    bool RootOwned = false;   // the old file belongs to root, not to the user
    std::size_t OldBytes = 3; // size of the old file
};

class UserSave : public Folder, public ::testing::WithParamInterface<UserSaveCase> {};

TEST_P(UserSave, FolderAndFilePermissionsDecide) {
    const UserSaveCase& c = GetParam();
    if (c.RootOwned && geteuid() != 0) GTEST_SKIP() << "only root can make a file root's";
    const fs::path target = dir_ / "Shot.bmp";
    const TestPicture picture = NoisePicture(300, 300); // about 270 KB as BMP
    const User user = Saver();
    const std::string old = OldContent(c.OldBytes);
    ASSERT_EQ(chown(dir_.c_str(), user.Uid, user.Gid), 0);
    if (c.FileMode >= 0) {
        WriteText(target, old);
        const uid_t owner = c.RootOwned ? 0 : user.Uid;
        ASSERT_EQ(chown(target.c_str(), owner, c.RootOwned ? 0 : user.Gid), 0);
        ASSERT_EQ(chmod(target.c_str(), mode_t(c.FileMode)), 0);
    }
    ASSERT_EQ(chmod(dir_.c_str(), c.FolderMode), 0);

    const auto text = RunAs(user, [&] {
        if (c.FileSizeCap) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit cap = {c.FileSizeCap, c.FileSizeCap};
            if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(4);
        }
        WritePictureFile(picture.View(), target.string());
    });
    chmod(dir_.c_str(), 0700);
    ASSERT_TRUE(text.has_value()) << "the save as the user did not run";

    const std::string expected = std::string(c.Error) == "create"  ? CreateError(target)
                                 : std::string(c.Error) == "write" ? "Stream-Write-Fehler"
                                                                   : "";
    EXPECT_EQ(*text, expected);
    if (c.Saved) {
        EXPECT_TRUE(ReadAll(target) == Encoded(picture.View(), PictureFormat::Bmp))
            << "the file holds the new picture, and only it";
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(c.FileMode));
        EXPECT_EQ(st.st_uid, user.Uid);
    } else if (c.FileMode >= 0) {
        EXPECT_TRUE(ReadAll(target) == old) << "the old file is left as it was";
    }
    // no temporary file is left behind, and nothing appears where nothing was
    EXPECT_EQ(Entries(dir_),
              c.FileMode >= 0 ? std::vector<std::string>{"Shot.bmp"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserSave,
    ::testing::Values(
        UserSaveCase{"privateFileKeepsItsMode", 0755, 0640, 0, true, ""},
        // A folder the user may pass through and write but not list.
        UserSaveCase{"folderThatCannotBeListed", 0311, 0640, 0, true, ""},
        // Where no new file can be made beside it, the file is written in place.
        UserSaveCase{"readOnlyFolderWritableFile", 0555, 0644, 0, true, ""},
        UserSaveCase{"readOnlyFolderPrivateFile", 0555, 0600, 0, true, ""},
        UserSaveCase{"readOnlyFolderReadOnlyFile", 0555, 0444, 0, false, "create"},
        UserSaveCase{"readOnlyFolderNoFile", 0555, -1, 0, false, "create"},
        // An old file longer than the new picture leaves no tail behind it.
        UserSaveCase{"readOnlyFolderLongerFile", 0555, 0644, 0, true, "", false, 400 * 1024},
        // Writing in place stops short of the file size limit: that is
        // seen before a byte changes, and reported.
        UserSaveCase{"inPlaceWriteStoppingShort", 0555, 0644, 64 * 1024, false, "write"},
        // The folder would let the rename replace them; the files say no.
        UserSaveCase{"writableFolderReadOnlyFile", 0755, 0444, 0, false, "create"},
        UserSaveCase{"writableFolderRootsFile", 0755, 0644, 0, false, "create", true}),
    [](const ::testing::TestParamInfo<UserSaveCase>& info) {
        return std::string(info.param.Name);
    });

// A full disk of the user's own, as a tiny tmpfs: whether the new file goes
// beside the old one or, in a read-only folder, over it in place, a save that
// cannot fit reports it and leaves the old file as it was, byte for byte.
struct FullDiskCase {
    const char* Name;
    const char* MountOptions;
    mode_t FolderMode;
    bool FillUp;       // leave less room than the new file needs
    const char* Error; // "create" or "write"
    const char* FileSystem = "tmpfs";
};

class FullDisk : public Folder, public ::testing::WithParamInterface<FullDiskCase> {
  protected:
    void TearDown() override {
        if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
        Folder::TearDown();
    }
    fs::path disk_;
    bool mounted_ = false;
};

TEST_P(FullDisk, OldFileStaysByteForByte) {
    const FullDiskCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const User user = Saver();
    disk_ = dir_ / "disk";
    fs::create_directory(disk_);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(mount(c.FileSystem, disk_.c_str(), c.FileSystem, 0, c.MountOptions), 0);
    mounted_ = true;
    ASSERT_EQ(chown(disk_.c_str(), user.Uid, user.Gid), 0);
    ASSERT_EQ(chmod(disk_.c_str(), 0755), 0);

    const fs::path target = disk_ / "Shot.png";
    const std::string old = OldContent(8 * 1024);
    WriteText(target, old);
    ASSERT_EQ(chown(target.c_str(), user.Uid, user.Gid), 0);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    std::vector<std::string> entries{"Shot.png"};
    if (c.FillUp) {
        // tmpfs keeps nothing back for root: fill it to the last page, then give
        // back a little, far less than the picture needs.
        const int fd = open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        off_t written = 0;
        for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;)
            written += n;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(ftruncate(fd, written - 32 * 1024), 0);
        close(fd);
        entries.push_back("filler");
    }
    ASSERT_EQ(chmod(disk_.c_str(), c.FolderMode), 0);

    const TestPicture big = NoisePicture(300, 300); // noise does not compress: about 270 KB
    const auto text = RunAs(user, [&] { WritePictureFile(big.View(), target.string()); });
    ASSERT_TRUE(text.has_value()) << "the save as the user did not run";
    EXPECT_EQ(*text,
              std::string(c.Error) == "create" ? CreateError(target) : "Stream-Write-Fehler");
    EXPECT_TRUE(ReadAll(target) == old) << "the old file is left as it was";
    EXPECT_EQ(Entries(disk_), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullDisk,
    ::testing::Values(FullDiskCase{"newFileBesideTheOld", "size=512k", 0755, true, "write"},
                      FullDiskCase{"inPlaceInReadOnlyFolder", "size=512k", 0555, true, "write"},
                      // The root folder and the old file take both inodes: the new
                      // file cannot be made, and that is no reason to write in place.
                      FullDiskCase{"noFreeInodes", "size=1m,nr_inodes=2", 0755, false, "create"},
                      // ramfs cannot reserve space (fallocate gives EOPNOTSUPP), so
                      // nothing tells that a rewrite in place would fit: refused.
                      FullDiskCase{"inPlaceWhereNoRoomCanBeReserved", "", 0555, false, "create",
                                   "ramfs"}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) {
        return std::string(info.param.Name);
    });

// Another user watches the folder of a private file and opens every new file the
// moment it appears. The watcher runs at real-time priority on the saver's CPU,
// so the kernel switches to it as soon as the temporary file is made, before the
// saver can narrow a mode it gave too wide; where real-time priority is not
// allowed, it only races for it.
TEST_F(Folder, PrivateFileIsNeverReadableByANeighbourWhileReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "a second user needs root to become";
    constexpr int kSaves = 30;
    const User saver = Saver();
    const User neighbour = Neighbour();
    ASSERT_EQ(chown(dir_.c_str(), saver.Uid, saver.Gid), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const fs::path target = dir_ / "Shot.png";
    WriteText(target, "secret");
    ASSERT_EQ(chown(target.c_str(), saver.Uid, saver.Gid), 0);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    int ready[2], stop[2], counts[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(counts), 0);
    const pid_t watcher = fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        close(ready[0]);
        close(stop[1]);
        close(counts[0]);
        sched_setaffinity(0, sizeof one, &one);
        const struct sched_param realTime = {1};
        sched_setscheduler(0, SCHED_FIFO, &realTime);
        if (!BecomeUser(neighbour)) _exit(3);
        const int in = inotify_init1(IN_CLOEXEC);
        if (in < 0 || inotify_add_watch(in, dir_.c_str(), IN_CREATE) < 0) _exit(4);
        if (write(ready[1], "r", 1) != 1) _exit(5);
        int seen = 0, opened = 0;
        alignas(struct inotify_event) char events[64 * 1024];
        for (;;) {
            struct pollfd fds[2] = {{in, POLLIN, 0}, {stop[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents & POLLIN) {
                const ssize_t n = read(in, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
                    at += ssize_t(sizeof(struct inotify_event) + event->len);
                    if (event->len == 0) continue;
                    ++seen;
                    const int fd = open((dir_ / event->name).c_str(), O_RDONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ++opened;
                        close(fd);
                    }
                }
                continue; // every event queued before the stop is counted
            }
            if (fds[1].revents) break;
        }
        const int result[2] = {seen, opened};
        _exit(write(counts[1], result, sizeof result) == sizeof result ? 0 : 6);
    }
    close(ready[1]);
    close(stop[0]);
    close(counts[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the watcher did not start";
    close(ready[0]);

    const TestPicture picture = NoisePicture(100, 100);
    const auto text = RunAs(saver, [&] {
        sched_setaffinity(0, sizeof one, &one);
        for (int i = 0; i < kSaves; ++i)
            WritePictureFile(picture.View(), target.string());
    });
    close(stop[1]);
    int result[2] = {0, 0};
    const ssize_t got = read(counts[0], result, sizeof result);
    close(counts[0]);
    int status = 0;
    ASSERT_EQ(waitpid(watcher, &status, 0), watcher);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "watcher status " << status;
    ASSERT_EQ(got, ssize_t(sizeof result));

    ASSERT_TRUE(text.has_value()) << "the saves as the user did not run";
    EXPECT_EQ(*text, "");
    EXPECT_EQ(result[0], kSaves) << "one temporary file seen per save";
    EXPECT_EQ(result[1], 0) << "temporary files the neighbour could open";
    EXPECT_TRUE(ReadAll(target) == Encoded(picture.View(), PictureFormat::Png));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// In a shared sticky folder a neighbour plants a file of mode 0666 at the name
// and removes it the moment the temporary file appears, before the rename. The
// saved picture is then a new file of the user's, and must not have taken the
// mode of the neighbour's file: with it, the neighbour could write the user's
// picture. Every round is one such attack; the rate is printed.
TEST_F(Folder, NeighboursFileAtTheNameLendsTheSavedPictureNoMode) {
    if (geteuid() != 0) GTEST_SKIP() << "a second user needs root to become";
    constexpr int kRounds = 20;
    constexpr mode_t kUmask = 022;
    const User saver = Saver();
    const User neighbour = Neighbour();
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const fs::path target = shared / "Shot.png";

    int control[2], answers[2];
    ASSERT_EQ(pipe(control), 0);
    ASSERT_EQ(pipe(answers), 0);
    const pid_t planter = fork();
    ASSERT_GE(planter, 0);
    if (planter == 0) {
        close(control[1]);
        close(answers[0]);
        if (!BecomeUser(neighbour)) _exit(3);
        const int in = inotify_init1(IN_CLOEXEC);
        if (in < 0 || inotify_add_watch(in, shared.c_str(), IN_CREATE) < 0) _exit(4);
        alignas(struct inotify_event) char events[16 * 1024];
        char command = 0;
        // 'p' plants, 'e' ends the round, anything else ends the planter.
        while (read(control[0], &command, 1) == 1 && command == 'p') {
            const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 || fchmod(fd, 0666) != 0) _exit(5);
            close(fd);
            if (write(answers[1], "k", 1) != 1) _exit(6);
            bool removed = false;
            for (;;) {
                struct pollfd fds[2] = {{in, POLLIN, 0}, {control[0], POLLIN, 0}};
                if (poll(fds, 2, -1) < 0) continue;
                if (!(fds[0].revents & POLLIN)) break;
                const ssize_t n = read(in, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
                    at += ssize_t(sizeof(struct inotify_event) + event->len);
                    const std::string name = event->len ? event->name : "";
                    if (!removed && name.starts_with('.') && name.ends_with(".tmp"))
                        removed = unlink(target.c_str()) == 0;
                }
            }
            if (read(control[0], &command, 1) != 1 || command != 'e') _exit(7);
            unlink(target.c_str()); // its own file, where the save was refused
            if (write(answers[1], "d", 1) != 1) _exit(8);
        }
        _exit(0);
    }
    close(control[0]);
    close(answers[1]);

    const TestPicture picture = NoisePicture(300, 300); // some milliseconds to encode
    int saved = 0, refused = 0, wide = 0;
    char answer = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(write(control[1], "p", 1), 1);
        ASSERT_EQ(read(answers[0], &answer, 1), 1) << "the planter stopped";
        const auto text = RunAs(saver, [&] {
            umask(kUmask);
            WritePictureFile(picture.View(), target.string());
        });
        ASSERT_EQ(write(control[1], "e", 1), 1);
        ASSERT_EQ(read(answers[0], &answer, 1), 1) << "the planter stopped";
        ASSERT_TRUE(text.has_value()) << "the save as the user did not run";
        struct stat st;
        if (text->empty()) {
            ++saved;
            ASSERT_EQ(lstat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, saver.Uid);
            if ((st.st_mode & 0777) != (0666 & ~kUmask)) ++wide;
        } else {
            // the neighbour's file was still there: the rename may not replace it
            ++refused;
            EXPECT_EQ(*text, CreateError(target));
        }
        unlink(target.c_str());
    }
    ASSERT_EQ(write(control[1], "q", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(planter, &status, 0), planter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "planter status " << status;
    std::printf("planted file removed before the rename: %d of %d rounds saved, %d refused; "
                "saved pictures with a mode other than the umask's: %d\n",
                saved, kRounds, refused, wide);
    EXPECT_EQ(wide, 0);
    EXPECT_GT(saved, 0) << "the neighbour never removed its file in time: nothing was tried";
}

// A name in a shared sticky folder such as /tmp that is a link to the user's own
// file, or to the user's own folder that holds the file: followed where the
// kernel's protected-symlinks rule would follow it (the user's own link, or the
// folder owner's), refused where a neighbour planted it.
enum class Who { Root, Saver, Neighbour };

struct PlantedLinkCase {
    const char* Name;
    Who FolderOwner;
    std::vector<Who> Links; // the owner of each link on the way to the file
    bool Followed;
    bool ToFolder = false; // the links lead to the folder: the save names shared/pics/Shot.png
};

class PlantedLink : public Folder, public ::testing::WithParamInterface<PlantedLinkCase> {};

TEST_P(PlantedLink, FollowedOnlyWhereTheKernelWould) {
    const PlantedLinkCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const User saver = Saver();
    const auto idOf = [&](Who who) {
        return who == Who::Root ? User{0, 0} : who == Who::Saver ? saver : Neighbour();
    };
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const fs::path home = dir_ / "home";
    const fs::path shared = dir_ / "shared";
    fs::create_directory(home);
    fs::create_directory(shared);
    ASSERT_EQ(chown(home.c_str(), saver.Uid, saver.Gid), 0);
    const User folderOwner = idOf(c.FolderOwner);
    ASSERT_EQ(chown(shared.c_str(), folderOwner.Uid, folderOwner.Gid), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const fs::path victim = home / "Shot.png";
    WriteText(victim, "old");
    ASSERT_EQ(chown(victim.c_str(), saver.Uid, saver.Gid), 0);
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);

    // shot.png -> hop1.png -> ... -> the victim (or pics -> hop1 -> ... -> home),
    // each link of its owner
    const std::string first = c.ToFolder ? "pics" : "shot.png";
    const auto hop = [&](std::size_t i) {
        return i == 0 ? first : "hop" + std::to_string(i) + (c.ToFolder ? "" : ".png");
    };
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.Links.size(); ++i) {
        names.push_back(hop(i));
        const fs::path link = shared / names.back();
        const fs::path next = i + 1 < c.Links.size() ? shared / hop(i + 1)
                              : c.ToFolder           ? home
                                                     : victim;
        fs::create_symlink(next, link);
        const User owner = idOf(c.Links[i]);
        ASSERT_EQ(lchown(link.c_str(), owner.Uid, owner.Gid), 0);
    }
    std::sort(names.begin(), names.end());

    const fs::path saved = c.ToFolder ? shared / first / "Shot.png" : shared / first;
    const auto text = RunAs(saver, [&] { WritePictureFile(picture_.View(), saved.string()); });
    ASSERT_TRUE(text.has_value()) << "the save as the user did not run";
    if (c.Followed) {
        EXPECT_EQ(*text, "");
        EXPECT_TRUE(ReadAll(victim) == Encoded(picture_.View(), PictureFormat::Png));
    } else {
        EXPECT_EQ(*text, CreateError(saved));
        EXPECT_TRUE(ReadAll(victim) == "old") << "the file the link leads to is left alone";
    }
    // the links stay links, and no temporary file is left on either side
    EXPECT_EQ(Entries(shared), names);
    EXPECT_EQ(Entries(home), std::vector<std::string>{"Shot.png"});
    EXPECT_TRUE(fs::is_symlink(shared / first));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedLink,
    ::testing::Values(
        PlantedLinkCase{"neighboursLinkRefused", Who::Root, {Who::Neighbour}, false},
        PlantedLinkCase{"ownLinkFollowed", Who::Root, {Who::Saver}, true},
        PlantedLinkCase{"folderOwnersLinkFollowed", Who::Neighbour, {Who::Neighbour}, true},
        // Every hop is judged, not only the name the user chose.
        PlantedLinkCase{
            "neighboursLinkBehindOwnLinkRefused", Who::Root, {Who::Saver, Who::Neighbour}, false},
        // And every folder on the way, not only the last name.
        PlantedLinkCase{"neighboursFolderLinkRefused", Who::Root, {Who::Neighbour}, false, true},
        PlantedLinkCase{"ownFolderLinkFollowed", Who::Root, {Who::Saver}, true, true},
        PlantedLinkCase{
            "folderOwnersFolderLinkFollowed", Who::Neighbour, {Who::Neighbour}, true, true}),
    [](const ::testing::TestParamInfo<PlantedLinkCase>& info) {
        return std::string(info.param.Name);
    });

// Every writer passes a failing sink's error on, wherever the failure comes:
// at the first byte, in the middle, or at the very last byte.
enum class Cut { AtStart, InTheMiddle, AtLastByte };

struct SinkFailureCase {
    const char* Name;
    PictureFormat Format;
    Cut Where;
};

class SinkFailure : public ::testing::TestWithParam<SinkFailureCase> {};

TEST_P(SinkFailure, WriterPassesTheErrorOn) {
    const SinkFailureCase& c = GetParam();
    // Noise of this size gives files larger than the JPEG writer's output
    // buffer, so a cut in the middle falls after some buffers went out.
    const TestPicture picture = NoisePicture(600, 500);
    VectorSink whole;
    WritePicture(picture.View(), c.Format, whole);
    const std::size_t size = whole.Bytes.size();
    const std::size_t limit = c.Where == Cut::AtStart       ? 0
                              : c.Where == Cut::InTheMiddle ? size / 2
                                                            : size - 1;
    FailingSink sink(limit);
    try {
        WritePicture(picture.View(), c.Format, sink);
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), "Stream-Write-Fehler");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SinkFailure,
    ::testing::Values(SinkFailureCase{"pngAtStart", PictureFormat::Png, Cut::AtStart},
                      SinkFailureCase{"pngInTheMiddle", PictureFormat::Png, Cut::InTheMiddle},
                      SinkFailureCase{"pngAtLastByte", PictureFormat::Png, Cut::AtLastByte},
                      SinkFailureCase{"jpegAtStart", PictureFormat::Jpeg, Cut::AtStart},
                      SinkFailureCase{"jpegInTheMiddle", PictureFormat::Jpeg, Cut::InTheMiddle},
                      SinkFailureCase{"jpegAtLastByte", PictureFormat::Jpeg, Cut::AtLastByte},
                      SinkFailureCase{"bmpAtStart", PictureFormat::Bmp, Cut::AtStart},
                      SinkFailureCase{"bmpInTheMiddle", PictureFormat::Bmp, Cut::InTheMiddle},
                      SinkFailureCase{"bmpAtLastByte", PictureFormat::Bmp, Cut::AtLastByte}),
    [](const ::testing::TestParamInfo<SinkFailureCase>& info) {
        return std::string(info.param.Name);
    });

} // namespace
} // namespace markora
