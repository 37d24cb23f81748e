// repaint_bench.cpp - what one viewer frame costs the whole kit in a
// 640 x 480 window on Mesa's software renderer: the object tree of a frame
// (one panel, a box, two titles, 10 labels, 1,023 lines), its draw list,
// and a full repaint (draw list + present).
//
// Sections
//   1. The frame's tree
//   2. Benchmarks
//   3. main (starts a private Xvfb, opens the window)
//
// Times are wall clock; "CPU" is the whole process, the renderer's worker
// threads included. A repaint is timed up to the point where the caller
// gets control back, after an idle pause, as the viewer meets it.
#include "otk.h"
#include "otk_internal.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

// ---------------------------------------------------------------------------
// 1. The frame's tree
// ---------------------------------------------------------------------------

static OtkObject *build_frame(void) {
    const OtkColor yellow = OtkSetColor(1, 1, 0), white = OtkSetColor(1, 1, 1);
    const OtkColor red = OtkSetColor(1, 0, 0);
    OtkObject *plot = OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 0), 2, 4, 96, 90);
    Otk_Add_BoundingBox(plot, yellow, 1, 10, 8, 95, 85);
    OtkMakeTextLabel(plot, "Time step", yellow, 2, 1, 45, 92);
    OtkObject *value = OtkMakeTextLabel(plot, "Value", yellow, 2, 1, 1, 50);
    Otk_Rotate_Text(value);
    static const char *ticks[10] = {"0", "200", "400", "600", "800", "1000", "0.0", "0.5", "1.0", "-0.5"};
    for (int i = 0; i < 10; ++i)
        OtkMakeTextLabel(plot, ticks[i], white, 1.2f, 1, i < 6 ? 10 + 17 * float(i) : 3, i < 6 ? 87 : 80 - 20 * float(i - 6));
    for (int i = 0; i < 1023; ++i) {
        auto y = [](int k) { return 45.f - 30.f * std::sin(float(k) * 0.05f) * std::cos(float(k) * 0.003f); };
        const float x0 = 10 + 85.f * float(i) / 1024.f, x1 = 10 + 85.f * float(i + 1) / 1024.f;
        Otk_Add_Line(plot, red, 1, x0, y(i), x1, y(i + 1));
    }
    return plot;
}

// ---------------------------------------------------------------------------
// 2. Benchmarks
// ---------------------------------------------------------------------------

static void BM_BuildAndRemoveFrameTree(benchmark::State &state) {
    for (auto _ : state) {
        OtkObject *plot = build_frame();
        benchmark::DoNotOptimize(plot);
        Otk_RemoveObject(plot);
    }
}
BENCHMARK(BM_BuildAndRemoveFrameTree)->Unit(benchmark::kMicrosecond);

static void BM_BuildDrawList(benchmark::State &state) {
    OtkObject *plot = build_frame();
    OtkDrawList list;
    for (auto _ : state) {
        otk_build_draw_list(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["batches"] = double(list.batches.size());
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// The full repaint: draw list and present, each after a 20 ms pause with
// the server idle (the viewer repaints every few tens of milliseconds).
static void BM_FullRepaint(benchmark::State &state) {
    OtkObject *plot = build_frame();
    OtkDrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_platform.poll_events();
        usleep(20000);
        state.ResumeTiming();
        otk_build_draw_list(list);
        otk_x11_platform.present(list);
    }
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The same through the public loop: request, check (the throttle lets
// every one through after the pause).
static void BM_UpdateCheckRepaint(benchmark::State &state) {
    OtkObject *plot = build_frame();
    long repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        usleep(useconds_t(otk_repaint_interval_max * 1e6) + 20000);
        state.ResumeTiming();
        Otk_ReDraw_Display();
        repaints += OtkUpdateCheck();
    }
    state.counters["repainted"] = double(repaints) / double(state.iterations());
    Otk_RemoveObject(plot);
}
BENCHMARK(BM_UpdateCheckRepaint)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime()
    ->Iterations(40);

// ---------------------------------------------------------------------------
// 3. main
// ---------------------------------------------------------------------------

int main(int argc, char **argv) {
    XvfbServer server(1024, 768);
    if (!server.ok()) {
        fprintf(stderr, "bench: %s\n", server.error().c_str());
        return 1;
    }
    server.export_display();
    OtkInitWindow(640, 480, 0, nullptr);
    OtkUpdateCheck();  // map and first repaint
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // What the throttle settled on from the repaints above.
    printf("repaint interval chosen by the kit: %.3f s (%.0f repaints a second)\n",
           otk_repaint_interval_now(), 1.0 / otk_repaint_interval_now());
    benchmark::Shutdown();
    // Before the server stops with `server`: the kit's own close at exit
    // would find the connection gone and report it.
    otk_x11_platform.close();
    return 0;
}
