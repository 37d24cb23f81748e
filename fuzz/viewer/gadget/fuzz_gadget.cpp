// fuzz_gadget.cpp - arbitrary bounds, tick counts, windows, values and point
// counts into the plot gadget on the headless kit.
//
// Each input is a list of operations on one fresh plot: set the axes, draw
// data, start a strip chart, add points, autoscale. After every operation
// the plot must hold its three fixed parts, at most one range holder, and no
// more objects than the tick caps plus the segments fed in so far.
//
// Every point added to a strip chart sets its axes and plots the whole
// chart again, so the points an input adds are most of what it costs. An
// input adds at most POINTS_PER_INPUT: charts of up to that many points
// still fill and slide, which takes every path a longer run takes; only
// the numbers of a full chart of a larger window are left to smaller ones.
//
// Each axis layout (setting the axes, a strip chart's start, each point,
// autoscaling) replaces every label, grid line and trace before it; only
// the strip-chart record outlives it. An input lays out its axes at most
// LAYOUTS_PER_INPUT times, which leaves room for a chart started, filled
// with all its points and laid out anew; the operations after the last
// layout are still run.
#include "gadget_lib.h"
#include "gadget_ticks.h"
#include "viewer_plot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct Reader {
    const uint8_t *p;
    size_t left;
    bool empty() const { return left == 0; }
    uint8_t byte() {
        if (left == 0) return 0;
        left--;
        return *p++;
    }
    // The next four bytes as a float or a 32-bit integer, least significant
    // byte first on every machine, so that a seed means the same case
    // everywhere; bytes past the end read as zero.
    template <typename T>
    T raw() {
        static_assert(sizeof(T) == sizeof(uint32_t));
        uint32_t bits = 0;
        for (int i = 0; i < 4; i++) bits |= static_cast<uint32_t>(byte()) << (8 * i);
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

constexpr int POINTS_PER_INPUT = 8;  // small windows run from -4 to 35
constexpr int LAYOUTS_PER_INPUT = 16;

// Tick counts: mostly small, sometimes anything at all.
int tick_count(Reader &r) {
    const uint8_t b = r.byte();
    if (b < 200) return b % 12;
    return r.raw<int32_t>();
}

void check(const OtkObject *plot, size_t segments) {
    size_t total = 0, fixed = 0, hidden = 0;
    for (const OtkObject *c = plot->children; c != nullptr; c = c->next) {
        total++;
        if (c->kind == OTK_KIND_XYGRAPH) fixed++;
    }
    for (const OtkObject *h = plot->hidden; h != nullptr; h = h->next) hidden++;
    if (fixed != 3 || hidden > 1 || total > 3 + 4 * GADGET_MAX_TICKS + segments) __builtin_trap();
}

}  // namespace

// The font library keeps its configuration for the life of the process;
// the leak check at exit is told so (and of nothing of ours).
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The kit starts once, before the fuzzer watches for leaks: its font
// library keeps what it loads for the life of the process. The gadget's
// messages go nowhere, to keep the run's log readable.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    OtkInitHeadless(640, 480);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    OtkObject *plot = viewer_plot_make();
    if (plot == nullptr) __builtin_trap();

    Reader r{data, size};
    size_t segments = 0;  // an upper bound on the trace segments on the plot
    int points_left = POINTS_PER_INPUT;
    int layouts_left = LAYOUTS_PER_INPUT;  // an operation past them is read, not run
    for (int op = 0; op < 64 && !r.empty(); op++) {
        const int kind = r.byte() % 5;
        switch (kind) {
            case 0: {
                const int cx = tick_count(r), cy = tick_count(r);
                const float x1 = r.raw<float>(), x2 = r.raw<float>(), y1 = r.raw<float>(),
                            y2 = r.raw<float>();
                if (layouts_left == 0) break;
                layouts_left--;
                Otk_Plot_Set_Axes(plot, cx, cy, x1, x2, y1, y2, viewer_label_color,
                                  viewer_grid_color);
                segments = 0;
                break;
            }
            case 1:
            case 4: {
                // A count that may be negative or zero, or up to 127 points. A
                // positive count stops at the points the input still holds (the
                // last one may be partial, its missing bytes zero): points past
                // the end would all be (0, 0), so that two bytes made a hundred
                // identical segments. The arrays hold max(count, 1) points in
                // blocks of exactly that size, fresh for every call, so that a
                // read past them is caught.
                const int8_t byte = static_cast<int8_t>(r.byte());
                const size_t n =
                    byte > 0 ? std::min(static_cast<size_t>(byte), (r.left + 7) / 8) : 0;
                const int asked = byte > 0 ? static_cast<int>(n) : byte;
                const size_t held = n > 0 ? n : 1;
                const std::unique_ptr<float[]> xs(new (std::nothrow) float[held]()),
                    ys(new (std::nothrow) float[held]());
                if (xs == nullptr || ys == nullptr) break;  // no memory: the operation is skipped
                for (size_t i = 0; i < n && !r.empty(); i++) {
                    xs[i] = r.raw<float>();
                    ys[i] = r.raw<float>();
                }
                if (kind == 1) {
                    Otk_Plot_Data(plot, asked, xs.get(), ys.get(), viewer_trace_color);
                    segments += n;
                } else {
                    const int cx = tick_count(r), cy = tick_count(r);
                    if (layouts_left == 0) break;
                    layouts_left--;
                    Otk_Plot_Data_AutoScaled(plot, asked, xs.get(), ys.get(), cx, cy,
                                             viewer_trace_color, viewer_label_color,
                                             viewer_grid_color);
                    segments = n;
                }
                break;
            }
            case 2: {
                const uint8_t b = r.byte();
                const int window = b < 128 ? b % 40 - 4 : r.raw<int32_t>();
                const float ymin = r.raw<float>(), ymax = r.raw<float>();
                if (layouts_left == 0) break;
                layouts_left--;
                Otk_StripChart_Init(plot, window, ymin, ymax, viewer_label_color, viewer_grid_color,
                                    viewer_trace_color);
                segments = 0;
                break;
            }
            case 3: {
                const int times = std::min({r.byte() % 16, points_left, layouts_left});
                points_left -= times;
                layouts_left -= times;
                for (int i = 0; i < times; i++) Otk_StripChart_AddPoint(plot, r.raw<float>());
                segments += 64 * 16;  // a strip chart holds at most the values added
                break;
            }
        }
        check(plot, segments);
    }
    Otk_RemoveObject(plot);
    return 0;
}
