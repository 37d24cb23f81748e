// tree_bench.cpp - one viewer frame's object tree on the headless kit, made
// by the plot gadget's own calls (bench/support/viewer_frame.h).
//   BM_BuildAndRemoveFrame  make the tree, then remove it
//   BM_BuildDrawList        the draw list of that tree and the Exit button
// The viewer pauses 5 ms per frame; compare these with that.
#include "core_private.h"
#include "viewer_frame.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildAndRemoveFrame(benchmark::State &state) {
    for (auto _ : state) {
        OtkObject *plot = viewer_frame::build();
        benchmark::DoNotOptimize(plot);
        Otk_RemoveObject(plot);
    }
}
BENCHMARK(BM_BuildAndRemoveFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State &state) {
    OtkObject *exit_button =
        OtkMakeButton(OtkOuterWindow, " Exit ", nullptr, nullptr, 45, 95, 10, 4);
    OtkObject *plot = viewer_frame::build();
    OtkDrawList list;
    otk_build_draw_list(list);  // glyphs are tessellated once, here
    for (auto _ : state) {
        otk_build_draw_list(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["commands"] = double(list.commands.size());
    Otk_RemoveObject(plot);
    Otk_RemoveObject(exit_button);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    OtkInitHeadless(640, 480);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
