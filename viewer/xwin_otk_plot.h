// xwin_otk_plot.h - the viewer's thin wrapper over the kit: one window with
// an Exit button and one plot at a time.
#ifndef XWIN_OTK_PLOT_H
#define XWIN_OTK_PLOT_H

// Opens the window, adds the Exit button, creates the first plot.
void xwin_init(void);
// Replaces the plot by a fresh one with strip-chart ranges for `count`
// points between ymin and ymax.
void xwin_set_plot(int count, float ymin, float ymax);
// Draws the trace into the current plot, requests a repaint and lets the
// kit handle pending events; returns what the kit's update check returns.
int xwin_redraw_plot(int count, const float *x, const float *y);
// Removes the current plot.
void xwin_close(void);
// The Exit button's callback: ends the process with status 0.
void quit(void *arg);

#endif
