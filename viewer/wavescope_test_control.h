// wavescope_test_control.h - what the viewer program offers its tests and
// benchmarks alone: the pause between frames, which the program itself
// never changes (frame_loop.cpp), and a repaint with no new trace and the
// frame counts (xwin_otk_plot.cpp), which it never calls.
#ifndef WAVESCOPE_TEST_CONTROL_H
#define WAVESCOPE_TEST_CONTROL_H

#include <sys/types.h>

// The pause between frames, with usleep semantics.
extern int (*wavescope_pause)(useconds_t usec);

// Requests a repaint and lets the kit handle pending events.
int xwin_redraw(void);
// The frames xwin_redraw_plot has drawn so far, and how many of them the
// kit repainted (its update check was positive): the benchmark's figures.
void xwin_frame_counts(long *frames, long *repaints);

#endif
