// viewer_plot.h - the plot the viewer shows, made the one way the viewer,
// its benchmarks, the gadget's fuzz target and the gadget's tests all make
// it: its place in the window, its titles, its colours and the calls that
// give it its ranges and its trace.
#ifndef VIEWER_PLOT_H
#define VIEWER_PLOT_H

#include "otk.h"

inline const OtkColor viewer_frame_color{1, 1, 0};  // frame box and titles
inline const OtkColor viewer_panel_color{0, 0, 0};
inline const OtkColor viewer_label_color{1, 1, 1};  // tick labels
inline const OtkColor viewer_grid_color{0.25f, 0.25f, 0.25f};
inline const OtkColor viewer_trace_color{1, 0, 0};

// A new plot under OtkOuterWindow: "Time step" across, "Value" up, from
// (2, 4) percent of the window, 96 x 90 of it.
OtkObject *viewer_plot_make(void);

// Strip-chart ranges for a window of `count` samples between ymin and
// ymax, which lay out both axes.
void viewer_plot_set_ranges(OtkObject *plot, int count, float ymin, float ymax);

// The trace through (x[i], y[i]), i < count.
void viewer_plot_trace(OtkObject *plot, int count, const float *x, const float *y);

#endif  // VIEWER_PLOT_H
