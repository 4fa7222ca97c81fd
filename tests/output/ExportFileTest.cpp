// The file side of saving: which names select which format, and that a failed
// save never leaves a broken file or destroys the one that was there.
#include "output/PictureFile.h"

#include "output/BmpWriter.h"
#include "output/ExportTestPictures.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <string>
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

// Saves of an ordinary user, whose folder and file permissions hold (root's do
// not): run as "nobody" when the tests run as root, in a folder of that user.
struct UserSaveCase {
    const char* Name;
    mode_t FolderMode;
    int FileMode;       // -1: no file there before
    rlim_t FileSizeCap; // 0: none; else write() stops short beyond it
    bool Saved;         // else refused: the old file (or none) stays
    const char* Error;  // "create", "write" or ""
};

class UserSave : public Folder, public ::testing::WithParamInterface<UserSaveCase> {};

TEST_P(UserSave, FolderAndFilePermissionsDecide) {
    const UserSaveCase& c = GetParam();
    const fs::path target = dir_ / "Shot.bmp";
    const TestPicture picture = NoisePicture(300, 300); // about 270 KB as BMP
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        const struct passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    ASSERT_EQ(chown(dir_.c_str(), uid, gid), 0);
    if (c.FileMode >= 0) {
        WriteText(target, "old");
        ASSERT_EQ(chown(target.c_str(), uid, gid), 0);
        ASSERT_EQ(chmod(target.c_str(), mode_t(c.FileMode)), 0);
    }
    ASSERT_EQ(chmod(dir_.c_str(), c.FolderMode), 0);

    // The save runs in a child that has dropped to the user; it reports the
    // error text it met (empty when none) through a pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(3);
        if (c.FileSizeCap) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit cap = {c.FileSizeCap, c.FileSizeCap};
            if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(4);
        }
        std::string text;
        try {
            WritePictureFile(picture.View(), target.string());
        } catch (const ExportError& e) {
            text = e.what();
        }
        const ssize_t n = write(fds[1], text.data(), text.size());
        _exit(n == ssize_t(text.size()) ? 0 : 5);
    }
    close(fds[1]);
    std::string text;
    char chunk[512];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, size_t(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    chmod(dir_.c_str(), 0700);

    const std::string expected = std::string(c.Error) == "create"  ? CreateError(target)
                                 : std::string(c.Error) == "write" ? "Stream-Write-Fehler"
                                                                   : "";
    EXPECT_EQ(text, expected);
    if (c.Saved) {
        VectorSink whole;
        WritePicture(picture.View(), PictureFormat::Bmp, whole);
        EXPECT_TRUE(ReadAll(target) == std::string(whole.Bytes.begin(), whole.Bytes.end()))
            << "the file holds the new picture, and only it";
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(c.FileMode));
        EXPECT_EQ(st.st_uid, uid);
    } else if (c.FileMode >= 0 && std::string(c.Error) != "write") {
        EXPECT_EQ(ReadAll(target), "old");
    }
    // no temporary file is left behind, and nothing appears where nothing was
    EXPECT_EQ(Entries(dir_),
              c.FileMode >= 0 ? std::vector<std::string>{"Shot.bmp"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserSave,
    ::testing::Values(UserSaveCase{"privateFileKeepsItsMode", 0755, 0640, 0, true, ""},
                      // Where no new file can be made beside it, the file is written in place.
                      UserSaveCase{"readOnlyFolderWritableFile", 0555, 0644, 0, true, ""},
                      UserSaveCase{"readOnlyFolderPrivateFile", 0555, 0600, 0, true, ""},
                      UserSaveCase{"readOnlyFolderReadOnlyFile", 0555, 0444, 0, false, "create"},
                      UserSaveCase{"readOnlyFolderNoFile", 0555, -1, 0, false, "create"},
                      // Writing in place can still stop short; that is reported, not hidden.
                      UserSaveCase{"inPlaceWriteStoppingShort", 0555, 0644, 64 * 1024, false,
                                   "write"}),
    [](const ::testing::TestParamInfo<UserSaveCase>& info) {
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
