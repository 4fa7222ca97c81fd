#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace markora::test {

// A private Xvfb for a test that needs a real X server, started by the test
// itself: the server picks a free display number and writes it into a pipe.
// Name() is empty where none could be started.
class PrivateXServer {
  public:
    PrivateXServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "320x240x24", "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char number[16] = {};
        ssize_t got = 0, n;
        while (got < ssize_t(sizeof number) - 1 &&
               (n = ::read(fds[0], number + got, sizeof number - 1 - got)) > 0) {
            got += n;
            if (number[got - 1] == '\n') break;
        }
        ::close(fds[0]);
        if (got > 1) name_ = ":" + std::string(number, std::size_t(got - 1));
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace markora::test
