#include "settings/SettingsStoreQt.h"
#include "support/SettingsTargets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace markora;
using markora::test::Targets;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The file as text, read without QSettings: name -> raw value text.
std::map<std::string, std::string> IniLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    std::map<std::string, std::string> lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('[')) continue;
        const auto eq = line.indexOf('=');
        lines[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return lines;
}

// "@ByteArray(...)" back to its bytes: C-style escapes, \x and octal runs taken
// greedily, an optional pair of quotes around the whole.
std::optional<Bytes> ByteArrayOf(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    const std::string head = "@ByteArray(";
    if (text.rfind(head, 0) != 0 || text.back() != ')') return std::nullopt;
    const std::string body = text.substr(head.size(), text.size() - head.size() - 1);
    Bytes out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            out.push_back(std::uint8_t(body[i]));
            continue;
        }
        const char c = body[++i];
        if (c == 'x') {
            unsigned v = 0;
            while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1])))
                v = v * 16 + std::stoul(std::string(1, body[++i]), nullptr, 16);
            out.push_back(std::uint8_t(v));
        } else if (c >= '0' && c <= '7') {
            unsigned v = unsigned(c - '0');
            while (i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7')
                v = v * 8 + unsigned(body[++i] - '0');
            out.push_back(std::uint8_t(v));
        } else {
            const std::map<char, char> simple{{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'a', '\a'},
                                              {'b', '\b'}, {'f', '\f'}, {'v', '\v'}};
            out.push_back(std::uint8_t(simple.count(c) ? simple.at(c) : c));
        }
    }
    return out;
}

void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Every value with its proper type, as a file of an earlier run holds them.
// 16.0 is 00 00 00 00 00 00 30 40 and 0.75 is 00 00 00 00 00 00 E8 3F.
QByteArray FullFile() {
    return "[General]\n"
           "MauszeigerMode=2\n"
           "AutoOpen=1\n"
           "AutoClose=0\n"
           "StiftdickeMode=4\n"
           "FarbMode=12\n"
           "WerkzeugMode=7\n"
           "Drucken-LiRand=@ByteArray(\\0\\0\\0\\0\\0\\0\\xe8?)\n"
           "Drucken-ObRand=@ByteArray(\\0\\0\\0\\0\\0\\0\\xe8?)\n"
           "Drucken-Breite=@ByteArray(\\0\\0\\0\\0\\0\\0\\x30@)\n"
           "Drucken-Hoehe=@ByteArray(\\0\\0\\0\\0\\0\\0\\x30@)\n"
           "Drucken-SeitRatio=0\n"
           "WinPos-Left=-12\n"
           "WinPos-Top=640\n"
           "ScreenUnderPointer=1\n";
}

class SettingsFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Velmonta/Markora.ini"));
    }
    SettingsLocation Where() const { return {path, QSettings::IniFormat}; }
};

} // namespace

TEST_F(SettingsFile, RoundTripKeepsValuesTypesAndBytes) {
    Targets out;
    out.vars = {2, true, false, 1, 15, 10, true};
    out.print.fields[0] = 0.75;
    out.print.fields[1] = 2.5;
    out.print.fields[2] = 16.0;
    out.print.fields[3] = 21.0;
    out.print.seitRatio = false;
    out.window = {-5, 300};
    SettingsFileSession writer(Where());
    ASSERT_TRUE(writer.Save(out.Get()));

    auto lines = IniLines(path);
    EXPECT_EQ(lines.size(), kStoredValues.size());
    const std::map<std::string, std::string> integers{
        {"ScreenUnderPointer", "1"}, {"MauszeigerMode", "2"},    {"AutoOpen", "1"},
        {"AutoClose", "0"},          {"StiftdickeMode", "1"},    {"FarbMode", "15"},
        {"WerkzeugMode", "10"},      {"Drucken-SeitRatio", "0"}, {"WinPos-Left", "-5"},
        {"WinPos-Top", "300"}};
    for (const auto& [name, text] : integers)
        EXPECT_EQ(lines[name], text) << name;
    const std::map<std::string, Bytes> doubles{{"Drucken-LiRand", {0, 0, 0, 0, 0, 0, 0xE8, 0x3F}},
                                               {"Drucken-ObRand", {0, 0, 0, 0, 0, 0, 0x04, 0x40}},
                                               {"Drucken-Breite", {0, 0, 0, 0, 0, 0, 0x30, 0x40}},
                                               {"Drucken-Hoehe", {0, 0, 0, 0, 0, 0, 0x35, 0x40}}};
    for (const auto& [name, bytes] : doubles)
        EXPECT_EQ(ByteArrayOf(lines[name]), bytes) << name;

    Targets in;
    SettingsFileSession reader(Where());
    EXPECT_TRUE(reader.Load(in.Get()).empty());
    EXPECT_EQ(in.vars.MauszeigerMode, 2);
    EXPECT_TRUE(in.vars.AutoOpen);
    EXPECT_EQ(in.vars.FarbMode, 15);
    EXPECT_TRUE(in.vars.ScreenUnderPointer);
    EXPECT_EQ(in.print.fields[0], 0.75);
    EXPECT_EQ(in.print.fields[3], 21.0);
    EXPECT_FALSE(in.print.seitRatio);
    EXPECT_EQ(in.window, (WindowPosition{-5, 300}));
}

