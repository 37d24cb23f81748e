// recording_wrapper.h - a stand-in for the kit wrapper that records every
// call draw_signal makes, so the frame sequence can be checked headless.
#ifndef TESTS_VIEWER_RECORDING_WRAPPER_H
#define TESTS_VIEWER_RECORDING_WRAPPER_H

#include <string>
#include <vector>

struct WrapperCall {
    std::string op;  // "init", "set_plot", "redraw_plot", "redraw", "close", "pause"
    int count = 0;
    float ymin = 0, ymax = 0;  // set_plot
    const float *x = nullptr;  // redraw_plot
    const float *y = nullptr;
    bool x_is_steps = false;  // redraw_plot: x[i] == i for every i < count
    unsigned usec = 0;        // pause
};

extern std::vector<WrapperCall> wrapper_calls;

// Points the pause seam at a recorder (no sleeping) and clears the record.
void record_wrapper_calls();

#endif
