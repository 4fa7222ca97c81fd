// Screen capture under a running X server (needs DISPLAY; QT_QPA_PLATFORM=xcb):
// the program's capture into a kept picture, beside a raw XShmGetImage of the
// same screen into a kept segment and Qt's grabWindow(0) + toImage(). The three
// take turns within each round, so a load that comes and goes on the machine
// falls on all of them alike; the ratio of ours to raw XShm is the figure that
// counts.
#include "canvas/Bitmap.h"
#include "platform/ScreenCapture.h"
#include "platform/X11Capture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::function<void()>& step) {
    const auto t0 = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The reference: the least a client can do to read the screen through the
// shared-memory extension, with nothing copied out of the segment.
struct RawShm {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};

    bool Open(Display* d, int w, int h) {
        display = d;
        const int screen = DefaultScreen(d);
        image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                nullptr, &shm, w, h);
        if (!image) return false;
        shm.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
        if (shm.shmid < 0) return false;
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        const bool ok = shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &shm);
        XSync(d, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);
        return ok;
    }
    bool Grab() {
        return XShmGetImage(display, DefaultRootWindow(display), image, 0, 0, AllPlanes);
    }
    ~RawShm() {
        if (!image) return;
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) {
            XShmDetach(display, &shm);
            XSync(display, False);
            shmdt(shm.shmaddr);
        }
        image->data = nullptr;
        XDestroyImage(image);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!display || !screen || !XShmQueryExtension(display)) {
        std::fprintf(
            stderr,
            "needs an X server with the shared-memory extension (DISPLAY, QT_QPA_PLATFORM=xcb)\n");
        return 1;
    }
    const markora::ScreenMetrics m = markora::PrimaryScreenMetrics();

    // No fallback here: a capture that quietly fell back to Qt's grab would make
    // the comparison meaningless, so a refused segment ends the run instead.
    // The program's way: the screen read straight into the picture's memory.
    // The picture outlives the capture, as in the program.
    markora::TBitmap picture;
    auto ours = markora::MakeX11ShmCapture(nullptr);
    ours->ReadStraightInto(&picture);
    RawShm raw;
    if (!raw.Open(display, m.Width, m.Height)) {
        std::fprintf(stderr, "could not attach a shared-memory segment\n");
        return 1;
    }
    QString error;
    // Warm-up: the first capture of each kind allocates and first touches its
    // buffers, which the program pays once at its first Start, not every time.
    if (!ours->Capture(picture, m, error) || !raw.Grab()) {
        std::fprintf(stderr, "capture failed: %s\n", qPrintable(error));
        return 1;
    }
    QImage grabbed = screen->grabWindow(0).toImage();

    // The capture itself is the read from the screen while the tool window is
    // hidden (Grab); making the picture from it (CopyTo) follows once the tool
    // window is back, and is measured beside it.
    std::vector<double> tGrab, tCopy, tRaw, tQt;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        tGrab.push_back(Milliseconds([&] { ok &= ours->Grab(m, error); }));
        tCopy.push_back(Milliseconds([&] { ours->CopyTo(picture); }));
        tRaw.push_back(Milliseconds([&] { ok &= raw.Grab() != 0; }));
        tQt.push_back(Milliseconds([&] { grabbed = screen->grabWindow(0).toImage(); }));
    }
    if (!ok || grabbed.isNull()) {
        std::fprintf(stderr, "a capture failed during the run\n");
        return 1;
    }
    const double g = Median(tGrab), k = Median(tCopy), b = Median(tRaw), c = Median(tQt);
    std::printf("screen %dx%d, %d rounds, medians\n", m.Width, m.Height, rounds);
    std::printf("%-40s %8.2f ms\n", "ours: capture (XShm into kept segment)", g);
    std::printf("%-40s %8.2f ms\n", "ours: picture made from it", k);
    std::printf("%-40s %8.2f ms\n", "raw XShmGetImage (kept segment)", b);
    std::printf("%-40s %8.2f ms\n", "Qt grabWindow(0) + toImage()", c);
    std::printf("capture / raw XShm: %.2fx   capture + picture / raw XShm: %.2fx   "
                "Qt grab / raw XShm: %.1fx\n",
                g / b, (g + k) / b, c / b);
    return 0;
}
