#pragma once

#include <windows.h>

namespace markora {

// The handler EndSignalWatch sets for the console the program was started
// from (Ctrl+C, Ctrl+Break, the console closed); Windows calls it on a thread
// of its own. FALSE for what it leaves to the next handler.
BOOL WINAPI OnConsoleEvent(DWORD event);

} // namespace markora