TEST_F(SettingsFile, FileOfAnEarlierRunLoads) {
    QDir().mkpath(dir.filePath(QStringLiteral("Velmonta")));
    WriteFile(path, FullFile());
    Targets t;
    SettingsFileSession session(Where());
    EXPECT_TRUE(session.Load(t.Get()).empty());
    EXPECT_EQ(t.vars.MauszeigerMode, 2);
    EXPECT_TRUE(t.vars.AutoOpen);
    EXPECT_FALSE(t.vars.AutoClose);
    EXPECT_EQ(t.vars.StiftdickeMode, 4);
    EXPECT_EQ(t.vars.FarbMode, 12);
    EXPECT_EQ(t.vars.WerkzeugMode, 7);
    EXPECT_TRUE(t.vars.ScreenUnderPointer);
    EXPECT_EQ(t.print.fields[0], 0.75);
    EXPECT_EQ(t.print.fields[2], 16.0);
    EXPECT_FALSE(t.print.seitRatio);
    EXPECT_EQ(t.window, (WindowPosition{-12, 640}));
}

TEST_F(SettingsFile, FirstStartReadsDefaultsAndCreatesTheEmptyFile) {
    Targets t;
    SettingsFileSession session(Where());
    EXPECT_TRUE(session.Load(t.Get()).empty());
    EXPECT_EQ(t.vars.StiftdickeMode, 3);
    EXPECT_EQ(t.vars.FarbMode, 1);
    EXPECT_EQ(t.vars.WerkzeugMode, 1);
    EXPECT_FALSE(t.vars.ScreenUnderPointer);
    EXPECT_EQ(t.window, (WindowPosition{1228, 0}));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0) << "no value is written before the close";
    // the created file reads as a file without values at the next start
    Targets again;
    SettingsFileSession next(Where());
    EXPECT_TRUE(next.Load(again.Get()).empty());
    EXPECT_EQ(again.vars.FarbMode, 1);
}

// Forms a hand-edited or damaged file may hold where one value belongs. Each is
// ignored alone; the other values of the file still load.
struct WrongLine {
    const char* testName;
    const char* valueName;
    const char* text;
};

class SettingsFileWrongForm : public SettingsFile,
                              public ::testing::WithParamInterface<WrongLine> {};

