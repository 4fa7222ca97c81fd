// Times the program as a user meets it, on the X server in $DISPLAY: program
// start to the tool window on screen, a click on Start to the drawing surface on
// screen (the first and later ones), and a click on Done to the surface gone;
// then the other roads to a frozen screen, each beside the later click on Start
// of the same run: `markora --toggle` to the running instance and with none
// running, a start with AutoOpen=1 in the settings file, and a click on Start
// 0.6 s after the tool window shows.
// Input goes in through XTest; "on screen" is the window's map state turning
// viewable, read after every X event and at least every half millisecond, with
// all windows asked in one round trip. A bare Qt program (bench_bare_window) is
// started alternately with ours as the reference for the start-up time.
//
// Usage: bench_latency [RUNS] BARE_PROGRAM MARKORA_PROGRAM
#include "XProbe.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace markora::bench;

pid_t Spawn(const char* program, const char* argument = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

// A --toggle client ends by itself at once; its exit status says whether the
// instance took the command.
void Reap(pid_t client) {
    int status = 0;
    waitpid(client, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("markora --toggle failed");
}

// The settings file the program reads at its first activation, under the
// XDG_CONFIG_HOME that latency_figures.sh sets.
std::string SettingsFile() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (!config) throw std::runtime_error("XDG_CONFIG_HOME is not set");
    return std::string(config) + "/Velmonta/Markora.ini";
}

void WriteAutoOpenSettings() {
    const std::string file = SettingsFile();
    const std::string folder = file.substr(0, file.rfind('/'));
    if (system(("mkdir -p '" + folder + "'").c_str()) != 0)
        throw std::runtime_error("cannot make " + folder);
    FILE* f = fopen(file.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write " + file);
    fputs("[General]\nAutoOpen=1\n", f);
    fclose(f);
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Settle(XProbe&, int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

constexpr double kTimeoutMs = 30000;
constexpr double kRetryMs = 5000;
const int kFirstStartAfterMs =
    getenv("BENCH_LATENCY_FIRST_AFTER_MS") ? atoi(getenv("BENCH_LATENCY_FIRST_AFTER_MS")) : 2000;
constexpr int kToolWidth = 52;

double StartUp(XProbe& x, const char* program, pid_t& pid, WindowState& tool) {
    x.ForgetOwners();
    const auto t0 = Clock::now();
    pid = Spawn(program);
    auto w = x.WaitFor(
        pid, [](const WindowState& s) { return s.Viewable && s.Width == kToolWidth; }, kTimeoutMs);
    const double ms = MsSince(t0);
    if (!w) throw std::runtime_error(std::string(program) + ": no tool window");
    tool = *w;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s [RUNS] BARE_PROGRAM MARKORA_PROGRAM\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? atoi(argv[1]) : 5;
    const char* bare = argv[argc - 2];
    const char* markora = argv[argc - 1];
    try {
        XProbe x;
        const int sw = x.ScreenWidth(), sh = x.ScreenHeight();
        auto surfaceShown = [&](const WindowState& s) {
            return s.Viewable && s.Width == sw && s.Height == sh;
        };
        auto toolShown = [](const WindowState& s) { return s.Viewable && s.Width == kToolWidth; };
        std::vector<double> bareStart, ourStart, firstStart, laterStart, done;
        std::vector<double> toggleRunning, toggleNone, autoOpen, earlyStart;
        for (int run = 0; run < runs; ++run) {
            // Alternately which one goes first, so neither always meets a warmer cache.
            for (int turn = 0; turn < 2; ++turn) {
                pid_t pid;
                WindowState tool;
                if ((run + turn) % 2 == 0) {
                    bareStart.push_back(StartUp(x, bare, pid, tool));
                    End(pid);
                    printf("run %d bare: start %.1f ms\n", run + 1, bareStart.back());
                    continue;
                }
                ourStart.push_back(StartUp(x, markora, pid, tool));
                // A user reaches for Start a moment after the window shows; the
                // program prepares the first freeze's memory meanwhile.
                Settle(x, kFirstStartAfterMs);
                // The Start/Done button fills the top of the 52-pixel-wide tool
                // window, which moves to the top right corner after it shows.
                auto clickStartDone = [&] {
                    const auto t = x.WaitFor(pid, toolShown, kTimeoutMs);
                    if (!t) throw std::runtime_error("the tool window went away");
                    const auto clicked = Clock::now();
                    x.Click(t->X + kToolWidth / 2, t->Y + 11);
                    return clicked;
                };
                std::vector<double> starts;
                // A click that a loaded machine delivers while the window is
                // still moving can miss; it is repeated and that figure left out.
                auto clickUntil = [&](auto reached, const char* what) -> double {
                    for (int attempt = 0; attempt < 3; ++attempt) {
                        const auto t = clickStartDone();
                        if (reached(kRetryMs)) return attempt == 0 ? MsSince(t) : -1;
                    }
                    if (getenv("BENCH_LATENCY_SHOT"))
                        system("import -window root \"$BENCH_LATENCY_SHOT\"");
                    throw std::runtime_error(what);
                };
                for (int press = 0; press < 3; ++press) {
                    starts.push_back(clickUntil(
                        [&](double ms) { return x.WaitFor(pid, surfaceShown, ms).has_value(); },
                        "no drawing surface after Start"));
                    Settle(x, 400);
                    const double d =
                        clickUntil([&](double ms) { return x.WaitForNone(pid, surfaceShown, ms); },
                                   "the drawing surface stayed after Done");
                    if (d >= 0) done.push_back(d);
                    Settle(x, 400);
                }
                for (int press = 0; press < 3; ++press)
                    if (starts[press] >= 0)
                        (press == 0 ? firstStart : laterStart).push_back(starts[press]);
                // A desktop's key: the command from a new process to the running
                // instance, out and back in twice.
                double toggles[2];
                for (double& toggle : toggles) {
                    auto t = Clock::now();
                    pid_t client = Spawn(markora, "--toggle");
                    if (!x.WaitFor(pid, surfaceShown, kTimeoutMs))
                        throw std::runtime_error("no drawing surface after --toggle");
                    toggle = MsSince(t);
                    Reap(client);
                    Settle(x, 400);
                    client = Spawn(markora, "--toggle");
                    if (!x.WaitForNone(pid, surfaceShown, kTimeoutMs))
                        throw std::runtime_error("the drawing surface stayed after --toggle");
                    Reap(client);
                    Settle(x, 400);
                    toggleRunning.push_back(toggle);
                }
                End(pid);
                printf("run %d ours: start %.1f ms, Start %.1f / %.1f / %.1f ms (-1: click "
                       "repeated), --toggle %.1f / %.1f ms\n",
                       run + 1, ourStart.back(), starts[0], starts[1], starts[2], toggles[0],
                       toggles[1]);

                // The one-shot roads, each from a fresh start to the frozen screen.
                auto startToSurface = [&](const char* argument, const char* what) {
                    x.ForgetOwners();
                    const auto t = Clock::now();
                    const pid_t p = Spawn(markora, argument);
                    if (!x.WaitFor(p, surfaceShown, kTimeoutMs)) throw std::runtime_error(what);
                    const double ms = MsSince(t);
                    End(p);
                    return ms;
                };
                toggleNone.push_back(startToSurface(
                    "--toggle", "no drawing surface after --toggle with none running"));
                WriteAutoOpenSettings();
                autoOpen.push_back(startToSurface(nullptr, "no drawing surface with AutoOpen=1"));
                // Its close wrote AutoOpen=1 back: the next start must be a plain one.
                remove(SettingsFile().c_str());
                // Start pressed as soon as a user could after the window shows.
                {
                    pid_t p;
                    WindowState shown;
                    StartUp(x, markora, p, shown);
                    pid = p;
                    Settle(x, 600);
                    const double early = clickUntil(
                        [&](double ms) { return x.WaitFor(p, surfaceShown, ms).has_value(); },
                        "no drawing surface after an early Start");
                    End(p);
                    if (early >= 0) earlyStart.push_back(early);
                    printf("run %d ours: --toggle with none running %.1f ms, AutoOpen start %.1f "
                           "ms, Start 0.6 s after the window %.1f ms\n",
                           run + 1, toggleNone.back(), autoOpen.back(), early);
                }
            }
            fflush(stdout);
        }
        const double b = Median(bareStart), o = Median(ourStart);
        const double f = Median(firstStart), l = Median(laterStart);
        printf("screen %dx%d, medians of %d fresh starts each, ours and the bare Qt window "
               "alternately\n",
               sw, sh, runs);
        printf("program start to tool window: ours %.1f ms, bare Qt %.1f ms, ratio %.2fx\n", o, b,
               o / b);
        printf("Start to surface: first %.1f ms, later %.1f ms, ratio %.2fx\n", f, l, f / l);
        printf("Done to surface gone: %.1f ms\n", Median(done));
        const double tr = Median(toggleRunning), tn = Median(toggleNone);
        const double ao = Median(autoOpen), es = Median(earlyStart);
        printf("--toggle to a running instance: %.1f ms, %.2fx the later Start (target 1.2x)\n", tr,
               tr / l);
        printf("--toggle with none running: %.1f ms, %.2fx the later Start (target 3x)\n", tn,
               tn / l);
        printf("start with AutoOpen=1: %.1f ms, 250 ms + %.2fx the later Start (target 3x)\n", ao,
               (ao - 250) / l);
        printf("Start 0.6 s after the tool window shows: %.1f ms, %.2fx the later Start (target "
               "1.5x)\n",
               es, es / l);
    } catch (const std::exception& e) {
        fprintf(stderr, "bench_latency: %s\n", e.what());
        return 1;
    }
    return 0;
}
