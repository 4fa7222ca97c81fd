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
#include <vector>

using namespace markora;

namespace {

// The runtime folder decides where the running instance listens and where a
// --toggle start looks for it; a folder other users could reach would let them
// plant a socket or read the lock, and one they can take first must not leave
// the user without --toggle. Each case runs as an ordinary user: "nobody" when
// the tests run as root, since root owns and may enter everything; root is
// then the neighbour who plants things.
enum class Expect { Environment, Temporary, HomeCache, XdgCache, None };

// The paths of one case, the same for the neighbour and the user.
struct Sandbox {
    std::string root;
    std::string tmp;       // $TMPDIR: shared and sticky, as /tmp is
    std::string home;      // $HOME, the user's own
    std::string temporary; // the fallback in $TMPDIR
    std::string homeCache; // the folder of the user's own under ~/.cache
    std::string xdgCache;  // $XDG_CACHE_HOME, where a row sets it
};

struct RuntimeCase {
    const char* name;
    // As the user: lays out the sandbox and sets the variables; $TMPDIR and
    // $HOME are set, $XDG_RUNTIME_DIR and $XDG_CACHE_HOME unset before.
    std::function<void(const Sandbox&)> arrange;
    Expect expect;
    // What the user is told about the folders passed over; nullptr: nothing.
    const char* told = nullptr;
    // A folder there before that must keep its mode, relative to the sandbox.
    const char* untouched = nullptr;
    // As the neighbour (root), before the user's turn; a row that has one
    // runs only as root, since nobody else can make another user's files.
    std::function<void(const Sandbox&)> neighbour = nullptr;
};

bool BecomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string OrdinaryUserName() {
    const passwd* user = geteuid() == 0 ? getpwnam("nobody") : getpwuid(geteuid());
    return user ? user->pw_name : "nobody";
}

std::string Mode(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (!S_ISDIR(st.st_mode)) return "no folder";
    char text[8];
    snprintf(text, sizeof text, "%o", unsigned(st.st_mode & 07777));
    return text;
}

// What the child saw, one line each.
struct Seen {
    std::string chosen, expected, mode, untouchedBefore, untouchedAfter, told;
};

std::optional<Seen> RunCase(const RuntimeCase& c, const Sandbox& box) {
    const std::optional<std::string> text = markora::testing::RunInChild([&] {
        if (!BecomeOrdinaryUser()) _exit(3);
        if (mkdir(box.home.c_str(), 0700) != 0) _exit(4);
        setenv("TMPDIR", box.tmp.c_str(), 1);
        setenv("HOME", box.home.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_CACHE_HOME");
        c.arrange(box);
        const std::string untouched = c.untouched ? box.root + '/' + c.untouched : "";
        const std::string before = c.untouched ? Mode(untouched) : "";
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string expected = c.expect == Expect::Environment ? std::string(runtime)
                                     : c.expect == Expect::Temporary ? box.temporary
                                     : c.expect == Expect::HomeCache ? box.homeCache
                                     : c.expect == Expect::XdgCache  ? box.xdgCache
                                                                     : std::string();
        const RuntimeFolderChoice choice = ChooseRuntimeFolder();
        std::string told;
        for (const std::string& line : choice.Refused)
            told += line + " | ";
        return choice.Folder + '\n' + expected + '\n' + Mode(choice.Folder) + '\n' + before + '\n' +
               (c.untouched ? Mode(untouched) : "") + '\n' + told + '\n';
    });
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text->find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text->substr(at, end - at));
    if (lines.size() != 6) return std::nullopt;
    return Seen{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]};
}

std::string HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

class RuntimeFolders : public ::testing::TestWithParam<RuntimeCase> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/markora-runtime.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(pattern, real), nullptr);
        box_.root = real;
        // Open to the ordinary user the case runs as, who makes everything in it.
        ASSERT_EQ(chmod(box_.root.c_str(), 0777), 0);
        box_.tmp = box_.root + "/tmp";
        ASSERT_EQ(mkdir(box_.tmp.c_str(), 0700), 0);
        ASSERT_EQ(chmod(box_.tmp.c_str(), 01777), 0);
        box_.home = box_.root + "/home";
        box_.temporary = box_.tmp + "/runtime-" + OrdinaryUserName();
        box_.homeCache = box_.home + "/.cache/markora-runtime-" + HostName();
        box_.xdgCache = box_.root + "/cache/markora-runtime-" + HostName();
    }
    void TearDown() override { (void)!system(("rm -rf '" + box_.root + "'").c_str()); }
    Sandbox box_;
};

TEST_P(RuntimeFolders, OnlyAPrivateFolderOfThisUser) {
    const RuntimeCase& c = GetParam();
    if (c.neighbour) {
        if (geteuid() != 0) GTEST_SKIP() << "only root can plant another user's folder";
        c.neighbour(box_);
    }
    const std::optional<Seen> seen = RunCase(c, box_);
    ASSERT_TRUE(seen.has_value()) << "the case's child failed";
    EXPECT_EQ(seen->chosen, seen->expected);
    if (!seen->expected.empty()) {
        EXPECT_EQ(seen->mode, "700") << "the folder is open to others";
    }
    if (c.untouched) {
        EXPECT_EQ(seen->untouchedAfter, seen->untouchedBefore)
            << c.untouched << ": the mode of a folder the program did not make changed";
    }
    if (c.told) {
        EXPECT_NE(seen->told.find(c.told), std::string::npos) << seen->told;
    } else {
        EXPECT_EQ(seen->told, "");
    }
}