TEST_P(SettingsFileWrongForm, IsIgnoredAlone) {
    const WrongLine& row = GetParam();
    QByteArray text = FullFile();
    const QByteArray name = QByteArray(row.valueName) + '=';
    const auto at = text.indexOf("\n" + name) + 1;
    const auto end = text.indexOf('\n', at);
    text.replace(at, end - at, name + row.text);
    QDir().mkpath(dir.filePath(QStringLiteral("Velmonta")));
    WriteFile(path, text);

    Targets t;
    SettingsFileSession session(Where());
    EXPECT_EQ(session.Load(t.Get()), std::vector<std::string>{row.valueName});
    if (std::string(row.valueName) != "StiftdickeMode") {
        EXPECT_EQ(t.vars.StiftdickeMode, 4);
    }
    if (std::string(row.valueName) != "Drucken-Breite") {
        EXPECT_EQ(t.print.fields[2], 16.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SettingsFileWrongForm,
    ::testing::Values(WrongLine{"wordForInteger", "MauszeigerMode", "hello"},
                      WrongLine{"booleanAsWord", "AutoOpen", "true"},
                      WrongLine{"bytesForBoolean", "AutoClose", "@ByteArray(\\x1)"},
                      WrongLine{"fractionForInteger", "StiftdickeMode", "1.5"},
                      WrongLine{"listForInteger", "FarbMode", "1, 2"},
                      WrongLine{"beyond32Bits", "WerkzeugMode", "4294967296"},
                      WrongLine{"integerForDouble", "Drucken-Breite", "16"},
                      WrongLine{"sevenBytesForDouble", "Drucken-Hoehe",
                                "@ByteArray(\\0\\0\\0\\0\\0\\x30@)"},
                      WrongLine{"textForDouble", "Drucken-LiRand", "16,0"},
                      WrongLine{"emptyForBoolean", "Drucken-SeitRatio", ""},
                      WrongLine{"variantForInteger", "WinPos-Left", "@Variant(\\0\\0\\0\\x7f)"},
                      WrongLine{"hexForInteger", "WinPos-Top", "0x20"},
                      WrongLine{"wordForOurBoolean", "ScreenUnderPointer", "yes"}),
    [](const auto& info) { return std::string(info.param.testName); });

TEST_F(SettingsFile, DamagedFileIsWrittenAnewAtClose) {
    QDir().mkpath(dir.filePath(QStringLiteral("Velmonta")));
    WriteFile(path, "[General\n\xff\xfe=\x01\nStiftdickeMode=2\nFarbMode=@ByteArray(\\x2)\n");
    Targets t;
    SettingsFileSession session(Where());
    // What could be parsed is offered, each value still checked for its type.
    EXPECT_EQ(session.Load(t.Get()), std::vector<std::string>{"FarbMode"});
    EXPECT_EQ(t.vars.StiftdickeMode, 2);
    EXPECT_EQ(t.vars.FarbMode, 1);

    ASSERT_TRUE(session.Save(t.Get()));
    const auto lines = IniLines(path);
    EXPECT_EQ(lines.size(), kStoredValues.size()) << "nothing of the damage is left";
    EXPECT_EQ(lines.at("StiftdickeMode"), "2");
    EXPECT_EQ(lines.at("FarbMode"), "1");
}

TEST_F(SettingsFile, UnreadableFileReadsAsEmptyAndTheCloseReportsIt) {
    // A folder where the file should be: neither readable nor replaceable, even
    // for a user who may write everywhere.
    ASSERT_TRUE(QDir().mkpath(path));
    Targets t;
    t.vars.FarbMode = 13;
    SettingsFileSession session(Where());
    EXPECT_TRUE(session.Load(t.Get()).empty());
    EXPECT_EQ(t.vars.FarbMode, 13);
    EXPECT_FALSE(session.Save(t.Get()));
}

namespace {

// Whatever the file system holds, the settings never wait on it for good. A
// regression that opens a FIFO blocks in open(): the alarm then ends the test
// program with SIGALRM instead of leaving it hanging until the test runner's
// own limit. The limit is generous; a sound run takes a few seconds at most.
class HangLimit {
  public:
    HangLimit() { alarm(120); }
    ~HangLimit() { alarm(0); }
};

void MakeFifo(const QString& path) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

void MakeSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(std::size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd); // the socket file stays, with nobody listening
}

void Link(const QString& target, const QString& path) {
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
              0);
}

bool IsFifo(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Every plain file under the folder with what it holds, links not followed and
// nothing else opened (a FIFO would wait).
std::map<std::string, std::string> PlainFiles(const QString& dir) {
    std::map<std::string, std::string> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        QFile f(path);
        files[path.toStdString()] =
            f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(unreadable)";
    }
    return files;
}

// Someone else's entry in a shared folder, as only root can make it.
void OwnedByAnotherUser(const QString& path) {
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
}

void MakeShared(const QString& folder) {
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 01777), 0);
}

