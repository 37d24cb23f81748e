// bench_gadget.cpp - what the plot gadget costs per viewer frame.
//
// BM_ViewerFrame is one frame of the viewer's gadget work: a fresh plot, the
// strip-chart ranges for a window of 1024 (which sets the axes), a trace of
// 1024 points and the removal of the whole plot. The viewer pauses 5 ms per
// frame; the aim is under 2 % of that (100 us).
//
// BM_ViewerFrameAfterPause is the same frame as the viewer meets it: after
// a 5 ms sleep (not timed), with the previous frame's plot removed first.
// The thread often wakes on another core with the objects out of its
// caches, so this is the figure that adds to a run's wall time.
#include "gadget_lib.h"
#include "gadget_ticks.h"
#include "viewer_plot.h"
#include "viewer_frame.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void start_kit() {
    static bool started = false;
    if (!started) {
        OtkInitHeadless(640, 480);
        started = true;
    }
}

void BM_ViewerFrame(benchmark::State &state) {
    start_kit();
    for (auto _ : state) {
        Otk_RemoveObject(viewer_frame::build());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMicrosecond);

void BM_ViewerFrameAfterPause(benchmark::State &state) {
    start_kit();
    OtkObject *plot = viewer_frame::build();
    for (auto _ : state) {
        state.PauseTiming();
        const timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
        state.ResumeTiming();
        Otk_RemoveObject(plot);
        plot = viewer_frame::build();
        benchmark::ClobberMemory();
    }
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_ViewerFrameAfterPause)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The axes alone (clearing the previous ticks and holder each time).
void BM_SetAxes(benchmark::State &state) {
    start_kit();
    OtkObject *plot = viewer_plot_make();
    for (auto _ : state)
        Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, -0.4f, 1.2f, viewer_label_color, viewer_grid_color);
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_SetAxes)->Unit(benchmark::kMicrosecond);

void BM_TickComputation(benchmark::State &state) {
    float values[GADGET_MAX_TICKS];
    float hi = 1024;
    for (auto _ : state) {
        const GadgetAxisTicks t = gadget_axis_ticks(0, hi, 4);
        benchmark::DoNotOptimize(gadget_tick_values(t, values, GADGET_MAX_TICKS));
        benchmark::DoNotOptimize(hi);
    }
}
BENCHMARK(BM_TickComputation);

}  // namespace
