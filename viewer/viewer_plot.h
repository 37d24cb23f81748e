// viewer_plot.h - the viewer's window and the plot it shows, made the one
// way the viewer, its tests and benchmarks, the gadget's fuzz target and
// the gadget's tests all make it: the window's size and the places in it,
// the plot's titles, its colours and the calls that give it its ranges and
// its trace.
#ifndef VIEWER_PLOT_H
#define VIEWER_PLOT_H

#include "otk.h"

// The window, in pixels.
constexpr int VIEWER_WINDOW_WIDTH = 640;
constexpr int VIEWER_WINDOW_HEIGHT = 480;

// A place in the window, in percent of it.
struct ViewerPlace {
    float left, top, width, height;
};
constexpr ViewerPlace VIEWER_PLOT_PLACE{2, 4, 96, 90};
constexpr ViewerPlace VIEWER_EXIT_PLACE{45, 95, 10, 4};  // the Exit button

inline const OtkColor viewer_frame_color{1, 1, 0};  // frame box and titles
inline const OtkColor viewer_panel_color{0, 0, 0};
inline const OtkColor viewer_label_color{1, 1, 1};  // tick labels
inline const OtkColor viewer_grid_color{0.25f, 0.25f, 0.25f};
inline const OtkColor viewer_trace_color{1, 0, 0};

// A new plot under OtkOuterWindow at VIEWER_PLOT_PLACE: "Time step" across,
// "Value" up.
OtkObject *viewer_plot_make(void);

// Strip-chart ranges for a window of `count` samples between ymin and
// ymax, which lay out both axes.
void viewer_plot_set_ranges(OtkObject *plot, int count, float ymin, float ymax);

// The trace through (x[i], y[i]), i < count.
void viewer_plot_trace(OtkObject *plot, int count, const float *x, const float *y);

#endif  // VIEWER_PLOT_H
