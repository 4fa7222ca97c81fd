// The end of the Windows session reaches the real program (build-win/
// markora.exe under Wine, on wine-desktop's display): told by Windows'
// messages to its windows that the session ends, it writes its settings
// into the registry and ends, as SIGTERM makes it do on Linux, whatever it
// shows at that moment; asked only, it runs on. Ctrl+C and Ctrl+Break in the
// console it was started from end it the same way, not by the default
// handler's ExitProcess that writes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kParent[] = L"Software\\Velmonta";
constexpr wchar_t kKey[] = L"Software\\Velmonta\\Markora";

struct Listed {
    DWORD Process;
    bool VisibleOnly;
    std::vector<HWND> Windows;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM data) {
    auto* listed = reinterpret_cast<Listed*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == listed->Process && (!listed->VisibleOnly || IsWindowVisible(window)))
        listed->Windows.push_back(window);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD process, bool visibleOnly) {
    Listed listed{process, visibleOnly, {}};
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&listed));
    return listed.Windows;
}

std::wstring Title(HWND window) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    return title;
}

HWND ToolWindow(DWORD process) {
    for (HWND w : WindowsOf(process, true))
        if (Title(w) == L"Markora") return w;
    return nullptr;
}

int VisibleCount(DWORD process) {
    return static_cast<int>(WindowsOf(process, true).size());
}

bool ScreenSizedWindow(DWORD process) {
    for (HWND w : WindowsOf(process, true)) {
        RECT r{};
        GetWindowRect(w, &r);
        if (r.right - r.left >= GetSystemMetrics(SM_CXSCREEN) &&
            r.bottom - r.top >= GetSystemMetrics(SM_CYSCREEN))
            return true;
    }
    return false;
}

template <typename Condition> bool WaitFor(Condition condition, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

bool SettingsStored() {
    DWORD value = 0, size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, kKey, L"FarbMode", RRF_RT_REG_DWORD, nullptr, &value,
                        &size) == ERROR_SUCCESS;
}

// markora.exe with these arguments; its process (and thread) handles.
PROCESS_INFORMATION Start(const wchar_t* arguments, DWORD flags = 0) {
    std::wstring command = L"\"" MARKORA_EXE L"\"";
    command += arguments;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                        &start, &process))
        process = {};
    return process;
}

void Close(PROCESS_INFORMATION& process) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The program started on a registry without its key, its tool window shown
// and its settings read; null window when it never came.
struct Running {
    PROCESS_INFORMATION Process{};
    HWND Tool = nullptr;

    explicit Running(DWORD flags = 0, bool writable = true) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        if (!writable) Unwritable();
        Process = Start(L"", flags);
        if (!Process.hProcess) return;
        WaitFor([&] { return (Tool = ToolWindow(Process.dwProcessId)) != nullptr; });
        // The settings are read at the first activation, 200 ms after the
        // window shows; an end before it writes nothing that was not read.
        Sleep(1500);
    }
    bool EndsWithin(DWORD ms) { return WaitForSingleObject(Process.hProcess, ms) == WAIT_OBJECT_0; }
    // What Windows would do to a process still there after the end.
    ~Running() {
        if (Process.hProcess) {
            if (!EndsWithin(0)) TerminateProcess(Process.hProcess, 99);
            Close(Process);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kParent);
    }
    // The key's parent kept in memory only, where no key that stays may
    // grow: the settings cannot be written.
    static void Unwritable() {
        RegDeleteTreeW(HKEY_CURRENT_USER, kParent);
        HKEY parent = nullptr, key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kParent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &parent, nullptr);
        if (parent) RegCloseKey(parent);
        EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << "the settings' key can be made all the same";
        if (key) RegCloseKey(key);
    }
};

// What the program shows when the session ends.
enum class Showing { ToolWindow, FrozenScreen, InfoBox };

// Brings the program to it; false (with a failure said) where it did not get there.
bool Show(Running& program, Showing what) {
    const DWORD pid = program.Process.dwProcessId;
    switch (what) {
    case Showing::ToolWindow:
        return true;
    case Showing::FrozenScreen: {
        // As a hot key bound to it would: the running instance freezes.
        PROCESS_INFORMATION toggle = Start(L" --toggle");
        if (!toggle.hProcess) return false;
        WaitForSingleObject(toggle.hProcess, 30000);
        Close(toggle);
        return WaitFor([&] { return ScreenSizedWindow(pid); });
    }
    case Showing::InfoBox: {
        const int before = VisibleCount(pid);
        PostMessageW(program.Tool, WM_KEYDOWN, VK_F1, 1);
        PostMessageW(program.Tool, WM_KEYUP, VK_F1, 1 | (3u << 30));
        return WaitFor([&] { return VisibleCount(pid) > before; });
    }
    }
    return false;
}

struct EndCase {
    const char* Name;
    Showing What;
    bool AskedFirst; // WM_QUERYENDSESSION before WM_ENDSESSION, as Windows sends them
    bool Ends;       // WM_ENDSESSION's wParam: FALSE when another program cancelled
    bool Writable = true;
};

class SessionEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEnd, EndsWithTheSettingsWrittenOnlyWhenTheSessionEnds) {
    const EndCase& c = GetParam();
    Running program(0, c.Writable);
    ASSERT_NE(program.Process.hProcess, nullptr) << "cannot start " << MARKORA_EXE_TEXT;
    ASSERT_NE(program.Tool, nullptr) << "no tool window within 30 s";
    ASSERT_TRUE(Show(program, c.What)) << "the program never showed it";
    ASSERT_FALSE(SettingsStored());
    // As Windows does: every top-level window asked, then every one told,
    // the hidden ones of Qt's too.
    const std::vector<HWND> windows = WindowsOf(program.Process.dwProcessId, false);
    DWORD_PTR answer = 0;
    if (c.AskedFirst) {
        for (HWND w : windows) {
            if (SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                    10000, &answer)) {
                EXPECT_NE(answer, 0u) << "the program refused the end of the session";
            }
        }
    }
    // The tool window first, and the program held the moment it answers,
    // where Windows may end it: what must be kept is kept by then, not later
    // in an end that Wine lets run. A box to confirm would hold the logout
    // until someone clicks it.
    EXPECT_NE(SendMessageTimeoutW(program.Tool, WM_ENDSESSION, c.Ends, ENDSESSION_LOGOFF,
                                  SMTO_ABORTIFHUNG, 10000, &answer),
              0)
        << "no answer within 10 s";
    SuspendThread(program.Process.hThread);
    const bool storedAtOnce = SettingsStored();
    ResumeThread(program.Process.hThread);
    for (HWND w : windows)
        if (w != program.Tool)
            SendMessageTimeoutW(w, WM_ENDSESSION, c.Ends, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                10000, &answer);
    if (c.Ends) {
        if (c.Writable) {
            EXPECT_TRUE(storedAtOnce) << "no settings in HKCU\\Software\\Velmonta\\Markora";
        }
        // Wine ends no process after this: the program must end by itself.
        EXPECT_TRUE(program.EndsWithin(15000)) << "still running 15 s after the end of the session";
    } else {
        // A session that goes on keeps the program as it was: 3 s of it seen.
        EXPECT_FALSE(program.EndsWithin(3000)) << "ended although the session goes on";
        EXPECT_FALSE(storedAtOnce || SettingsStored());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, SessionEnd,
    ::testing::Values(EndCase{"askedThenEnded", Showing::ToolWindow, true, true},
                      EndCase{"endedWithoutAsking", Showing::ToolWindow, false, true},
                      EndCase{"askedThenCancelled", Showing::ToolWindow, true, false},
                      EndCase{"frozenAskedThenEnded", Showing::FrozenScreen, true, true},
                      EndCase{"infoBoxAskedThenEnded", Showing::InfoBox, true, true},
                      EndCase{"infoBoxAskedThenCancelled", Showing::InfoBox, true, false},
                      // A failed write is said on stderr: nobody may be there.
                      EndCase{"unwritableAskedThenEnded", Showing::ToolWindow, true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// This test takes the console's events itself, so that one sent to every
// program on the console ends only markora.exe.
BOOL WINAPI Swallow(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Wine 8 refuses Ctrl+Break (GenerateConsoleCtrlEvent fails with
// ERROR_INVALID_HANDLE, to every group and to the program's own), and a
// closed console window of Wine's ends the programs on it at once with code
// 0, handler or not, nothing written: ConsoleEventTest calls the handler for
// those as Windows would.
struct ConsoleCase {
    const char* Name;
    Showing What;
    DWORD Event;
};

class ConsoleEnd : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleEnd, EndsAsAClose) {
    const ConsoleCase& c = GetParam();
    // markora.exe joins the console of the program that started it: a
    // console of Wine's own, not the Unix streams Wine hands a test.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "no console to start the program from: " << GetLastError();
    ASSERT_TRUE(SetConsoleCtrlHandler(Swallow, TRUE));
    Running program;
    ASSERT_NE(program.Process.hProcess, nullptr) << "cannot start " << MARKORA_EXE_TEXT;
    ASSERT_NE(program.Tool, nullptr) << "no tool window within 30 s";
    ASSERT_TRUE(Show(program, c.What)) << "the program never showed it";
    ASSERT_TRUE(GenerateConsoleCtrlEvent(c.Event, 0)) << GetLastError();
    const bool ended = program.EndsWithin(15000);
    EXPECT_TRUE(ended) << "still running 15 s after the console's event";
    DWORD code = 0;
    GetExitCodeProcess(program.Process.hProcess, &code);
    // Windows' default handler ends the process with STATUS_CONTROL_C_EXIT
    // (Wine's with 0), and with nothing written.
    if (ended) {
        EXPECT_EQ(code, 0u);
    }
    EXPECT_TRUE(SettingsStored()) << "no settings in HKCU\\Software\\Velmonta\\Markora; "
                                  << "the program ended with " << std::hex << code;
    SetConsoleCtrlHandler(Swallow, FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleEnd,
    ::testing::Values(ConsoleCase{"ctrlC", Showing::ToolWindow, CTRL_C_EVENT},
                      ConsoleCase{"ctrlCFrozen", Showing::FrozenScreen, CTRL_C_EVENT},
                      ConsoleCase{"ctrlCInfoBox", Showing::InfoBox, CTRL_C_EVENT}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
