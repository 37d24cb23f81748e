// wavescope_assert.h - the viewer's exit statuses and assertion points: the
// units and lines that its my_assert messages name ("ERROR: my_assert FAIL:
// load_signal() line 108 in wavescope"). They are fixed numbers that users
// and scripts may match on; they do not follow the layout of the source
// files.
#ifndef WAVESCOPE_ASSERT_H
#define WAVESCOPE_ASSERT_H

#include "my_assert.h"
#include "signal_loader.h"

#define WAVESCOPE_UNIT_LOADER "wavescope"
#define WAVESCOPE_UNIT_WRAPPER "xwin_otk_plot"

// The exit statuses, as fixed as the assertion points (an assertion ends
// with 255; a standard descriptor that cannot be filled, and the kit's
// failures, with 1).
enum WavescopeExitStatus {
    WAVESCOPE_EXIT_NO_INPUT = 100,  // the input cannot be opened
    WAVESCOPE_EXIT_REJECTED = 101,  // the text is not a list of numbers, or cannot be read
};

enum WavescopeAssertLine {
    WAVESCOPE_LINE_STORE = 104,         // load_signal: the first store could be allocated
    WAVESCOPE_LINE_STORE_GROWTH = 108,  // load_signal: the store could grow (at most 2^30 values)
    WAVESCOPE_LINE_INIT = 43,           // xwin_init: not called before
    WAVESCOPE_LINE_CLOSE = 53,          // xwin_close: after xwin_init
    WAVESCOPE_LINE_SET_PLOT = 60,       // xwin_set_plot: after xwin_init
    WAVESCOPE_LINE_REDRAW_PLOT = 69,    // xwin_redraw_plot: after xwin_init
};

// A store the loader could not have ends the run at the point of the
// request that was refused.
[[noreturn]] inline void wavescope_store_refused(SignalStoreRefused refused) {
    my_assert_fail(
        "load_signal",
        refused == SIGNAL_STORE_FIRST ? WAVESCOPE_LINE_STORE : WAVESCOPE_LINE_STORE_GROWTH,
        WAVESCOPE_UNIT_LOADER);
}

#endif  // WAVESCOPE_ASSERT_H
