// Start to frozen surface in a Wayland session, beside the desktop portal's
// request alone and the reading of its file, all measured in the same run.
// Run inside a Wayland session (bench/wayland_figures.sh makes a headless sway).
#include "app/Program.h"
#include "palette/ToolForm.h"
#include "platform/PortalCapture.h"
#include "platform/Session.h"
#include "surface/ScreenForm.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace markora;

namespace {

using Clock = std::chrono::steady_clock;

// Sorts its own copy, so the caller's rounds stay in order. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Keeps Qt's events flowing while it polls, since the windows waited for can only change through
// them. The condition is tested before the clock, so one that already holds returns at once. With
// a condition that never holds, it is a plain pause of timeoutMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double Since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The session's capture, with the moments Start calls it noted, so that the
// time from the click to the frozen surface can be told apart.
class NotingCapture final : public IScreenCapture {
  public:
    explicit NotingCapture(std::unique_ptr<IScreenCapture> inner) : inner_(std::move(inner)) {}
    // Lets main reach the portal's own class behind the wrapper, for calls that IScreenCapture is
    // not used for here.
    IScreenCapture& Inner() { return *inner_; }

    bool Grab(const ScreenMetrics& screen, QString& error) override {
        // Both moments are noted whether or not the grab succeeds; the result is passed on
        // untouched.
        GrabBegin = Clock::now();
        const bool ok = inner_->Grab(screen, error);
        GrabEnd = Clock::now();
        return ok;
    }
    void CopyTo(TBitmap& target) override {
        inner_->CopyTo(target);
        // The stretch from GrabEnd to here also holds whatever the caller does between Grab and
        // CopyTo, not the copy alone.
        CopyEnd = Clock::now();
    }
    void ReadStraightInto(TBitmap* picture) override { inner_->ReadStraightInto(picture); }
    void PrepareAhead() override { inner_->PrepareAhead(); }

    // Overwritten at each call, so they have to be read before the next Start. A capture made
    // directly on the inner object leaves them alone.
    Clock::time_point GrabBegin, GrabEnd, CopyEnd;

