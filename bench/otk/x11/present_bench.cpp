// present_bench.cpp - what painting one viewer-sized frame costs the X11/GLX
// platform on its own: a draw list made by hand with the primitives of one
// frame (a panel, a frame box, a grid, 1,023 trace segments and about as
// many text triangles as twelve short labels need), painted and swapped.
#include "x11_platform_table.h"
#include "x11_test_control.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// ---------------------------------------------------------------------------
// 1. Stand-ins: the benchmark handles no events
// ---------------------------------------------------------------------------

void otk_event_click(int, int, int, int) {}
void otk_event_visibility(bool) {}
void otk_event_resize(int, int) {}
void otk_event_expose(void) {}
void otk_event_close(void) {}
[[noreturn]] void otk_event_lost_display(const char *message) {
    fprintf(stderr, "%s\n", message);
    _exit(1);
}

// ---------------------------------------------------------------------------
// 2. The frame's draw list
// ---------------------------------------------------------------------------

// Everything samples the whole corner of an atlas the size the kit's
// starts with, as the kit's own lists do outside their labels.
static const int ATLAS_SIDE = 512;
static OtkVector<uint8_t> atlas_pixels;

static void use_atlas(OtkDrawList &l) {
    if (atlas_pixels.empty()) {
        atlas_pixels.assign(size_t(ATLAS_SIDE) * ATLAS_SIDE, 0);
        for (size_t i : {0, 1, ATLAS_SIDE, ATLAS_SIDE + 1}) atlas_pixels[i] = 255;
    }
    l.atlas.side = ATLAS_SIDE;
    l.atlas.pixels = atlas_pixels.data();
    l.atlas.version = l.atlas.changed_from = 1;
}

static void vertex(OtkDrawList &l, float x, float y, OtkColor c) {
    l.vertices.push_back({x, y, 0, 0, c.r, c.g, c.b});
}

static void rect(OtkDrawList &l, float x0, float y0, float x1, float y1, OtkColor c) {
    l.commands.push_back(
        {OTK_DRAW_TRIANGLES, 0.f, OTK_TEXTURE_ATLAS, uint32_t(l.vertices.size()), 6});
    const float p[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (auto &q : p) vertex(l, q[0], q[1], c);
}

static void lines_begin(OtkDrawList &l, float width) {
    l.commands.push_back(
        {OTK_DRAW_LINES, width, OTK_TEXTURE_ATLAS, uint32_t(l.vertices.size()), 0});
}
static void line(OtkDrawList &l, float x0, float y0, float x1, float y1, OtkColor c) {
    vertex(l, x0, y0, c);
    vertex(l, x1, y1, c);
    l.commands.back().count += 2;
}

static void build_frame(OtkDrawList &l) {
    l.reset(640, 480, OtkColor{0.7f, 0.7f, 0.7f});
    use_atlas(l);
    rect(l, 13, 19, 627, 451, {0, 0, 0});  // the plot panel
    lines_begin(l, 1);
    for (int i = 0; i <= 4; ++i) {  // grid
        float x = 77 + 137.5f * float(i), y = 50 + 90.f * float(i);
        line(l, x, 50, x, 410, {0.25f, 0.25f, 0.25f});
        line(l, 77, y, 627, y, {0.25f, 0.25f, 0.25f});
    }
    const OtkColor yellow{1, 1, 0};  // frame box
    line(l, 77, 50, 627, 50, yellow);
    line(l, 627, 50, 627, 410, yellow);
    line(l, 627, 410, 77, 410, yellow);
    line(l, 77, 410, 77, 50, yellow);
    for (int i = 0; i < 1023; ++i) {  // the trace
        auto y = [](int k) {
            return 230.f - 150.f * std::sin(float(k) * 0.05f) * std::cos(float(k) * 0.003f);
        };
        line(l, 77 + float(i) * 0.537f, y(i), 77 + float(i + 1) * 0.537f, y(i + 1), {1, 0, 0});
    }
    // Text: about 12 labels of 5 glyphs of 40 triangles, small and clustered.
    l.commands.push_back(
        {OTK_DRAW_TRIANGLES, 0.f, OTK_TEXTURE_ATLAS, uint32_t(l.vertices.size()), 0});
    for (int lab = 0; lab < 12; ++lab)
        for (int g = 0; g < 5; ++g)
            for (int t = 0; t < 40; ++t) {
                float x = 40.f + 45.f * float(lab) + 8.f * float(g) + float(t % 6),
                      y = 430.f + float(t / 6);
                for (auto d :
                     {std::make_pair(0.f, 0.f), std::make_pair(2.f, 0.f), std::make_pair(0.f, 3.f)})
                    vertex(l, x + d.first, y + d.second, {1, 1, 1});
                l.commands.back().count += 3;
            }
}

// ---------------------------------------------------------------------------
// 3. Benchmarks and main
// ---------------------------------------------------------------------------

// Hand over, then wait until the painter has put the picture on the
// server: the repaint as a user sees it. Process CPU time includes the
// painter and the renderer's worker threads.
static void BM_PresentFrame(benchmark::State &state) {
    OtkDrawList list;
    build_frame(list);
    for (auto _ : state) {
        otk_x11_platform.submit(list);
        otk_x11_painter_idle_within(10);
    }
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["commands"] = double(list.commands.size());
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// As the viewer meets it: a repaint every few tens of milliseconds, each
// finding the painter free; timed is what the caller waits for, the copy
// of the list (the painter then paints on its own time).
static void BM_PresentFramePaced(benchmark::State &state) {
    OtkDrawList list;
    build_frame(list);
    for (auto _ : state) {
        state.PauseTiming();
        otk_x11_painter_idle_within(10);
        usleep(20000);
        state.ResumeTiming();
        otk_x11_platform.submit(list);
    }
}
BENCHMARK(BM_PresentFramePaced)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The fixed part: clearing, resolving and swapping an empty frame.
static void BM_PresentEmpty(benchmark::State &state) {
    OtkDrawList list;
    list.reset(640, 480, OtkColor{0.7f, 0.7f, 0.7f});
    for (auto _ : state) {
        otk_x11_platform.submit(list);
        otk_x11_painter_idle_within(10);
    }
}
BENCHMARK(BM_PresentEmpty)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char **argv) {
    if (!test_server().ok()) {
        fprintf(stderr, "bench: %s\n", test_server().error().c_str());
        return 1;
    }
    if (!otk_x11_platform.open(640, 480)) return 1;
    otk_x11_platform.map();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    otk_x11_platform.close(true);
    return 0;
}
