// kit_child.h - the viewer's loop as the kit's GUI tests run it in a child
// process, once the child has made its window and what it shows.
#ifndef TESTS_OTK_X11_KIT_CHILD_H
#define TESTS_OTK_X11_KIT_CHILD_H

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "child_process.h"
#include "otk.h"

// Shows what was made, says "ready" on standard output, then runs the
// viewer's loop for at most `seconds`: a frame every 5 ms, each asking for
// a repaint, with what the kit's update check returned handed to
// `each_frame`.
inline void kit_child_loop(double seconds, const std::function<void(int)> &each_frame = {}) {
    OtkUpdateCheck();
    printf("ready\n");
    fflush(stdout);
    const double end = monotonic_seconds() + seconds;
    while (monotonic_seconds() < end) {
        Otk_ReDraw_Display();
        const int update = OtkUpdateCheck();
        if (each_frame) each_frame(update);
        usleep(5000);
    }
}

#endif
