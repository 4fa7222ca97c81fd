// The save and clipboard commands with a fake dialog, message boxes, wait
// cursor and clipboard: what the user sees, and what lands on disk.
#include "output/ClipboardCommand.h"
#include "output/SaveCommand.h"

#include "output/ExportTestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace markora {
namespace {

namespace fs = std::filesystem;
using testing::NoisePicture;
using testing::TestPicture;

// Answers with a preset file name; an empty optional stands for a cancelled dialog. Runs lets a
// test prove that the dialog was not even opened.
struct FakeDialog : ISaveDialog {
    std::optional<std::string> Answer;
    int Runs = 0;
    std::optional<std::string> Execute() override {
        ++Runs;
        return Answer;
    }
};

// Shown is the balance of Show and Hide and must be back at 0 after a command, while Shows only
// grows and tells whether the cursor was up at all. The hooks run after the counts have changed.
struct FakeWaitCursor : IWaitCursor {
    int Shown = 0; // Show calls not yet undone
    int Shows = 0;
    std::function<void()> OnShow, OnHide;
    void Show() override {
        ++Shown;
        ++Shows;
        if (OnShow) OnShow();
    }
    void Hide() override {
        --Shown;
        if (OnHide) OnHide();
    }
};

// One message as the user would meet it. Storing the cursor count with it turns an order of events
// into a value: 0 means the wait cursor was already gone when the message appeared.
struct Shown {
    std::string Kind; // "box" (caption Fehler) or "application" (application's title)
    std::string Text;
    int WaitCursor; // the wait cursor's count when the message came up
    bool operator==(const Shown&) const = default;
};

// GoogleTest uses this operator to print the entries when two logs differ; without it a failure
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.Kind << " \"" << s.Text << "\" cursor " << s.WaitCursor;
}

// Logs both kinds of message in one list, so a comparison also proves that nothing else was shown.
// The cursor is only observed, not owned; without one the count is recorded as 0.
struct FakeMessages : IMessages {
    explicit FakeMessages(const FakeWaitCursor* cursor = nullptr) : Cursor(cursor) {}
    const FakeWaitCursor* Cursor;
    std::vector<Shown> Log;
    void ShowErrorBox(const std::string& text) override {
        Log.push_back({"box", text, Cursor ? Cursor->Shown : 0});
    }
    void ShowApplicationError(const std::string& text) override {
        Log.push_back({"application", text, Cursor ? Cursor->Shown : 0});
    }
};

// Gives each test a folder of its own and runs the save command with the fakes, so that the return
// value, the messages, the cursor and the files on disk can be checked together.
class SaveCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // create_directory fails on a name that exists, so the folder is ours alone.
        std::random_device random;
        // A name already taken makes create_directory return false and another random name is
        // tried, up to 100 times. Other errors, such as a missing temporary folder, throw instead.
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const fs::path name =
                fs::temp_directory_path() / ("markora-save-" + std::to_string(random()));
            if (fs::create_directory(name)) dir_ = name;
        }
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    SaveOutcome Run(const PixelView& picture) {
        return RunSaveCommand(picture, dialog_, messages_, cursor_);
    }
    // Lists files below the folder by relative path. Directories are left out, so the decoy folder
    // "shots.png" does not count, and the names are sorted because directory iteration has no
    // fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir_).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads in binary mode so that no byte is translated. A missing or shorter file gives a
    // shorter string, which then fails the comparison.
    std::string Head(const std::string& name, std::size_t n) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::string s(std::istreambuf_iterator<char>(in), {});
        return s.substr(0, n);
    }

    fs::path dir_;
    FakeDialog dialog_;
    FakeWaitCursor cursor_;
    FakeMessages messages_{&cursor_};
    TestPicture picture_ = NoisePicture(21, 13);
};

// Magic is both the expected start of the file and the switch between the two outcomes the test
// checks.
struct NameCase {
    const char* Name;
    const char* FileName;
    const char* Magic; // nullptr: refused
};

