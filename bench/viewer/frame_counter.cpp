// frame_counter.cpp - the viewer's program as it is, plus a report of the
// frames the wrapper drew and the repaints the kit made, written to
// standard error when the process ends, however it ends (the Exit button
// and the window's close end it from inside the kit).
#include <cstdio>
#include <cstdlib>

#include "wavescope_test_control.h"
#include "xwin_otk_plot.h"

namespace {
void report() {
    long frames = 0;
    long repaints = 0;
    xwin_frame_counts(&frames, &repaints);
    fprintf(stderr, "BENCH: frames=%ld repaints=%ld\n", frames, repaints);
}

// Registered before main() runs, since main() is the program's own.
[[maybe_unused]] const bool report_registered = [] {
    if (std::atexit(report) == 0) return true;
    fputs("bench: cannot register the frame report\n", stderr);
    return false;
}();
}  // namespace
