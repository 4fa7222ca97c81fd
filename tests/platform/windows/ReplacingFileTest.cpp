// The Windows side of saving over a file: the new file is complete before it
// takes the old one's place, keeps the old one's attributes and access list,
// and every refusal leaves the old file byte for byte.
#include "common/ReplacingFile.h"
#include "output/ExportError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace markora {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Save(const std::string& name, const std::string& bytes) {
    ReplacingFile file(name);
    file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    file.Commit();
}

// The access list as SDDL text, so two can be compared and a failure shows them.
std::wstring AccessList(const fs::path& file) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoW(file.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return L"(unreadable)";
    LPWSTR text = nullptr;
    std::wstring result = L"(unconvertible)";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
            sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(sd);
    return result;
}

// Full control for the owner alone, nothing inherited: a file its user keeps
// from everyone else.
bool MakePrivate(const fs::path& file) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                              &sd, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    std::wstring name = file.wstring();
    const DWORD rc =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
    LocalFree(sd);
    return rc == ERROR_SUCCESS;
}

class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const fs::path name =
                fs::temp_directory_path() / ("markora-replace-" + std::to_string(random()));
            if (fs::create_directory(name)) dir_ = name;
        }
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            SetFileAttributesW(e.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Everything in the folder, to see that no temporary file stayed.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string CreateError(const fs::path& file) const {
        return "Datei " + file.string() + " kann nicht erstellt werden";
    }

    fs::path dir_;
};