// Adds a parameter to the existing fixture; WithParamInterface is used because SaveCommand already
// derives from ::testing::Test.
class SaveByName : public SaveCommand, public ::testing::WithParamInterface<NameCase> {};

// The extension alone picks the format, whatever its case, and the file keeps the name exactly as
// given. A refusal comes before the wait cursor and before any file is created.
TEST_P(SaveByName, WritesByExtensionOrRefusesWithTheErrorBox) {
    const NameCase& c = GetParam();
    fs::create_directory(dir_ / "shots.png"); // a dot in a folder name must not count
    dialog_.Answer = (dir_ / c.FileName).string();
    const SaveOutcome outcome = Run(picture_.View());
    if (c.Magic) {
        EXPECT_EQ(outcome, SaveOutcome::Written);
        // Comparing the whole list also shows that no temporary or second file is left behind.
        EXPECT_EQ(Files(), std::vector<std::string>{c.FileName});
        EXPECT_EQ(Head(c.FileName, std::string(c.Magic).size()), c.Magic);
        EXPECT_TRUE(messages_.Log.empty());
        EXPECT_EQ(cursor_.Shows, 1);
    } else {
        EXPECT_EQ(outcome, SaveOutcome::RefusedExtension);
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(
            messages_.Log,
            (std::vector<Shown>{
                {"box", "Speichern fehlgeschlagen wegen ungültiger Dateinamenserweiterung.", 0}}));
        EXPECT_EQ(cursor_.Shows, 0);
    }
    EXPECT_EQ(cursor_.Shown, 0);
}

// The Name of each case becomes part of the test's name, so it may hold only letters and digits
// and must be unique. "Shot." has an empty extension, and "shots.png/Shot" has none, since its
// only dot belongs to the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveByName,
    ::testing::Values(NameCase{"jpgUpperCaseIsJpegUnderThatName", "Shot.JPG", "\xff\xd8\xff"},
                      NameCase{"pngMixedCase", "Shot.Png", "\x89PNG"},
                      NameCase{"bmp", "Shot.bmp", "BM"},
                      NameCase{"jpegRefused", "Shot.jpeg", nullptr},
                      NameCase{"gifRefused", "Shot.gif", nullptr},
                      NameCase{"trailingDotRefused", "Shot.", nullptr},
                      NameCase{"dotOnlyInFolderRefused", "shots.png/Shot", nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.Name); });

TEST_F(SaveCommand, CancelDoesNothing) {
    dialog_.Answer.reset();
    EXPECT_EQ(Run(picture_.View()), SaveOutcome::Cancelled);
    EXPECT_TRUE(messages_.Log.empty());
    EXPECT_EQ(cursor_.Shows, 0);
    EXPECT_TRUE(Files().empty());
}

// The picture is checked first, so the user is not asked for a file name that could not be used.
TEST_F(SaveCommand, EmptyPictureSaysSoWithoutShowingTheDialog) {
    const TestPicture empty(0, 0);
    EXPECT_EQ(Run(empty.View()), SaveOutcome::NoPicture);
    EXPECT_EQ(dialog_.Runs, 0);
    EXPECT_EQ(messages_.Log, (std::vector<Shown>{{"box", kNoPictureToSaveText, 0}}));
    EXPECT_TRUE(Files().empty());
}

TEST_F(SaveCommand, WaitCursorIsUpWhileTheFileIsWritten) {
    const fs::path target = dir_ / "Shot.png";
    dialog_.Answer = target.string();
    // Both flags start with the value that would fail, so a hook that never runs cannot let the
    // test pass.
    bool existedAtShow = true, existedAtHide = false;
    cursor_.OnShow = [&] { existedAtShow = fs::exists(target); };
    cursor_.OnHide = [&] { existedAtHide = fs::exists(target); };
    EXPECT_EQ(Run(picture_.View()), SaveOutcome::Written);
    EXPECT_FALSE(existedAtShow);
    EXPECT_TRUE(existedAtHide);
}