  private:
    std::unique_ptr<IScreenCapture> inner_;
};

double Between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The list must not be empty, as the minimum and maximum are dereferenced. At least one round
// runs, and each finished round adds to every list.
void PrintMedian(const char* what, const std::vector<double>& v) {
    std::printf("%-48s median %7.1f ms (min %.1f, max %.1f)\n", what, Median(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char** argv) {
    // Made before the QApplication, whose constructor settles the platform; Restore follows once
    // that is done.
    QtPlatformChoice platform;
    QApplication app(argc, argv);
    platform.Restore();
    // Text that is no number reads as 0 and is raised to 1, so the lists below are never empty
    // when printed.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    auto noting = std::make_unique<NotingCapture>(MakeSessionCapture());
    // This reference and the portal pointer outlive the move into services below: moving a
    // unique_ptr hands over ownership, and the object stays where it is.
    NotingCapture& noted = *noting;
    auto* portal = dynamic_cast<PortalScreenCapture*>(&noting->Inner());
    if (!portal) {
        std::fprintf(stderr, "not a Wayland session\n");
        return 1;
    }
    ToolWindowServices services;
    services.Capture = std::move(noting);
    auto forms = CreateForms(std::move(services));
    TToolForm& tool = *forms->ToolForm;
    TScreenForm& surface = *forms->ScreenForm;
    portal->SetParentWindow(&tool);
    tool.show();
    if (!WaitFor([&] { return tool.windowHandle() && tool.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "tool window never shown\n");
        return 1;
    }
    tool.FormActivate();
    // Visible is only Qt's side of it. Exposed means the window system has the window on show, and
    // that is the end point of the Start figure.
    const auto surfaceShown = [&] {
        return surface.isVisible() && surface.windowHandle() && surface.windowHandle()->isExposed();
    };

    std::vector<double> tRequest, tRead, tGrab, tStart, tClick;
    std::vector<double> tBeforeGrab, tGrabInStart, tCopy, tAfterCopy, tToExposed;
    // The portal expects an X11 parent as a prefix and the window id in hexadecimal, hence base
    // 16: id 0x1a00007 becomes x11:1a00007.
    const QString parent = QStringLiteral("x11:%1").arg(quintptr(tool.winId()), 0, 16);
    for (int i = 0; i < rounds; ++i) {
        // The portal's request alone: D-Bus round trips and the back end's picture.
        auto t0 = Clock::now();
        const PortalAnswer answer =
            RequestPortalScreenshot(QDBusConnection::sessionBus(), parent, 30000);
        tRequest.push_back(Since(t0));
        QString error;
        t0 = Clock::now();
        // A refused request leaves a null picture, so the single check below catches both a failed
        // request and an unreadable file.
        const QImage picture = answer.Ok ? TakePortalPicture(answer.Uri, error) : QImage();
        tRead.push_back(Since(t0));
        if (picture.isNull()) {
            std::fprintf(stderr, "portal failed: %s %s\n", qPrintable(answer.Error),
                         qPrintable(error));
            return 1;
        }
        // The capture as Start uses it: request, file, crop and map.
        t0 = Clock::now();
        // A new bitmap each round, made after the clock has started, so whatever buffer the
        // capture needs is paid for inside the figure.
        TBitmap bitmap;
        if (!portal->Capture(bitmap, PrimaryScreenMetrics(), error)) {
            std::fprintf(stderr, "capture failed: %s\n", qPrintable(error));
            return 1;
        }
        tGrab.push_back(Since(t0));
        // Start: hide, the 50 ms wait, the capture, the surface; then until the
        // compositor shows the surface.
        t0 = Clock::now();
        tool.StartFertigBtnClick();
        // The handler has returned, but the surface may not be on show yet; events still have to
        // run for that.
        const auto handled = Clock::now();
        tClick.push_back(Between(t0, handled));
        if (!WaitFor(surfaceShown)) {
            std::fprintf(stderr, "surface never shown\n");
            return 1;
        }
        tStart.push_back(Since(t0));
        // The stages share their end points, so within a round they add up. With the click at 0,
        // the grab from 55 to 180, the copy done at 190, the handler back at 200 and the surface
        // exposed at 230, they are 55, 125, 10, 10 and 30: 200 for the click, 230 for the whole.
        tBeforeGrab.push_back(Between(t0, noted.GrabBegin));
        tGrabInStart.push_back(Between(noted.GrabBegin, noted.GrabEnd));
        tCopy.push_back(Between(noted.GrabEnd, noted.CopyEnd));
        tAfterCopy.push_back(Between(noted.CopyEnd, handled));
        tToExposed.push_back(tStart.back() - tClick.back());
        // Lets the session settle for 300 ms, with events still handled, so that one step's
        // leftovers do not run into the next.
        WaitFor([] { return false; }, 300);
        tool.StartFertigBtnClick(); // Done
        // The next round waits for a hidden surface; otherwise surfaceShown could hold at once and
        // give a false short time. The result is not looked at, so after ten seconds the run goes
        // on anyway.
        WaitFor([&] { return !surface.isVisible(); });
        WaitFor([] { return false; }, 300);
    }
    std::printf("rounds %d, screen %dx%d, platform %s\n", rounds, PrimaryScreenMetrics().Width,
                PrimaryScreenMetrics().Height, qPrintable(QGuiApplication::platformName()));
    std::printf(
        "portal request alone (call to Response):     median %7.1f ms (min %.1f, max %.1f)\n",
        Median(tRequest), *std::min_element(tRequest.begin(), tRequest.end()),
        *std::max_element(tRequest.begin(), tRequest.end()));
    std::printf("reading and deleting the portal's PNG file:  median %7.1f ms\n", Median(tRead));
    std::printf("capture (request + file + crop/map + copy):  median %7.1f ms\n", Median(tGrab));
    std::printf("Start handler (hide, 50 ms wait, capture, show): median %7.1f ms\n",
                Median(tClick));
    // Medians of stages need not add up to the median of the whole: rounds of 10+20, 30+5 and
    // 20+30 have stage medians 20 and 20, but a total median of 35.
    std::printf("  of which, each the median of its own:\n");
    PrintMedian("  hide and the 50 ms wait", tBeforeGrab);
    PrintMedian("  the capture (request, file, crop/map)", tGrabInStart);
    PrintMedian("  tool window back, copy into the picture", tCopy);
    PrintMedian("  the pictures and the surface shown", tAfterCopy);
    PrintMedian("  then until the compositor shows it", tToExposed);
    std::printf(
        "Start to frozen surface shown (exposed):     median %7.1f ms (min %.1f, max %.1f)\n",
        Median(tStart), *std::min_element(tStart.begin(), tStart.end()),
        *std::max_element(tStart.begin(), tStart.end()));
    return 0;
}
