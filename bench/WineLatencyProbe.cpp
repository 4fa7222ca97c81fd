// The Windows program under Wine beside the Linux program, on the X server in
// $DISPLAY, fresh starts taken by turns: program start to the tool window on
// screen, and a click on Start, a moment later, to the drawing surface on
// screen, the first one and one after Done. Each Start is also cut into its
// parts as the X server shows them: the tool window hidden (the pause and the
// screen read) and the time from its return to the surface. Input goes in
// through XTest; "on screen" is a window's map state turning viewable, watched
// as bench_latency watches it (XProbe.h). The Linux program's windows are
// found by its process id, the Wine program's by Wine's WM_CLASS for them
// (the .exe's name).
//
// The prefix's services are started by the first Windows program and stay
// while the Wine server runs (wine_figures.sh starts it persistent): that very
// first start is printed apart, and the medians are of the starts after it,
// which is what a user meets after the first program of a session. Wine's
// explorer.exe, which the services do not keep, ends some 2 s after the last
// Windows program: each Wine start waits that out, as a user starting the
// program on its own meets it.
// $BENCH_RESET_LINUX and $BENCH_RESET_WINE, when set, are run by the shell
// after each run of that program, to clear its stored settings (after, so that
// nothing starts Wine before its very first start).
//
// Usage: bench_wine_latency RUNS LINUX_PROGRAM WINE_LOADER WINDOWS_PROGRAM
#include "XProbe.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace markora::bench;

constexpr double kTimeoutMs = 60000;
constexpr double kRetryMs = 5000;
constexpr int kToolWidth = 52, kToolHeight = 23;
// As bench_latency: a user reaches for Start a moment after the window shows.
constexpr int kClickAfterMs = 2000;

pid_t Spawn(const std::vector<const char*>& argv) {
    std::vector<char*> args;
    for (const char* a : argv)
        args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Wine's and the program's own messages would mix with the figures.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

void Reset(const char* variable) {
    if (const char* reset = variable ? getenv(variable) : nullptr)
        if (system(reset) != 0) throw std::runtime_error(std::string(variable) + " failed");
}

// Measured: gone 2 s after the last program in every look.
constexpr int kWineExplorerGoneMs = 4000;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Program {
    const char* Name;
    std::vector<const char*> Argv;
    bool UnderWine;
    const char* ResetVariable; // or null
    std::string Class;         // under Wine: the .exe's name, as Wine names its windows
    bool StartOnly = false;    // the bare Qt reference has no Start
};

// A Start's parts, each from the click, as the X server shows them: the tool
// window gone (the program hides it, lets the windows below repaint for 50 ms
// and reads the screen), back, and the surface shown; -1 where the click had
// to be repeated or a step was not seen.
struct Press {
    double HiddenMs = -1, BackMs = -1, SurfaceMs = -1;
};

// A fresh start, then Start, Done and Start again: the first Start also makes
// the surface's window, the later one shows it again.
struct Figures {
    double StartMs = 0;
    Press First, Later;
};

Figures OneRun(XProbe& x, const Program& p) {
    x.ForgetOwners();
    const int sw = x.ScreenWidth(), sh = x.ScreenHeight();
    Figures f;
    const auto t0 = Clock::now();
    const pid_t pid = Spawn(p.Argv);
    const Owner owner = p.UnderWine ? Owner{0, p.Class} : Owner{pid, {}};
    // Wine draws a tool window's frame inside its X window: the window is
    // wider than the client, by the same border on three sides.
    auto toolShown = [&](const WindowState& s) {
        return s.Viewable &&
               (p.UnderWine ? s.Width > kToolWidth && s.Width < 100 : s.Width == kToolWidth);
    };
    auto surfaceShown = [&](const WindowState& s) {
        return s.Viewable && s.Width == sw && s.Height == sh;
    };
    const auto first = x.WaitFor(owner, toolShown, kTimeoutMs);
    f.StartMs = MsSince(t0);
    if (!first) throw std::runtime_error(std::string(p.Name) + ": no tool window");
    // Measured collapsed, at the first sight; expanded, the client's height is
    // the toolbar's.
    const int left = (first->Width - kToolWidth) / 2;
    const int top = first->Height - left - kToolHeight;
    auto end = [&] {
        End(pid);
        // The next start must not find this one's windows.
        if (!x.WaitForNone(
                owner, [](const WindowState&) { return true; }, kTimeoutMs))
            throw std::runtime_error(std::string(p.Name) + ": windows stayed after the end");
        Reset(p.ResetVariable);
        usleep((p.UnderWine ? kWineExplorerGoneMs : 500) * 1000);
    };
    if (p.StartOnly) {
        end();
        return f;
    }
    // The Start/Done button fills the top of the client area.
    auto clickStartDone = [&] {
        // The tool window moves to the top right corner after it shows.
        const auto t = x.WaitFor(owner, toolShown, kTimeoutMs);
        if (!t) throw std::runtime_error(std::string(p.Name) + ": the tool window went away");
        const auto clicked = Clock::now();
        x.Click(t->X + left + kToolWidth / 2, t->Y + top + 11);
        return clicked;
    };
    // A click that a loaded machine delivers while the window is still moving
    // can miss; it is repeated and that figure left out.
    auto start = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const auto clicked = clickStartDone();
            Press press;
            const bool shown = x.Wait(kRetryMs, [&] {
                const double now = MsSince(clicked);
                const bool tool = x.Find(owner, toolShown).has_value();
                if (press.HiddenMs < 0 && !tool) press.HiddenMs = now;
                if (press.HiddenMs >= 0 && press.BackMs < 0 && tool) press.BackMs = now;
                if (!x.Find(owner, surfaceShown)) return false;
                press.SurfaceMs = now;
                return true;
            });
            if (shown) return attempt == 0 ? press : Press{};
        }
        throw std::runtime_error(std::string(p.Name) + ": no drawing surface after Start");
    };
    usleep(kClickAfterMs * 1000);
    f.First = start();
    usleep(400 * 1000);
    bool gone = false;
    for (int attempt = 0; attempt < 3 && !gone; ++attempt) {
        clickStartDone();
        gone = x.WaitForNone(owner, surfaceShown, kRetryMs);
    }
    if (!gone) throw std::runtime_error(std::string(p.Name) + ": the surface stayed after Done");
    usleep(400 * 1000);
    f.Later = start();
    end();
    return f;
}