// The folder "gone" does not exist, so the file cannot be created. The cursor was shown once and
// is back at 0 by the time of the message, so it has to be hidden on the failing path too.
TEST_F(SaveCommand, FailedWriteIsShownWithFullNameAfterTheWaitCursorIsGone) {
    const fs::path target = dir_ / "gone" / "Shot.png";
    dialog_.Answer = target.string();
    EXPECT_EQ(Run(picture_.View()), SaveOutcome::Failed);
    EXPECT_EQ(
        messages_.Log,
        (std::vector<Shown>{
            {"application", "Datei " + target.string() + " kann nicht erstellt werden.", 0}}));
    EXPECT_EQ(cursor_.Shows, 1);
    EXPECT_EQ(cursor_.Shown, 0);
}

// A text that already ends in a full stop must come back unchanged, not with two.
TEST(WithFullStop, AddsTheStopOnlyWhenMissing) {
    EXPECT_EQ(WithFullStop("Stream-Write-Fehler"), "Stream-Write-Fehler.");
    EXPECT_EQ(WithFullStop("Schon fertig."), "Schon fertig.");
}

// Keeps the views it is given, not copies of the pixels, so an entry may be read only while the
// picture it came from is alive. Fail throws before anything is recorded.
struct FakeClipboard : IClipboard {
    bool Fail = false;
    std::vector<PixelView> Received;
    void PutPicture(const PixelView& picture) override {
        if (Fail) throw ExportError("Zwischenablage kann nicht geöffnet werden");
        Received.push_back(picture);
    }
};

// The same pixel pointer and the full 19 x 7 size show that the command passes the view on without
// copying or cropping it.
TEST(ClipboardCommand, PutsTheWholePictureOnTheClipboard) {
    const TestPicture picture = NoisePicture(19, 7);
    FakeClipboard clipboard;
    FakeMessages messages;
    EXPECT_EQ(RunClipboardCommand(picture.View(), clipboard, messages), ClipboardOutcome::Copied);
    // An ASSERT, because the lines below index the first entry and must not run when it is absent.
    ASSERT_EQ(clipboard.Received.size(), 1u);
    EXPECT_EQ(clipboard.Received[0].Pixels, picture.Pixels.data());
    EXPECT_EQ(clipboard.Received[0].Width, 19);
    EXPECT_EQ(clipboard.Received[0].Height, 7);
    EXPECT_TRUE(messages.Log.empty());
}

// The ExportError must not leave the command: it becomes the Failed outcome and an application
// message, with the full stop that the thrown text lacks.
TEST(ClipboardCommand, ClipboardThatCannotBeTakenIsReported) {
    const TestPicture picture = NoisePicture(3, 3);
    FakeClipboard clipboard;
    clipboard.Fail = true;
    FakeMessages messages;
    EXPECT_EQ(RunClipboardCommand(picture.View(), clipboard, messages), ClipboardOutcome::Failed);
    EXPECT_EQ(messages.Log, (std::vector<Shown>{
                                {"application", "Zwischenablage kann nicht geöffnet werden.", 0}}));
}

// An empty picture ends the command before the clipboard is touched, so whatever the user had
// copied earlier stays there.
TEST(ClipboardCommand, EmptyPictureLeavesTheClipboardAlone) {
    const TestPicture empty(0, 0);
    FakeClipboard clipboard;
    FakeMessages messages;
    EXPECT_EQ(RunClipboardCommand(empty.View(), clipboard, messages), ClipboardOutcome::NoPicture);
    EXPECT_TRUE(clipboard.Received.empty());
    EXPECT_EQ(messages.Log, (std::vector<Shown>{{"box", kNoPictureToCopyText, 0}}));
}

} // namespace
} // namespace markora