TEST_F(Folder, NewNameGetsEveryByteAndNoTemporaryFileStays) {
    const std::string bytes(3 << 20, 'x'); // more than the write buffer holds
    Save((dir_ / "Shot.png").string(), bytes);
    EXPECT_EQ(ReadAll(dir_ / "Shot.png"), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Shot.png"});
}

TEST_F(Folder, EitherSlashSeparatesTheFolders) {
    Save(dir_.string() + "/Shot.bmp", "new");
    EXPECT_EQ(ReadAll(dir_ / "Shot.bmp"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Shot.bmp"});
}

TEST_F(Folder, ReplacedFileKeepsItsAttributes) {
    const fs::path target = dir_ / "Shot.png";
    WriteBytes(target, "old");
    ASSERT_TRUE(SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
    Save(target.string(), "new");
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_TRUE(GetFileAttributesW(target.wstring().c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Shot.png"});
}

// A private file must not become readable by others through a save, not even
// while its replacement is being written beside it.
TEST_F(Folder, PrivateFileStaysPrivateWhileAndAfterItIsReplaced) {
    const fs::path target = dir_ / "Shot.png";
    WriteBytes(target, "old");
    ASSERT_TRUE(MakePrivate(target));
    const std::wstring before = AccessList(target);
    // Wine 8 answers SetNamedSecurityInfoW with success, yet on a Unix file
    // system the list reads back as the one it makes from the file's mode.
    if (before.rfind(L"D:P", 0) != 0)
        GTEST_SKIP() << "this file system keeps no access list of its own (Wine)";
    {
        ReplacingFile file(target.string());
        EXPECT_EQ(AccessList(file.TemporaryName()), before);
        file.Write(reinterpret_cast<const std::uint8_t*>("new"), 3);
        file.Commit();
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(AccessList(target), before);
}

TEST_F(Folder, RelativeNameIsReportedInFull) {
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    std::string text;
    try {
        Save("gone\\Shot.png", "new");
    } catch (const ExportError& e) {
        text = e.what();
    }
    fs::current_path(old);
    EXPECT_EQ(text, CreateError(dir_ / "gone" / "Shot.png"));
}

// Each way a save can fail, with the old file that must come through untouched.
struct RefusalCase {
    const char* Name;
    bool Reported; // false: the save stops without a message of ours
    std::function<void(const fs::path& target)> Prepare;
    std::function<void(const fs::path& target)> Run;
};

class Refusal : public Folder, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, LeavesTheOldFileByteForByteAndNoTemporaryFile) {
    const RefusalCase& c = GetParam();
    const fs::path target = dir_ / "Shot.png";
    WriteBytes(target, "old picture");
    if (c.Prepare) c.Prepare(target);
    std::string text;
    try {
        c.Run(target);
    } catch (const ExportError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, c.Reported ? CreateError(target) : std::string());
    SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(target), "old picture");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Shot.png"});
}

const auto kSaveNew = [](const fs::path& target) { Save(target.string(), "new"); };

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(RefusalCase{"readOnlyAttribute", true,
                                  [](const fs::path& target) {
                                      SetFileAttributesW(target.wstring().c_str(),
                                                         FILE_ATTRIBUTE_READONLY);
                                  },
                                  kSaveNew},
                      // Another program holds the file open and shares nothing.
                      RefusalCase{"fileHeldByAnotherProgram", true, nullptr,
                                  [](const fs::path& target) {
                                      const HANDLE held =
                                          CreateFileW(target.wstring().c_str(), GENERIC_READ, 0,
                                                      nullptr, OPEN_EXISTING, 0, nullptr);
                                      ASSERT_NE(held, INVALID_HANDLE_VALUE);
                                      try {
                                          Save(target.string(), "new");
                                      } catch (...) {
                                          CloseHandle(held);
                                          throw;
                                      }
                                      CloseHandle(held);
                                  }},
                      // The encoder fails part way: no Commit, so nothing replaces the file.
                      RefusalCase{"noCommit", false, nullptr,
                                  [](const fs::path& target) {
                                      ReplacingFile file(target.string());
                                      const std::string half(2 << 20, 'n');
                                      file.Write(reinterpret_cast<const std::uint8_t*>(half.data()),
                                                 half.size());
                                  }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

TEST_F(Folder, TargetThatIsAFolderIsLeftAlone) {
    fs::create_directory(dir_ / "Shot.png");
    WriteBytes(dir_ / "Shot.png" / "inside", "keep");
    try {
        Save((dir_ / "Shot.png").string(), "new");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), CreateError(dir_ / "Shot.png"));
    }
    EXPECT_EQ(ReadAll(dir_ / "Shot.png" / "inside"), "keep");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Shot.png"});
}

TEST_F(Folder, MissingFolderNamesTheFullFileName) {
    const fs::path target = dir_ / "gone" / "Shot.png";
    try {
        Save(target.string(), "new");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), CreateError(target));
    }
}

// A real full disk and a folder the user may not write into: Wine runs as the
// Unix user, so these need an unprivileged user and a small mounted disk,
// which small_disk.sh sets up before it runs them (hence DISABLED_ in the
// ordinary run). It names the two folders in the environment; the folder the
// user may not write into holds the old file, put there by its owner.
class ForeignDisk : public ::testing::Test {
  protected:
    static fs::path FolderNamed(const wchar_t* variable) {
        wchar_t value[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
        return length > 0 && length < MAX_PATH ? fs::path(value) : fs::path();
    }
    static std::vector<std::string> EntriesOf(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string SaveError(const fs::path& target, std::size_t size) {
        try {
            Save(target.string(), std::string(size, 'n'));
        } catch (const ExportError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(ForeignDisk, DISABLED_FullDiskLeavesTheOldFileByteForByte) {
    const fs::path disk = FolderNamed(L"MARKORA_SMALL_DISK");
    ASSERT_FALSE(disk.empty()) << "MARKORA_SMALL_DISK names no folder";
    const fs::path target = disk / "Shot.png";
    WriteBytes(target, "old picture");
    {
        // Whatever room is left goes to another file, a block at a time.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()).flush()) {
        }
    }
    EXPECT_EQ(SaveError(target, 64 * 1024), "Stream-Write-Fehler");
    EXPECT_EQ(ReadAll(target), "old picture");
    EXPECT_EQ(EntriesOf(disk), (std::vector<std::string>{"Shot.png", "filler"}));
}

TEST_F(ForeignDisk, DISABLED_FolderTheUserMayNotWriteLeavesTheOldFile) {
    const fs::path folder = FolderNamed(L"MARKORA_DENIED_FOLDER");
    ASSERT_FALSE(folder.empty()) << "MARKORA_DENIED_FOLDER names no folder";
    const fs::path target = folder / "Shot.png";
    const std::string old = ReadAll(target);
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(SaveError(target, 16), "Datei " + target.string() + " kann nicht erstellt werden");
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"Shot.png"});
}

} // namespace
} // namespace markora
