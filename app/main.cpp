// The program's entry, with no Qt in it. A desktop's key runs `markora --toggle`
// and wants the screen frozen as soon as a click on Start would freeze it:
// loading Qt and the libraries it pulls in costs several times what handing the
// command to the running instance does, so that command is sent from here. Every
// other start loads the program proper (markora-program.so) and runs it.
#include "platform/InstanceAddress.h"
#include "platform/LostStderr.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

using RunProgramFunction = int (*)(int, char**);

// The folder of the program file, links resolved, with a trailing slash.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string file(path, std::size_t(n));
    return file.substr(0, file.rfind('/') + 1);
}

int RunLoadedProgram(int argc, char** argv) {
    const std::string folder = ProgramFolder();
    std::string missing;
    // Beside the entry in a build folder, in the library folder once installed.
    for (const char* place : {"markora-program.so", MARKORA_PROGRAM_LIBRARY_INSTALLED}) {
        const std::string path = folder + place;
        if (::access(path.c_str(), F_OK) != 0) {
            missing += (missing.empty() ? "" : " nor ") + path;
            continue;
        }
        void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        const auto run =
            library ? reinterpret_cast<RunProgramFunction>(::dlsym(library, "MarkoraRunProgram"))
                    : nullptr;
        if (run) return run(argc, argv);
        // A library that is there but will not load tells the most.
        const char* why = ::dlerror();
        std::fprintf(stderr, "markora: the program cannot be loaded: %s\n",
                     why ? why : path.c_str());
        return 1;
    }
    std::fprintf(stderr, "markora: the program cannot be loaded: there is no %s\n",
                 missing.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // First of all: every road below may write to stderr.
    markora::KeepRunningWithoutStderr();
    // Exactly as a key binding runs it; any other argument goes through the
    // program's own command line, which also sends --toggle itself.
    if (argc == 2 && std::strcmp(argv[1], "--toggle") == 0) {
        using markora::SendResult;
        const std::string socket =
            markora::ChannelPathForLock(markora::SessionLockPath(markora::kInstanceLockName));
        switch (markora::SendCommandTo(socket, markora::RemoteCommand::Toggle)) {
        case SendResult::Taken:
            return 0;
        case SendResult::NoAnswer:
            std::fputs("markora: the running Markora did not answer.\n", stderr);
            return 1;
        case SendResult::NoListener:
            break; // none runs: the program starts, frozen
        }
    }
    return RunLoadedProgram(argc, argv);
}
