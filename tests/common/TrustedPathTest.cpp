// The walk that follows a path's links by hand ends where the kernel's own walk
// would: the same folder for "..", ".", double slashes and links to folders,
// and a failure where the kernel fails. The rule for links in shared folders
// is checked with the users it is about, in the save's tests.
#include "common/TrustedPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {
namespace {

namespace fs = std::filesystem;

struct WalkCase {
    const char* Name;
    const char* Path; // "$" stands for the test's folder
    PathFault Fault;
    int Error;          // for an Unreachable path
    const char* Folder; // where it ends, below the test's folder ("" for the folder itself)
    const char* Base;
};

class Walk : public ::testing::TestWithParam<WalkCase> {
  protected:
    // $/a/b/, $/file, $/toA -> a, $/toAbsB -> $/a/b, $/toFile -> file, $/loop -> loop
    void SetUp() override {
        char name[] = "/tmp/markora-path-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(name, real), nullptr);
        root_ = real;
        fs::create_directories(root_ / "a" / "b");
        std::ofstream(root_ / "file") << "x";
        fs::create_symlink("a", root_ / "toA");
        fs::create_symlink(root_ / "a" / "b", root_ / "toAbsB");
        fs::create_symlink("file", root_ / "toFile");
        fs::create_symlink("loop", root_ / "loop");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Expand(std::string path) const {
        for (std::size_t at; (at = path.find('$')) != std::string::npos;)
            path.replace(at, 1, root_.string());
        return path;
    }
    fs::path root_;
};

TEST_P(Walk, EndsWhereTheKernelWould) {
    const WalkCase& c = GetParam();
    const TrustedPath path(Expand(c.Path));
    ASSERT_EQ(path.Fault(), c.Fault) << "errno " << path.Error();
    if (c.Fault != PathFault::None) {
        EXPECT_EQ(path.Error(), c.Error);
        EXPECT_EQ(path.Folder(), -1);
        return;
    }
    const std::string folder = (root_ / c.Folder).string();
    EXPECT_EQ(path.FolderName(), folder.back() == '/' ? folder : folder + '/');
    EXPECT_EQ(path.Base(), c.Base);
    // The descriptor is the folder the kernel reaches by that name.
    struct stat held, named;
    ASSERT_EQ(fstat(path.Folder(), &held), 0);
    ASSERT_EQ(stat(folder.c_str(), &named), 0);
    EXPECT_EQ(held.st_ino, named.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Walk,
    ::testing::Values(
        WalkCase{"plain", "$/a/b/x.png", PathFault::None, 0, "a/b", "x.png"},
        WalkCase{"dotsAndDoubleSlashes", "$/a/./b//x.png", PathFault::None, 0, "a/b", "x.png"},
        WalkCase{"relativeLinkToAFolder", "$/toA/b/x.png", PathFault::None, 0, "a/b", "x.png"},
        // ".." after a link leaves the folder the link leads to, not the link's own.
        WalkCase{"dotDotAfterALinkGoesUpFromItsTarget", "$/toAbsB/../x.png", PathFault::None, 0,
                 "a", "x.png"},
        WalkCase{"dotDotAboveTheRootStaysThere", "/../..$/a/x.png", PathFault::None, 0, "a",
                 "x.png"},
        // The last name is followed too: the file it leads to is the one written.
        WalkCase{"linkAsTheLastName", "$/toFile", PathFault::None, 0, "", "file"},
        WalkCase{"newName", "$/a/new.png", PathFault::None, 0, "a", "new.png"},
        WalkCase{"trailingSlashNamesAFolder", "$/a/x.png/", PathFault::Unreachable, EISDIR, "", ""},
        WalkCase{"endingInDotDotNamesAFolder", "$/a/b/..", PathFault::Unreachable, EISDIR, "", ""},
        WalkCase{"missingFolder", "$/gone/x.png", PathFault::Unreachable, ENOENT, "", ""},
        WalkCase{"fileAsAFolder", "$/file/x.png", PathFault::Unreachable, ENOTDIR, "", ""},
        WalkCase{"linkLoop", "$/loop", PathFault::Unreachable, ELOOP, "", ""}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace markora
