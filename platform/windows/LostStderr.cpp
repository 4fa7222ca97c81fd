#include "platform/LostStderr.h"

#include <windows.h>

#include <cstdio>

namespace markora {

namespace {

bool HasStream(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

} // namespace

// markora.exe is a windowed program, so Windows gives it no console: started
// from a menu or the desktop it opens no black window beside the tool window.
// Started from a console, --help, --version and the error lines should still
// be read there, as they are on Linux: the program joins the console it was
// started from, for the streams it was not handed already (a redirection to a
// file or pipe stays as it is). Writes to a stream nobody reads fail quietly
// on Windows; there is no signal to ignore.
void KeepRunningWithoutStderr() {
    const bool out = HasStream(STD_OUTPUT_HANDLE);
    const bool err = HasStream(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) (void)!std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)!std::freopen("CONOUT$", "w", stderr);
}

} // namespace markora
