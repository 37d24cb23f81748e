// tree_bench.cpp - one viewer frame's object tree on the headless kit: a
// plot panel with its frame box, two fitted titles, ten tick labels, a
// hidden range holder and 1,023 trace segments.
//   BM_BuildAndRemoveFrame  make the tree as the gadget does (labels are
//                           measured, fitted and moved), then remove it
//   BM_BuildDrawList        the draw list of that tree and the Exit button
// The viewer pauses 5 ms per frame; compare these with that.
#include "kit_core.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const OtkColor yellow{1, 1, 0}, black{0, 0, 0}, white{1, 1, 1}, grey{0.25f, 0.25f, 0.25f}, red{1, 0, 0};

// A label fitted the way the gadget fits its labels: measure, set stretch
// and scale from that measurement, measure again, move.
void fitted_label(OtkObject *plot, const char *text, float x, float y, bool rotated) {
    OtkObject *t = OtkMakeTextLabel(plot, text, white, 1, 1, x, y);
    float w, h;
    Otk_Get_Text_Size(t, &w, &h);
    const float a = sqrtf(h * 5.f / (w * 3.f));
    Otk_Modify_Text_Aspect(t, a * a);
    Otk_Modify_Text_Scale(t, 4.f / (a * w));
    Otk_Get_Text_Size(t, &w, &h);
    if (rotated) Otk_Rotate_Text(t);
    Otk_move_object(t, 1, x - w / 2, y);
}

OtkObject *build_frame(void) {
    OtkObject *plot = OtkMakePanel(OtkOuterWindow, 1, black, 2, 4, 96, 90);
    plot->kind = 2300;
    Otk_Set_Object_Border_Thickness(plot, 0.2f);
    Otk_Add_BoundingBox(plot, yellow, 2, 21, 5, 96, 84);
    fitted_label(plot, "Time step", 40, 91, false);
    fitted_label(plot, "Value", 2, 78, true);
    static const char *ticks[] = {"0", "200", "400", "600", "800", "0.0", "0.5", "1.0", "-0.5", "1.5"};
    for (int i = 0; i < 10; ++i) fitted_label(plot, ticks[i], i < 5 ? 21.f + 15 * i : 19.f, i < 5 ? 85.8f : 10.f * i, false);
    OtkObject *holder = Otk_Add_Line(plot, grey, 1, 0, -0.4f, 1024, 1.2f);
    Otk_object_detach(holder);
    Otk_object_attach_hidden(plot, holder);
    static float trace[1024];
    if (trace[1] == 0.f)
        for (int i = 0; i < 1024; ++i) trace[i] = 44.5f + 30 * sinf(float(i) * 0.05f);
    for (int i = 0; i < 1023; ++i) {
        const float x0 = 21.f + 75.f * float(i) / 1024, x1 = 21.f + 75.f * float(i + 1) / 1024;
        Otk_Add_Line(plot, red, 1, x0, trace[i], x1, trace[i + 1]);
    }
    return plot;
}

void BM_BuildAndRemoveFrame(benchmark::State &state) {
    for (auto _ : state) {
        OtkObject *plot = build_frame();
        benchmark::DoNotOptimize(plot);
        Otk_RemoveObject(plot);
    }
}
BENCHMARK(BM_BuildAndRemoveFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State &state) {
    OtkObject *exit_button = OtkMakeButton(OtkOuterWindow, " Exit ", nullptr, nullptr, 45, 95, 10, 4);
    OtkObject *plot = build_frame();
    OtkDrawList list;
    otk_build_draw_list(list);  // glyphs are tessellated once, here
    for (auto _ : state) {
        otk_build_draw_list(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["batches"] = double(list.batches.size());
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
