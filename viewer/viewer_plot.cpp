// viewer_plot.cpp - the plot the viewer shows (viewer_plot.h).
#include "viewer_plot.h"

#include "gadget_lib.h"

// The caller must remove the plot: xwin_set_plot passes the old one to Otk_RemoveObject before
// making its replacement.
OtkObject *viewer_plot_make(void) {
    const ViewerPlace &p = VIEWER_PLOT_PLACE;
    return Otk_Plot_Init(OtkOuterWindow, "Time step", "Value", p.left, p.top, p.width, p.height,
                         viewer_frame_color, viewer_panel_color);
}

// xwin_set_plot calls this on a plot just made, before any trace is given to it.
void viewer_plot_set_ranges(OtkObject *plot, int count, float ymin, float ymax) {
    Otk_StripChart_Init(plot, count, ymin, ymax, viewer_label_color, viewer_grid_color,
                        viewer_trace_color);
}

// draw_signal passes x as 0 to count - 1 each frame and slides only y along the store.
void viewer_plot_trace(OtkObject *plot, int count, const float *x, const float *y) {
    Otk_Plot_Data(plot, count, x, y, viewer_trace_color);
}
