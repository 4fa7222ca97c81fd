#include "platform/InstanceAddress.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace markora;

namespace {

// The runtime folder decides where the running instance listens and where a
// --toggle start looks for it; a folder other users could reach would let them
// plant a socket or read the lock. Each case runs as an ordinary user: "nobody"
// when the tests run as root, since root owns and may enter everything.
struct RuntimeCase {
    const char* name;
    // Lays out the sandbox (as the user) and returns $XDG_RUNTIME_DIR, or
    // nothing to leave it unset.
    std::function<std::optional<std::string>(const std::string& sandbox)> arrange;
    bool fromEnvironment; // else the fallback under $TMPDIR
    bool fallbackUsable = true;
};

bool BecomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string Mode(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (!S_ISDIR(st.st_mode)) return "no folder";
    char text[8];
    snprintf(text, sizeof text, "%o", unsigned(st.st_mode & 07777));
    return text;
}

// What the child saw: the folder chosen, the folder expected, and the mode of
// the chosen one; nothing when the child failed.
struct Seen {
    std::string chosen, expected, mode;
};

std::optional<Seen> RunCase(const RuntimeCase& c, const std::string& sandbox) {
    const std::optional<std::string> text = markora::testing::RunInChild([&] {
        if (!BecomeOrdinaryUser()) _exit(3);
        const std::string tmp = sandbox + "/tmp";
        if (mkdir(tmp.c_str(), 0700) != 0) _exit(4);
        setenv("TMPDIR", tmp.c_str(), 1);
        const std::optional<std::string> xdg = c.arrange(sandbox);
        if (xdg)
            setenv("XDG_RUNTIME_DIR", xdg->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        char real[PATH_MAX];
        if (!realpath(tmp.c_str(), real)) _exit(5);
        const std::string fallback = std::string(real) + "/runtime-" + getpwuid(geteuid())->pw_name;
        // A file where the fallback belongs: no runtime folder at all.
        if (!c.fallbackUsable)
            if (FILE* f = fopen(fallback.c_str(), "w")) fclose(f);
        const std::string expected =
            c.fromEnvironment ? *xdg : (c.fallbackUsable ? fallback : std::string());
        const std::string chosen = RuntimeFolder();
        return chosen + '\n' + expected + '\n' + Mode(chosen) + '\n';
    });
    if (!text) return std::nullopt;
    Seen seen;
    const std::size_t a = text->find('\n'), b = text->find('\n', a + 1);
    seen.chosen = text->substr(0, a);
    seen.expected = text->substr(a + 1, b - a - 1);
    seen.mode = text->substr(b + 1, text->size() - b - 2);
    return seen;
}

class RuntimeFolders : public ::testing::TestWithParam<RuntimeCase> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/markora-runtime.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        sandbox_ = pattern;
        // Open to the ordinary user the case runs as, who makes everything in it.
        ASSERT_EQ(chmod(sandbox_.c_str(), 0777), 0);
        // Root's own private folder, exactly as a runtime folder should be but
        // for its owner; only root can make it for another user.
        if (geteuid() == 0) {
            ASSERT_EQ(mkdir((sandbox_ + "/root").c_str(), 0700), 0);
        }
    }
    void TearDown() override { (void)!system(("rm -rf '" + sandbox_ + "'").c_str()); }
    std::string sandbox_;
};

TEST_P(RuntimeFolders, OnlyAPrivateFolderOfThisUser) {
    const std::optional<Seen> seen = RunCase(GetParam(), sandbox_);
    ASSERT_TRUE(seen.has_value()) << "the case's child failed";
    EXPECT_EQ(seen->chosen, seen->expected);
    if (!seen->expected.empty()) {
        EXPECT_EQ(seen->mode, "700") << "the folder is open to others";
    }
}

std::optional<std::string> Folder(const std::string& path, mode_t mode) {
    if (mkdir(path.c_str(), 0700) != 0 || chmod(path.c_str(), mode) != 0) return "mkdir failed";
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeFolders,
    ::testing::Values(
        RuntimeCase{"privateFolder", [](const std::string& s) { return Folder(s + "/run", 0700); },
                    true},
        // closed rather than refused, as the desktop's rules ask
        RuntimeCase{"openFolderIsClosed",
                    [](const std::string& s) { return Folder(s + "/run", 0755); }, true},
        RuntimeCase{"missingFolderIsMade",
                    [](const std::string& s) { return std::optional(s + "/run"); }, true},
        RuntimeCase{"unset", [](const std::string&) { return std::optional<std::string>(); },
                    false},
        RuntimeCase{"empty", [](const std::string&) { return std::optional<std::string>(""); },
                    false},
        RuntimeCase{"aFile",
                    [](const std::string& s) {
                        const std::string path = s + "/run";
                        if (FILE* f = fopen(path.c_str(), "w")) fclose(f);
                        return std::optional(path);
                    },
                    false},
        // a link can be turned to another folder once it was checked
        RuntimeCase{"linkToAPrivateFolder",
                    [](const std::string& s) {
                        Folder(s + "/real", 0700);
                        (void)!symlink((s + "/real").c_str(), (s + "/run").c_str());
                        return std::optional(s + "/run");
                    },
                    false},
        RuntimeCase{"anotherUsersFolder",
                    [](const std::string& s) {
                        const std::string root = s + "/root";
                        return std::optional(access(root.c_str(), F_OK) == 0 ? root : "/");
                    },
                    false},
        RuntimeCase{"fallbackTakenByAFile",
                    [](const std::string&) { return std::optional<std::string>(); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
