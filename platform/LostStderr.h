#pragma once

// With no Qt: the entry that sends --toggle includes it too.
#include <csignal>

namespace markora {

// A lost standard error (its reader gone, a closed pipe) must never end the
// program at the first line it writes there: such a write fails instead, and
// the program goes on. Set for the whole process, so also for the program
// proper that the entry loads; Qt gives the processes it starts the default
// back, and the sockets we write say MSG_NOSIGNAL besides.
inline void KeepRunningWithoutStderr() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace markora
