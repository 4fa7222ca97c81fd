// Pointer events, the undo snapshot and tool-window changes on a 3840 x 2160
// picture. Each event benchmark reports how many pixels the event changed
// (dirty_px, the area the window repaints), beside the picture's size.
#include "palette/SelectionTables.h"
#include "palette/ToolWindowLogic.h"
#include "settings/SettingsVars.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

namespace markora {
namespace {

constexpr int kW = 3840, kH = 2160;

// The fixture stands in for the surface window and hands itself to the logic. The picture, tools
// and settings are real, but repainting is reduced to adding up areas, so an event costs its own
// work and no display time.
struct Frozen : ISurfaceWindow {
    Frozen() {
        tools.OriginalImage.SetSize(kW, kH);
        // The fixed seed gives the same noisy picture in every run, so timings and dirty_px can be
        // compared between runs.
        std::mt19937 rng(1);
        for (int y = 0; y < kH; ++y) {
            Pixel* row = tools.OriginalImage.ScanLine(y);
            for (int x = 0; x < kW; ++x)
                row[x] = kOpaque | (rng() & 0xffffff);
        }
        logic.AdoptFrozenScreen();
        // Areas are summed, not merged: two reports of the same 10 x 10 square add 200, so
        // dirty_px may count a pixel more than once.
        surface.Picture().Canvas().OnChange = [this](const TRect& r) {
            dirty += double(r.Width()) * r.Height();
        };
        surface.Refresh = [this](const TRect& r) { dirty += double(r.Width()) * r.Height(); };
    }
    TPoint PointerPosition() override { return cursor; }
    void RepaintAll() override {}
    bool IsShown() override { return true; }

