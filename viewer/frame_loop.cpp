// frame_loop.cpp - draw_signal: the frame sequence. It calls nothing of the
// window system: the display goes through the kit wrapper
// (xwin_otk_plot.h), the pause through wavescope_pause.
#include "frame_loop.h"
#include "wavescope_test_control.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "xwin_otk_plot.h"

int (*wavescope_pause)(useconds_t usec) = usleep;

enum { FRAME_SAMPLES = 1024, FRAME_PAUSE_US = 5000 };

// Frames: the window at offset 0 is built and drawn twice, then offsets
// 0 .. n - w - 1, each followed by the pause: 1 + max(0, n - 1024) frames in
// all, the last one showing samples n - w - 1 .. n - 2. Every frame plots
// the same x values 0 .. w - 1 and the y range of the whole signal, so the
// axes never move; the store itself, offset by j, is the y data.
int draw_signal(const float *values, int count) {
    const int w = count < FRAME_SAMPLES ? count : FRAME_SAMPLES;
    float steps[FRAME_SAMPLES];
    for (int i = 0; i < w; i++) steps[i] = float(i);
    fprintf(stderr, "DEBUG: Draw signal with %d values using %d values\n", count, w);

    // The range is that of the finite samples: an infinite one, like one
    // that is not a number, is drawn as a gap and would otherwise make the
    // span infinite and blank the whole chart. A signal with no finite
    // sample keeps the plain comparison, where NaN never replaces a bound
    // and an infinity does.
    float min = FLT_MAX;
    float max = -FLT_MAX;
    bool any_finite = false;
    for (int i = 0; i < count; i++) {
        const float v = values[i];
        if (!std::isfinite(v)) continue;
        any_finite = true;
        if (v > max) max = v;
        if (v < min) min = v;
    }
    for (int i = 0; !any_finite && i < count; i++) {
        const float v = values[i];
        if (v > max) max = v;
        if (v < min) min = v;
    }
    fprintf(stderr, "DEBUG: Signal %d long has range [ %f, %f ]\n", count, double(min),
            double(max));

    xwin_init();
    xwin_set_plot(w, min, max);
    xwin_redraw_plot(w, steps, values);
    for (int j = 0; j < count - w; j++) {
        xwin_set_plot(w, min, max);
        xwin_redraw_plot(w, steps, values + j);
        wavescope_pause(FRAME_PAUSE_US);
    }
    xwin_close();
    return 0;
}
