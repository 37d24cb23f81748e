// wavescope_main.cpp - the entry of wavescope: pick the input, load it,
// show it, and decide the exit status.
//
//   wavescope [PATH]   the first argument is a path (even "-" or "-x");
//                      with none, standard input; later arguments are ignored.
//
// Exit statuses: 0 normal end (also an empty text, Exit, the window's
// close), else one of the table beside the assertion points
// (wavescope_assert.h).
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>

#include "frame_loop.h"
#include "signal_loader.h"
#include "standard_descriptors.h"
#include "wavescope_assert.h"

int main(int argc, char **argv) {
    // Before anything is opened: a closed descriptor 1 or 2 would otherwise
    // become the input file or the X connection, and the gadget's lines
    // would be written into it. On /dev/null they are lost and the run goes on.
    static const int open_flags[3] = {O_RDWR, O_RDWR, O_RDWR};
    const int closed = open_standard_descriptors(open_flags);
    if (closed < 0) return 1;
    int count = 0;
    FILE *in = nullptr;
    if (argc > 1)
        in = fopen(argv[1], "r");
    else if ((closed & STANDARD_INPUT_WAS_CLOSED) == 0)
        in = stdin;  // a closed descriptor 0 means there is no standard input
    if (in == nullptr) {
        fprintf(stderr, "ERROR: Cannot open input stream!\n");
        return WAVESCOPE_EXIT_NO_INPUT;
    }
    // The stream is never closed: the process ends soon after.
    SignalStoreRefused refused = SIGNAL_STORE_GRANTED;
    float *store = load_signal(in, &count, &refused);
    if (refused != SIGNAL_STORE_GRANTED) wavescope_store_refused(refused);
    if (store == nullptr) return WAVESCOPE_EXIT_REJECTED;
    if (count != 0) {
        // The 5 ms pause between frames sets the pace of the whole display;
        // the kernel's default timer slack (50 us) would add to every one of
        // tens of thousands of pauses. Failing to change it costs only time.
        (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        draw_signal(store, count);
    }
    release_signal(store);
    return 0;
}
