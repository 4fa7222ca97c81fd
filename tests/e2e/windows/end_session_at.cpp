// Ends the session, as a log-off does, the moment a file matching the pattern
// it is given appears: every other program's top-level windows are asked
// (WM_QUERYENDSESSION) and then told (WM_ENDSESSION). Started before that
// moment, so that Wine's start of a program does not come between the two.
//   end_session_at PATTERN   e.g. Z:\tmp\shots\.shot.png.*.tmp
// Exits 0 once every window has answered, 2 when no such file came in 60 s;
// says on stdout whether the file was still there when the end was told.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

bool Exists(const char* pattern) {
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: end_session_at PATTERN\n", stderr);
        return 1;
    }
    const ULONGLONG until = GetTickCount64() + 60000;
    while (!Exists(argv[1])) {
        if (GetTickCount64() > until) return 2;
        Sleep(1);
    }
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    DWORD_PTR answer = 0;
    for (HWND w : windows)
        SendMessageTimeoutA(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                            &answer);
    const bool during = Exists(argv[1]);
    for (HWND w : windows)
        SendMessageTimeoutA(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                            &answer);
    std::printf("told while the file was there: %s\n", during ? "yes" : "no");
    return 0;
}
