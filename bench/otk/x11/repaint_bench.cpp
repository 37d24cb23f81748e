// repaint_bench.cpp - what repainting one viewer frame costs the whole kit
// in a 640 x 480 window on Mesa's software renderer: a full repaint (draw
// list, submit and show), directly and through OtkUpdateCheck, and the GL
// calls of a repaint alone.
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
#include "x11_platform.h"
#include "viewer_frame.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// ---------------------------------------------------------------------------
// 1. Benchmarks
// ---------------------------------------------------------------------------

// One repaint after a 20 ms pause with the server idle (the viewer
// repaints every few tens of milliseconds): draw list and submit, then,
// after `pause_us` more (not timed; the renderer draws meanwhile), the show.
static void repaint_after_pause(benchmark::State &state, useconds_t pause_us) {
    OtkObject *plot = viewer_frame::build();
    OtkDrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_platform.poll_events();
        usleep(20000);
        state.ResumeTiming();
        otk_build_draw_list(list);
        otk_x11_platform.submit(list);
        if (pause_us > 0) {
            state.PauseTiming();
            usleep(pause_us);
            state.ResumeTiming();
        }
        otk_x11_platform.show();
    }
    Otk_RemoveObject(plot);
}

// The full repaint: shown at once, so the caller waits for the drawing.
static void BM_FullRepaint(benchmark::State &state) { repaint_after_pause(state, 0); }
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The repaint as the kit makes it: submitted, then shown at the next check
// after the viewer's 5 ms pause. What is timed is what the caller waits for.
static void BM_SubmitPauseShow(benchmark::State &state) { repaint_after_pause(state, 5000); }
BENCHMARK(BM_SubmitPauseShow)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The GL calls of one repaint alone, the list built beforehand: what the
// driver takes on the caller's thread to shade, clip and bin the frame
// before the flush hands it to its threads (flush and swap not timed).
static void BM_PaintCalls(benchmark::State &state) {
    OtkObject *plot = viewer_frame::build();
    OtkDrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_platform.poll_events();
        usleep(20000);
        otk_build_draw_list(list);
        state.ResumeTiming();
        otk_gl_paint(list, otk_x11.width, otk_x11.height);
        state.PauseTiming();
        otk_gl_flush();
        otk_glx_swap_buffers();
        state.ResumeTiming();
    }
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_PaintCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same through the public loop: request, check (the throttle lets
// every one through after the pause).
static void BM_UpdateCheckRepaint(benchmark::State &state) {
    OtkObject *plot = viewer_frame::build();
    long repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        usleep(useconds_t(otk_repaint_interval_now() * 1e6) + 20000);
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
    // What the throttle settled on from the repaints above.
    printf("repaint interval chosen by the kit: %.3f s (%.0f repaints a second)\n",
           otk_repaint_interval_now(), 1.0 / otk_repaint_interval_now());
    benchmark::Shutdown();
    // Before the server stops at exit: the kit's own close then would find
    // the connection gone and report it.
    otk_x11_platform.close();
    return 0;
}