// The user's file a neighbour's link leads to. It holds a value of the file's
// form, so that reading through the link would show as a value taken.
void WriteNotes(const QString& path) {
    WriteFile(path, "the user's own notes\nFarbMode=2\n");
}

} // namespace

// Where no file can be read or written. Each row: the start reads nothing and
// keeps the values in force, the close reports that it could not write, and
// what sits there is left as it was.
struct NoFileRow {
    const char* testName;
    void (*make)(const QString& dir, const QString& path);
    bool byRoot = false; // the row needs root to make it
};

class SettingsNoFile : public SettingsFile, public ::testing::WithParamInterface<NoFileRow> {};

TEST_P(SettingsNoFile, ReadsAsEmptyAndTheCloseReportsIt) {
    if (GetParam().byRoot && geteuid() != 0) GTEST_SKIP() << "only root can make this";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    GetParam().make(dir.path(), path);
    const auto files = PlainFiles(dir.path());
    QFileInfo before(path);
    before.setCaching(false);
    const bool wasLink = before.isSymLink();
    const HangLimit limit;
    Targets t;
    t.vars.FarbMode = 13;
    SettingsFileSession session(Where());
    EXPECT_TRUE(session.Load(t.Get()).empty());
    EXPECT_EQ(t.vars.FarbMode, 13);
    EXPECT_EQ(t.window, (WindowPosition{1228, 0}));
    t.vars.FarbMode = 2;
    EXPECT_FALSE(session.Save(t.Get()));
    QFileInfo after(path);
    EXPECT_EQ(after.isSymLink(), wasLink) << "the link is kept, not replaced by a file";
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock"))) << "no lock left behind";
    EXPECT_EQ(PlainFiles(dir.path()), files) << "no file was made or changed";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsNoFile,
    ::testing::Values(NoFileRow{"fifo", [](const QString&, const QString& p) { MakeFifo(p); }},
                      NoFileRow{"linkToFifo",
                                [](const QString& d, const QString& p) {
                                    MakeFifo(d + QStringLiteral("/pipe"));
                                    Link(d + QStringLiteral("/pipe"), p);
                                }},
                      NoFileRow{"socket", [](const QString&, const QString& p) { MakeSocket(p); }},
                      NoFileRow{"linkToDirectory",
                                [](const QString& d, const QString& p) {
                                    ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/elsewhere")));
                                    Link(d + QStringLiteral("/elsewhere"), p);
                                }},
                      // A link left to a folder that is gone (an unmounted disk): nothing to
                      // read, and its target cannot be made.
                      NoFileRow{"danglingLinkIntoMissingFolder",
                                [](const QString& d, const QString& p) {
                                    Link(d + QStringLiteral("/gone/Markora.ini"), p);
                                }},
                      NoFileRow{"linkLoop", [](const QString&, const QString& p) { Link(p, p); }},
                      // A configuration folder shared by everyone (sticky, like /tmp): a
                      // neighbour's link there, to the user's notes, is not followed
                      // to read or to write them.
                      NoFileRow{"neighboursLinkInASharedFolder",
                                [](const QString& d, const QString& p) {
                                    MakeShared(QFileInfo(p).absolutePath());
                                    WriteNotes(d + QStringLiteral("/notes.txt"));
                                    Link(d + QStringLiteral("/notes.txt"), p);
                                    OwnedByAnotherUser(p);
                                },
                                true},
                      // The same for a neighbour's link as the program's folder, to a
                      // folder of the user's that holds a file of that name.
                      NoFileRow{"neighboursFolderLinkInASharedFolder",
                                [](const QString& d, const QString& p) {
                                    const QString folder = QFileInfo(p).absolutePath();
                                    ASSERT_TRUE(QDir(folder).removeRecursively());
                                    MakeShared(d);
                                    ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/own")));
                                    WriteNotes(d + QStringLiteral("/own/Markora.ini"));
                                    Link(d + QStringLiteral("/own"), folder);
                                    OwnedByAnotherUser(folder);
                                },
                                true}),
    [](const auto& info) { return std::string(info.param.testName); });

