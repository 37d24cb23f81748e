// viewer_frame.h - one viewer frame built the way the viewer builds it
// (viewer_plot.h): a plot, its strip-chart ranges for a window of 1024
// samples in -0.4 .. 1.2 (which lay out both axes) and a trace of 1024
// points. Every benchmark of a frame, headless or on a
// display, times this very tree.
#ifndef BENCH_SUPPORT_VIEWER_FRAME_H
#define BENCH_SUPPORT_VIEWER_FRAME_H

#include "viewer_plot.h"

#include <cmath>

namespace viewer_frame {

constexpr int POINTS = 1024;

// The time steps 0 .. 1023, and a beat-like signal in -0.4 .. 1.2 with a
// few samples beyond the bounds, so that some segments are clipped.
struct Signal {
    float x[POINTS], y[POINTS];
    Signal() {
        for (int i = 0; i < POINTS; i++) {
            x[i] = static_cast<float>(i);
            const double phase = std::fmod(i / 256.0, 1.0);
            y[i] = static_cast<float>(-0.1 + 1.35 * std::exp(-std::pow((phase - 0.5) / 0.02, 2)) +
                                      0.1 * std::sin(i * 0.05));
        }
    }
};

inline const Signal &signal() {
    static const Signal s;
    return s;
}

// Builds the frame under OtkOuterWindow; remove it with Otk_RemoveObject.
inline OtkObject *build(void) {
    const Signal &s = signal();
    OtkObject *plot = viewer_plot_make();
    viewer_plot_set_ranges(plot, POINTS, -0.4f, 1.2f);
    viewer_plot_trace(plot, POINTS, s.x, s.y);
    return plot;
}

}  // namespace viewer_frame

#endif