    // The order of these members matters: surface is built from tools, and logic from tools,
    // surface and settings, so each must be declared before what takes it.
    TToolState tools;
    DrawingSurface surface{tools};
    SettingsVariables settings;
    ToolWindowLogic logic{tools, surface, settings, this};
    TPoint cursor{1000, 1000};
    double dirty = 0;
};

// Built on the first call, which comes after main has made the QGuiApplication. Tool, width,
// colour and strokes drawn stay in place for the next benchmark, so each one has to set what it
// depends on.
Frozen& Shared() {
    static Frozen f;
    return f;
}

// Gives the mean per event, so dirty must be zeroed just before the timed loop. The picture's
// size, 8,294,400 pixels, is the figure to hold it against.
void Report(benchmark::State& state, Frozen& f) {
    state.counters["dirty_px"] = benchmark::Counter(f.dirty / double(state.iterations()));
    state.counters["picture_px"] = double(kW) * kH;
}

// A drag in a zigzag of 7-pixel steps, the left button held.
void DragEvents(benchmark::State& state, int tool, TPenMode mode) {
    Frozen& f = Shared();
    f.logic.SelectWidth(kWidthSteps[3]);
    f.tools.PenMode = mode;
    f.tools.PenColor = RGB(255, 255, 0);
    f.logic.SelectTool(*FindTool(tool));
    f.surface.Img1MouseDown(TShiftState::ssLeft, 1000, 1000);
    // Forgets what choosing the tool and pressing the button reported. The library may call a
    // benchmark several times while it looks for an iteration count, and each call starts again
    // from here.
    f.dirty = 0;
    int x = 1000, y = 1000, dx = 7;
    for (auto _ : state) {
        x += dx;
        // From 1000, the 258th step reaches 2806, past the limit, so the direction flips and y
        // goes down by 5. The next x is 2799, inside again, so it flips only once per edge. After
        // 181 turns y is 1905 and returns to 1000.
        if (x > 2800 || x < 1000) dx = -dx, y += 5;
        if (y > 1900) y = 1000;
        f.surface.Img1MouseMove(TShiftState::ssLeft, x, y);
    }
    // Reported before the button is released, so that the release's own changes stay out of the
    // mean.
    Report(state, f);
    f.surface.Img1MouseUp(TShiftState(), x, y);
}

void BM_PenEventWidth21Mask(benchmark::State& s) {
    DragEvents(s, 1, pmMask);
}
void BM_PenEventWidth21Copy(benchmark::State& s) {
    DragEvents(s, 1, pmCopy);
}
void BM_EraserEventWidth21(benchmark::State& s) {
    DragEvents(s, 2, pmMask);
}
void BM_LineRubberBandEventWidth21(benchmark::State& s) {
    DragEvents(s, 3, pmMask);
}
void BM_ArrowRubberBandEventWidth21(benchmark::State& s) {
    DragEvents(s, 4, pmMask);
}
void BM_EllipseRubberBandEventWidth21(benchmark::State& s) {
    DragEvents(s, 7, pmMask);
}
void BM_CheckStampOutlineEventWidth21(benchmark::State& s) {
    DragEvents(s, 9, pmMask);
}

// Moving without a button: the outline alone.
void BM_HoverEventWidth21(benchmark::State& state) {
    Frozen& f = Shared();
    f.logic.SelectWidth(kWidthSteps[3]);
    f.logic.SelectTool(*RowOf(ToolCodes::Pen));
    f.dirty = 0;
    int x = 1000;
    for (auto _ : state) {
        // After 2806 the pointer jumps back to 1000, so one event in 259 is a long move instead of
        // a 7-pixel one.
        x = x > 2800 ? 1000 : x + 7;
        f.surface.Img1MouseMove(TShiftState(), x, 1200);
    }
    Report(state, f);
}

// A width change while the pointer rests on the picture: off with the old
// outline, on with the new one.
void BM_WidthChangeWithPointerResting(benchmark::State& state) {
    Frozen& f = Shared();
    f.logic.SelectTool(*RowOf(ToolCodes::Line)); // pen circle outline
    // Set before ShowToolFeedback, so that a call to PointerPosition from there already answers
    // 1500, 900.
    f.cursor = {1500, 900};
    f.logic.ShowToolFeedback();
    f.dirty = 0;
    // The mask walks entries 0, 1, 2, 3 and then 0 again, so each event picks another entry than
    // the one before.
    int i = 0;
    for (auto _ : state)
        f.logic.SelectWidth(kWidthSteps[(i++) & 3]);
    Report(state, f);
}

void BM_ColourChangeWithPointerResting(benchmark::State& state) {
    Frozen& f = Shared();
    f.logic.SelectTool(*RowOf(ToolCodes::Pen));
    f.cursor = {1500, 900};
    f.logic.ShowToolFeedback();
    f.dirty = 0;
    // Cycles through the first eight colours, a different entry at each event.
    int i = 0;
    for (auto _ : state)
        f.logic.SelectColour(kColours[(i++) & 7]);
    Report(state, f);
}

// The undo snapshot of every left press, beside a plain memcpy of the same bytes
// into a buffer that is kept (the reference).
void BM_UndoSnapshot3840x2160(benchmark::State& state) {
    Frozen& f = Shared();
    for (auto _ : state) {
        // Only the first copy can need a new buffer. Once the sizes match, Assign comes down to
        // one memcpy, which is what the reference below measures.
        f.tools.UndoImage.Assign(f.surface.Picture());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}

void BM_MemcpyReference3840x2160(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kW) * kH * 4;
    auto src = std::make_unique<char[]>(bytes), dst = std::make_unique<char[]>(bytes);
    // Both buffers are written before the timed loop, so the first-touch page faults stay out of
    // the reference.
    std::memset(src.get(), 1, bytes);
    std::memset(dst.get(), 2, bytes);
    for (auto _ : state) {
        std::memcpy(dst.get(), src.get(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

BENCHMARK(BM_PenEventWidth21Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PenEventWidth21Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EraserEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineRubberBandEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrowRubberBandEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EllipseRubberBandEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckStampOutlineEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverEventWidth21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthChangeWithPointerResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourChangeWithPointerResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoSnapshot3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyReference3840x2160)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace markora

int main(int argc, char** argv) {
    // Has to come before the QGuiApplication, which picks its platform while being built. The 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // text sizes need fonts, not a display
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