void Folder(const std::string& path, mode_t mode) {
    if (mkdir(path.c_str(), 0700) != 0 || chmod(path.c_str(), mode) != 0) _exit(6);
}
void File(const std::string& path) {
    if (FILE* f = fopen(path.c_str(), "w"))
        fclose(f);
    else
        _exit(7);
}
void Runtime(const std::string& path) {
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeFolders,
    ::testing::Values(
        RuntimeCase{"privateFolder",
                    [](const Sandbox& s) {
                        Folder(s.root + "/run", 0700);
                        Runtime(s.root + "/run");
                    },
                    Expect::Environment},
        RuntimeCase{"missingFolderIsMade", [](const Sandbox& s) { Runtime(s.root + "/run"); },
                    Expect::Environment},
        // A folder made with mode 0700 comes out narrower under this umask;
        // having made it, the program puts it right.
        RuntimeCase{"missingFolderIsMadeDespiteTheUmask",
                    [](const Sandbox& s) {
                        umask(0277);
                        Runtime(s.root + "/run");
                    },
                    Expect::Environment},
        // A team's folder named by mistake: closing it would lock the team out.
        RuntimeCase{"openFolderIsLeftAsItIs",
                    [](const Sandbox& s) {
                        Folder(s.root + "/run", 0770);
                        Runtime(s.root + "/run");
                    },
                    Expect::Temporary, "open to other users (mode 770)", "run"},
        RuntimeCase{"folderClosedToItsOwner",
                    [](const Sandbox& s) {
                        Folder(s.root + "/run", 0500);
                        Runtime(s.root + "/run");
                    },
                    Expect::Temporary, "may not write there (mode 500)", "run"},
        RuntimeCase{"unset", [](const Sandbox&) {}, Expect::Temporary},
        RuntimeCase{"empty", [](const Sandbox&) { Runtime(""); }, Expect::Temporary},
        // invalid by the base-directory rules, and it would follow the
        // current folder of each start
        RuntimeCase{"relativePath",
                    [](const Sandbox& s) {
                        if (chdir(s.root.c_str()) != 0) _exit(8);
                        Folder(s.root + "/run", 0700);
                        Runtime("run");
                    },
                    Expect::Temporary, "no absolute path"},
        RuntimeCase{"aFile",
                    [](const Sandbox& s) {
                        File(s.root + "/run");
                        Runtime(s.root + "/run");
                    },
                    Expect::Temporary, "no folder"},
        // a link can be turned to another folder once it was checked
        RuntimeCase{"linkToAPrivateFolder",
                    [](const Sandbox& s) {
                        Folder(s.root + "/real", 0700);
                        (void)!symlink((s.root + "/real").c_str(), (s.root + "/run").c_str());
                        Runtime(s.root + "/run");
                    },
                    Expect::Temporary, "a link"},
        RuntimeCase{"anotherUsersFolder", [](const Sandbox&) { Runtime("/"); }, Expect::Temporary,
                    "belongs to another user"},
        RuntimeCase{"anotherUsersOpenFolder", [](const Sandbox& s) { Runtime(s.root + "/team"); },
                    Expect::Temporary, "belongs to another user", "team",
                    [](const Sandbox& s) { Folder(s.root + "/team", 0777); }},
        // The neighbour took the fallback's name first.
        RuntimeCase{"fallbackPlantedByANeighbour", [](const Sandbox&) {}, Expect::HomeCache,
                    "belongs to another user", "tmp/runtime-nobody",
                    [](const Sandbox& s) { Folder(s.temporary, 0777); }},
        RuntimeCase{"fallbackOfTheUserOpen", [](const Sandbox& s) { Folder(s.temporary, 0755); },
                    Expect::HomeCache, "open to other users (mode 755)"},
        RuntimeCase{"fallbackALink",
                    [](const Sandbox& s) {
                        Folder(s.root + "/real", 0700);
                        (void)!symlink((s.root + "/real").c_str(), s.temporary.c_str());
                    },
                    Expect::HomeCache, "a link"},
        RuntimeCase{"fallbackTakenByAFile", [](const Sandbox& s) { File(s.temporary); },
                    Expect::HomeCache, "no folder"},
        RuntimeCase{"cacheFromTheEnvironment",
                    [](const Sandbox& s) {
                        File(s.temporary);
                        setenv("XDG_CACHE_HOME", (s.root + "/cache").c_str(), 1);
                    },
                    Expect::XdgCache, "no folder"},
        RuntimeCase{"relativeCacheFromTheEnvironment",
                    [](const Sandbox& s) {
                        File(s.temporary);
                        if (chdir(s.root.c_str()) != 0) _exit(8);
                        setenv("XDG_CACHE_HOME", "cache", 1);
                    },
                    Expect::HomeCache, "no folder"},
        // Nothing left: the caller falls back to the home folder.
        RuntimeCase{"everyFolderTaken",
                    [](const Sandbox& s) {
                        File(s.temporary);
                        Folder(s.home + "/.cache", 0700);
                        File(s.homeCache);
                    },
                    Expect::None, "no folder"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
