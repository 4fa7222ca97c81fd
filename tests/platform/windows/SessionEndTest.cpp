// The end of the Windows session reaches the real program (build-win/
// markora.exe under Wine, on wine-desktop's display): told by Windows'
// messages to its tool window that the session ends, it writes its settings
// into the registry and ends, as SIGTERM makes it do on Linux; asked only, it
// runs on.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kKey[] = L"Software\\Velmonta\\Markora";

struct Found {
    DWORD Process;
    HWND Window = nullptr;
};

BOOL CALLBACK FindToolWindow(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    if (process == found->Process && IsWindowVisible(window) && std::wstring(title) == L"Markora") {
        found->Window = window;
        return FALSE;
    }
    return TRUE;
}

bool SettingsStored() {
    DWORD value = 0, size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, kKey, L"FarbMode", RRF_RT_REG_DWORD, nullptr, &value,
                        &size) == ERROR_SUCCESS;
}

struct EndCase {
    const char* Name;
    bool AskedFirst; // WM_QUERYENDSESSION before WM_ENDSESSION, as Windows sends them
    bool Ends;       // WM_ENDSESSION's wParam: FALSE when another program cancelled
};

class SessionEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEnd, EndsWithTheSettingsWrittenOnlyWhenTheSessionEnds) {
    const EndCase& c = GetParam();
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    ASSERT_FALSE(SettingsStored());
    std::wstring command = L"\"" MARKORA_EXE L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &process))
        << "cannot start " << MARKORA_EXE_TEXT;
    Found found{process.dwProcessId};
    for (int waited = 0; waited < 600 && !found.Window; ++waited) {
        Sleep(50);
        EnumWindows(FindToolWindow, reinterpret_cast<LPARAM>(&found));
    }
    // The settings are read at the first activation, 200 ms after the window
    // shows; an end before it writes nothing that was not read.
    Sleep(1500);
    bool ended = false;
    if (found.Window) {
        DWORD_PTR answer = 0;
        if (c.AskedFirst) {
            ASSERT_NE(SendMessageTimeoutW(found.Window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                          SMTO_ABORTIFHUNG, 10000, &answer),
                      0);
            EXPECT_NE(answer, 0u) << "the program refused the end of the session";
        }
        // Wine ends no process after this: the program must end by itself.
        SendMessageTimeoutW(found.Window, WM_ENDSESSION, c.Ends, ENDSESSION_LOGOFF,
                            SMTO_ABORTIFHUNG, 10000, &answer);
        // A session that goes on keeps the program as it was: 3 s of it seen.
        ended = WaitForSingleObject(process.hProcess, c.Ends ? 15000 : 3000) == WAIT_OBJECT_0;
    }
    if (!ended) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_NE(found.Window, nullptr) << "no tool window within 30 s";
    if (c.Ends) {
        EXPECT_TRUE(ended) << "still running 15 s after the end of the session";
        EXPECT_TRUE(SettingsStored()) << "no settings in HKCU\\Software\\Velmonta\\Markora";
    } else {
        EXPECT_FALSE(ended) << "ended although the session goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, SessionEnd,
                         ::testing::Values(EndCase{"askedThenEnded", true, true},
                                           EndCase{"endedWithoutAsking", false, true},
                                           EndCase{"askedThenCancelled", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