TEST_F(SettingsFile, FifoStaysUnopened) {
    // Opened for reading, a FIFO without a writer blocks; opened for writing, it
    // blocks without a reader. Neither may happen, at the start or at the close.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    MakeFifo(path);
    const HangLimit limit;
    Targets t;
    SettingsFileSession session(Where());
    session.Load(t.Get());
    EXPECT_FALSE(session.Save(t.Get()));
    EXPECT_TRUE(IsFifo(path));
}

TEST_F(SettingsFile, DanglingLinkIsWrittenThroughAtTheClose) {
    // The user keeps the file in a folder of their own and linked it before it
    // existed: the first close makes it there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("dotfiles"))));
    const QString target = dir.filePath(QStringLiteral("dotfiles/Markora.ini"));
    Link(target, path);
    const HangLimit limit;
    Targets t;
    t.vars.FarbMode = 12;
    SettingsFileSession session(Where());
    EXPECT_TRUE(session.Load(t.Get()).empty());
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is made before the close";
    ASSERT_TRUE(session.Save(t.Get()));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(IniLines(target)["FarbMode"], "12");
}

TEST_F(SettingsFile, LockThatCannotBeTakenFailsTheCloseWithinItsLimit) {
    // QSettings waits for "<file>.lock" without a limit; a folder in its place
    // held every close for good.
    Targets t;
    t.vars.FarbMode = 12;
    SettingsFileSession session(Where());
    session.Load(t.Get());
    const QString lock = path + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    const HangLimit limit;
    EXPECT_FALSE(session.Save(t.Get()));
    EXPECT_TRUE(session.Problem().contains(lock)) << session.Problem().toStdString();
    EXPECT_TRUE(QFileInfo(lock).isDir());
    EXPECT_EQ(QFileInfo(path).size(), 0) << "nothing written without the lock";
    // Once the folder is gone, the next close writes.
    ASSERT_TRUE(QDir(lock).removeRecursively());
    ASSERT_TRUE(session.Save(t.Get()));
    EXPECT_EQ(IniLines(path)["FarbMode"], "12");
}

// The path comes from the environment alone: a FIFO there must not hold the
// start before the first window. A relative $XDG_CONFIG_HOME is invalid by the
// base-directory rules and counts as unset: it would put the settings wherever
// the program was started from.
struct LocationRow {
    const char* testName;
    const char* configHome; // nullptr: unset; "=" the test's own absolute folder
};

class SettingsLocationOf : public SettingsFile,
                           public ::testing::WithParamInterface<LocationRow> {};

TEST_P(SettingsLocationOf, IsBuiltWithoutOpeningTheFile) {
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldCurrent = QDir::currentPath();
    const char* configHome = GetParam().configHome;
    const bool absolute = configHome && std::strcmp(configHome, "=") == 0;
    const QString config =
        absolute ? dir.filePath(QStringLiteral("config")) : dir.filePath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(dir.path()));
    if (!configHome)
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", absolute ? QFile::encodeName(config) : QByteArray(configHome));
    // Where a relative one would land: somewhere else than the home.
    const QString elsewhere = dir.filePath(QStringLiteral("started-here"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    const QString expected = config + QStringLiteral("/Velmonta/Markora.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(expected).absolutePath()));
    MakeFifo(expected);
    SettingsLocation where;
    {
        const HangLimit limit;
        where = SettingsLocation::ForCurrentUser();
    }
    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(where.Path.toStdString(), expected.toStdString());
    EXPECT_EQ(where.Format, QSettings::IniFormat);
}

INSTANTIATE_TEST_SUITE_P(Environment, SettingsLocationOf,
                         ::testing::Values(LocationRow{"configHome", "="},
                                           LocationRow{"homeOnly", nullptr},
                                           LocationRow{"emptyConfigHome", ""},
                                           LocationRow{"relativeConfigHome", "config"},
                                           LocationRow{"dotRelativeConfigHome", "./.config"}),
                         [](const auto& info) { return std::string(info.param.testName); });
