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

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

const OtkColor color_yellow{1, 1, 0}, color_black{0, 0, 0}, color_white{1, 1, 1},
    color_grey{0.25f, 0.25f, 0.25f}, color_red{1, 0, 0};

void start_kit() {
    static bool started = false;
    if (!started) {
        OtkInitHeadless(640, 480);
        started = true;
    }
}

// A beat-like signal in -0.4 .. 1.2 with a few samples beyond the bounds, so
// that some segments are clipped.
void make_signal(std::vector<float> &x, std::vector<float> &y) {
    for (int i = 0; i < 1024; i++) {
        x[i] = static_cast<float>(i);
        const double phase = std::fmod(i / 256.0, 1.0);
        y[i] = static_cast<float>(-0.1 + 1.35 * std::exp(-std::pow((phase - 0.5) / 0.02, 2)) +
                                  0.1 * std::sin(i * 0.05));
    }
}

void BM_ViewerFrame(benchmark::State &state) {
    start_kit();
    std::vector<float> x(1024), y(1024);
    make_signal(x, y);
    for (auto _ : state) {
        OtkObject *plot = Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", 2, 4, 96, 90,
                                        color_yellow, color_black);
        Otk_StripChart_Init(plot, 1024, -0.4f, 1.2f, color_white, color_grey, color_red);
        Otk_Plot_Data(plot, 1024, x.data(), y.data(), color_red);
        Otk_RemoveObject(plot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMicrosecond);

void BM_ViewerFrameAfterPause(benchmark::State &state) {
    start_kit();
    std::vector<float> x(1024), y(1024);
    make_signal(x, y);
    OtkObject *plot = Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", 2, 4, 96, 90,
                                    color_yellow, color_black);
    for (auto _ : state) {
        state.PauseTiming();
        const timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
        state.ResumeTiming();
        Otk_RemoveObject(plot);
        plot = Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", 2, 4, 96, 90, color_yellow,
                             color_black);
        Otk_StripChart_Init(plot, 1024, -0.4f, 1.2f, color_white, color_grey, color_red);
        Otk_Plot_Data(plot, 1024, x.data(), y.data(), color_red);
        benchmark::ClobberMemory();
    }
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_ViewerFrameAfterPause)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The axes alone (clearing the previous ticks and holder each time).
void BM_SetAxes(benchmark::State &state) {
    start_kit();
    OtkObject *plot = Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", 2, 4, 96, 90,
                                    color_yellow, color_black);
    for (auto _ : state)
        Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, -0.4f, 1.2f, color_white, color_grey);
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
