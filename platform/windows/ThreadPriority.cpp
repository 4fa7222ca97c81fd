#include "platform/ThreadPriority.h"

#include <windows.h>

namespace markora {

void LowerToIdlePriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
}

} // namespace markora
