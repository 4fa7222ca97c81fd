#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace markora {

namespace {

// SIGQUIT (Ctrl+\) asks as Ctrl+C does, only harder. Its default, an end on
// the spot with a core dump, would leave a half-written picture's temporary
// file beside the user's files and lose this run's settings, and a presenter
// has no use for the core: it closes as the others do. A program that does
// not answer any more still ends with SIGKILL.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The write end of the pipe, for the handler; -1 while none is set up.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnEndSignal(int) {
    const int saved = errno;
    const int fd = signalPipe.load(std::memory_order_relaxed);
    const char byte = 1;
    // Non-blocking: with the pipe full, a byte is waiting already.
    if (fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

} // namespace

EndSignalWatch::EndSignalWatch(QObject* parent) : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "markora: no pipe for the signals that end the program: %s\n",
                     std::strerror(errno));
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    signalPipe.store(pipe_[1]);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the save's writes, the
    // wait for events.
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals) {
        Handled& h = handled_[handledCount_];
        bool set = ::sigaction(signal, nullptr, &h.Before) == 0;
        // One that the starter set to be ignored (nohup, a start in the
        // background from a script, where Ctrl+C is meant for the script)
        // stays ignored: the user asked for the program to outlive it.
        if (set && h.Before.sa_handler == SIG_IGN) continue;
        set = set && ::sigaction(signal, &action, nullptr) == 0;
        if (!set) {
            std::fprintf(stderr, "markora: no handler for signal %d: %s\n", signal,
                         std::strerror(errno));
            // All or none: a signal caught with nobody reading the pipe would
            // not end the program at all.
            PutBack();
            return;
        }
        h.Signal = signal;
        ++handledCount_;
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

EndSignalWatch::~EndSignalWatch() {
    // The handlers before again, before the pipe goes: a signal from now on
    // ends the process at once, as it is ending anyway.
    PutBack();
    delete notifier_;
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void EndSignalWatch::PutBack() {
    for (; handledCount_ > 0; --handledCount_)
        ::sigaction(handled_[handledCount_ - 1].Signal, &handled_[handledCount_ - 1].Before,
                    nullptr);
    signalPipe.store(-1);
}

void EndSignalWatch::Drain() {
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    emit Arrived();
}

} // namespace markora
