// recording_wrapper.cpp - the recording stand-in for xwin_otk_plot.
#include "recording_wrapper.h"

#include "frame_loop.h"
#include "wavescope_test_control.h"
#include "xwin_otk_plot.h"

// Each wrapper function appends an entry here instead of drawing, so the list holds the calls in
// the order they came, with pauses among them once record_wrapper_calls has run.
std::vector<WrapperCall> wrapper_calls;

static int record_pause(useconds_t usec) {
    WrapperCall c;
    c.op = "pause";
    c.usec = unsigned(usec);
    wrapper_calls.push_back(c);
    return 0;
}

void record_wrapper_calls() {
    wrapper_calls.clear();
    wavescope_pause = record_pause;
}

void xwin_init(void) { wrapper_calls.push_back({"init"}); }

void xwin_set_plot(int count, float ymin, float ymax) {
    WrapperCall c;
    c.op = "set_plot";
    c.count = count;
    c.ymin = ymin;
    c.ymax = ymax;
    wrapper_calls.push_back(c);
}

int xwin_redraw_plot(int count, const float *x, const float *y) {
    WrapperCall c;
    c.op = "redraw_plot";
    c.count = count;
    c.x = x;
    c.y = y;
    // Judged during the call, as the record keeps the pointers and not the samples: x = {0, 1, 3}
    // turns it false at i = 2, and a count of 0 leaves it true.
    c.x_is_steps = true;
    for (int i = 0; i < count; i++)
        if (x[i] != float(i)) c.x_is_steps = false;
    wrapper_calls.push_back(c);
    return 0;
}

int xwin_redraw(void) {
    wrapper_calls.push_back({"redraw"});
    return 0;
}

void xwin_close(void) { wrapper_calls.push_back({"close"}); }

// Returns without ending the process or adding an entry.
void quit(void *) {}