struct Series {
    std::vector<double> Surface, Hidden, Back;
    void Add(const Press& p) {
        if (p.SurfaceMs < 0) return;
        Surface.push_back(p.SurfaceMs);
        if (p.HiddenMs < 0 || p.BackMs < 0) return;
        Hidden.push_back(p.BackMs - p.HiddenMs);
        Back.push_back(p.SurfaceMs - p.BackMs);
    }
};

void PrintPress(const char* name, const char* which, const Press& p) {
    printf("  %s %s Start: surface at %.1f ms (tool window hidden at %.1f, back at %.1f)\n", name,
           which, p.SurfaceMs, p.HiddenMs, p.BackMs);
}

// The name Wine gives a program's windows: its file's, in lower case.
std::string WineClass(const char* program) {
    std::string name = program;
    name = name.substr(name.find_last_of("/\\") + 1);
    for (char& c : name)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr,
                "usage: %s RUNS LINUX_PROGRAM WINE_LOADER WINDOWS_PROGRAM [WINDOWS_BARE_QT]\n",
                argv[0]);
        return 2;
    }
    const int runs = atoi(argv[1]);
    std::vector<Program> programs = {
        {"linux", {argv[2]}, false, "BENCH_RESET_LINUX", {}},
        {"wine", {argv[3], argv[4]}, true, "BENCH_RESET_WINE", WineClass(argv[4])}};
    if (argc == 6)
        programs.push_back(
            {"wine bare Qt", {argv[3], argv[5]}, true, nullptr, WineClass(argv[5]), true});
    const std::size_t n = programs.size();
    try {
        XProbe x;
        // Each program's first start: Wine's services come up with
        // markora.exe's, and the page cache is filled for all.
        for (const Program& p : programs) {
            const Figures f = OneRun(x, p);
            printf("very first start %s: start %.1f ms, first Start %.1f ms (left out of the "
                   "medians)\n",
                   p.Name, f.StartMs, f.First.SurfaceMs);
            fflush(stdout);
        }
        std::vector<std::vector<double>> start(n);
        Series first[2], later[2];
        for (int run = 0; run < runs; ++run) {
            // By turns which one goes first, so none always meets a warmer
            // cache.
            for (std::size_t turn = 0; turn < n; ++turn) {
                const std::size_t i = (std::size_t(run) + turn) % n;
                const Figures f = OneRun(x, programs[i]);
                start[i].push_back(f.StartMs);
                printf("run %d %s: start %.1f ms (-1: click repeated or step not seen)\n", run + 1,
                       programs[i].Name, f.StartMs);
                if (programs[i].StartOnly) continue;
                first[i].Add(f.First);
                later[i].Add(f.Later);
                PrintPress(programs[i].Name, "first", f.First);
                PrintPress(programs[i].Name, "later", f.Later);
            }
            fflush(stdout);
        }
        printf("screen %dx%d, medians of %d fresh starts each, Linux and Wine by turns\n",
               x.ScreenWidth(), x.ScreenHeight(), runs);
        const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
            return Median(a) / Median(b);
        };
        printf("program start to tool window: wine %.1f ms, linux %.1f ms, ratio %.2fx\n",
               Median(start[1]), Median(start[0]), ratio(start[1], start[0]));
        if (n > 2)
            printf("  a bare Qt window under Wine: %.1f ms; markora.exe %.2fx it\n",
                   Median(start[2]), ratio(start[1], start[2]));
        for (auto [which, s] : {std::pair{"first", first}, std::pair{"later", later}}) {
            printf("%s Start to surface: wine %.1f ms, linux %.1f ms, ratio %.2fx\n", which,
                   Median(s[1].Surface), Median(s[0].Surface), ratio(s[1].Surface, s[0].Surface));
            printf("  of it, tool window hidden (a 50 ms pause and the screen read): wine %.1f "
                   "ms, linux %.1f ms; tool window back to surface shown: wine %.1f ms, linux "
                   "%.1f ms\n",
                   Median(s[1].Hidden), Median(s[0].Hidden), Median(s[1].Back), Median(s[0].Back));
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "bench_wine_latency: %s\n", e.what());
        return 1;
    }
    return 0;
}
