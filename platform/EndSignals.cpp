#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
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

struct EndSignalWatch::System {
    void PutBack();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct Handled {
        int Signal;
        struct sigaction Before;
    };
    Handled handled_[4] = {};
    int handledCount_ = 0;
};

EndSignalWatch::EndSignalWatch(QObject* parent)
    : QObject(parent), system_(std::make_unique<System>()) {
    System& s = *system_;
    if (::pipe2(s.pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "markora: no pipe for the signals that end the program: %s\n",
                     std::strerror(errno));
        s.pipe_[0] = s.pipe_[1] = -1;
        return;
    }
    signalPipe.store(s.pipe_[1]);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the save's writes, the
    // wait for events.
    action.sa_flags = SA_RESTART;
    for (int signal : kEndSignals) {
        System::Handled& h = s.handled_[s.handledCount_];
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
            s.PutBack();
            return;
        }
        h.Signal = signal;
        ++s.handledCount_;
    }
    s.notifier_ = new QSocketNotifier(s.pipe_[0], QSocketNotifier::Read, this);
    connect(s.notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(system_->pipe_[0], bytes, sizeof bytes) > 0) {
        }
        emit Arrived();
    });
}

EndSignalWatch::~EndSignalWatch() {
    // The handlers before again, before the pipe goes: a signal from now on
    // ends the process at once, as it is ending anyway.
    system_->PutBack();
    delete system_->notifier_;
    for (int fd : system_->pipe_)
        if (fd >= 0) ::close(fd);
}

bool EndSignalWatch::Installed() const {
    return system_->notifier_ != nullptr;
}

void EndSignalWatch::System::PutBack() {
    for (; handledCount_ > 0; --handledCount_)
        ::sigaction(handled_[handledCount_ - 1].Signal, &handled_[handledCount_ - 1].Before,
                    nullptr);
    signalPipe.store(-1);
}

} // namespace markora
