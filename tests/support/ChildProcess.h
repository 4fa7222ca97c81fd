#pragma once

// Runs work in a forked child and hands back the text it returned, or nothing
// when the child failed (it ended with a non-zero status, by a signal, or the
// fork or pipe failed). Tests that must drop privileges (root bypasses every
// permission check) do it inside work, so the test process keeps its own.
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace markora::testing {

inline std::optional<std::string> RunInChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        // Nothing may leave the child but through _exit: an exception would go
        // on to run the rest of the test program a second time in the child.
        std::string text;
        try {
            text = work();
        } catch (...) {
            _exit(124);
        }
        const ssize_t n = write(fds[1], text.data(), text.size());
        _exit(n == ssize_t(text.size()) ? 0 : 125);
    }
    close(fds[1]);
    std::string text;
    char chunk[512];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, size_t(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace markora::testing
