// frame_loop.h - the viewer's display: a loaded signal as a scrolling strip
// chart, through the kit wrapper (xwin_otk_plot.h).
#ifndef FRAME_LOOP_H
#define FRAME_LOOP_H

// Runs the whole animation of values[0 .. count-1] (count > 0): a window of
// at most 1024 samples slid one sample per frame, 5 ms apart. Returns 0.
int draw_signal(const float *values, int count);

#endif
