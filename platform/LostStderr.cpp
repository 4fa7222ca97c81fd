#include "platform/LostStderr.h"

#include <csignal>

namespace markora {

// Set for the whole process, so also for the program proper that the entry
// loads; Qt gives the processes it starts the default back, and the sockets we
// write say MSG_NOSIGNAL besides.
void KeepRunningWithoutStderr() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace markora
