// viewer_frame.h - one viewer frame built the way the viewer builds it,
// with the plot gadget's own calls: a plot, its strip-chart ranges for a
// window of 1024 samples in -0.4 .. 1.2 (which lay out both axes) and a
// trace of 1024 points. Every benchmark of a frame, headless or on a
// display, times this very tree.
#ifndef BENCH_SUPPORT_VIEWER_FRAME_H
#define BENCH_SUPPORT_VIEWER_FRAME_H

#include "gadget_lib.h"

#include <cmath>

namespace viewer_frame {

inline const OtkColor yellow{1, 1, 0}, black{0, 0, 0}, white{1, 1, 1}, grey{0.25f, 0.25f, 0.25f},
    red{1, 0, 0};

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
    OtkObject *plot =
        Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", 2, 4, 96, 90, yellow, black);
    Otk_StripChart_Init(plot, POINTS, -0.4f, 1.2f, white, grey, red);
    Otk_Plot_Data(plot, POINTS, s.x, s.y, red);
    return plot;
}

}  // namespace viewer_frame

#endif
