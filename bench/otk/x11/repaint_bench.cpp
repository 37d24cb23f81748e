// repaint_bench.cpp - what repainting one viewer frame costs the whole kit
// in a 640 x 480 window on Mesa's software renderer: building and handing
// over its draw list (the caller's part), the same until the painter has
// shown it, and a repaint through OtkUpdateCheck.
//
// The frame is the same tree bench/otk/core times without a display
// (bench/support/viewer_frame.h); building it and its draw list are timed
// there, the repaint here.
//
// Times are wall clock; "CPU" is the whole process, the renderer's worker
// threads included. A repaint is timed up to the point where the caller
// gets control back, after an idle pause, as the viewer meets it.
#include "otk.h"
#include "core_private.h"
#include "x11_platform_table.h"
#include "x11_test_control.h"
#include "viewer_frame.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// ---------------------------------------------------------------------------
// 1. Benchmarks
// ---------------------------------------------------------------------------

// One repaint after a 20 ms pause with the painter free (the viewer
// repaints every few tens of milliseconds): building the draw list and
// handing it over, what the caller pays; with `shown`, until the painter
// has put it on the server, what a user waits for.
static void repaint_after_pause(benchmark::State &state, bool shown) {
    OtkObject *plot = viewer_frame::build();
    OtkDrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_platform.poll_events();
        otk_x11_painter_idle_within(10);
        usleep(20000);
        state.ResumeTiming();
        otk_build_draw_list(list);
        otk_x11_platform.submit(list);
        if (shown) otk_x11_painter_idle_within(10);
    }
    Otk_RemoveObject(plot);
}

static void BM_FullRepaint(benchmark::State &state) { repaint_after_pause(state, true); }
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_BuildAndHandOver(benchmark::State &state) { repaint_after_pause(state, false); }
BENCHMARK(BM_BuildAndHandOver)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same through the public loop: request, check (the throttle lets
// every one through after the pause).
static void BM_UpdateCheckRepaint(benchmark::State &state) {
    OtkObject *plot = viewer_frame::build();
    long repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_painter_idle_within(10);
        usleep(useconds_t(OTK_REPAINT_INTERVAL * 1e6) + 20000);
        state.ResumeTiming();
        Otk_ReDraw_Display();
        repaints += OtkUpdateCheck();
    }
    state.counters["repainted"] = double(repaints) / double(state.iterations());
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_UpdateCheckRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(40);

// ---------------------------------------------------------------------------
// 2. main
// ---------------------------------------------------------------------------

int main(int argc, char **argv) {
    if (!test_server().ok()) {
        fprintf(stderr, "bench: %s\n", test_server().error().c_str());
        return 1;
    }
    OtkInitWindow(640, 480, 0, nullptr);
    OtkUpdateCheck();  // map and first repaint
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Before the server stops at exit: the kit's own close then would find
    // the connection gone and report it.
    otk_x11_platform.close(true);
    return 0;
}
