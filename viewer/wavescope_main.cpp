// wavescope_main.cpp - the entry of wavescope: pick the input, load it,
// show it, and decide the exit status.
//
//   wavescope [PATH]   the first argument is a path (even "-" or "-x");
//                      with none, standard input; later arguments are ignored.
//
// Exit statuses: 0 normal end (also an empty text, Exit, the window's
// close), 100 input cannot be opened, 101 text rejected, 255 assertion.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>

#include "frame_loop.h"
#include "signal_loader.h"

int main(int argc, char **argv) {
    int count = 0;
    FILE *in = nullptr;
    if (argc > 1)
        in = fopen(argv[1], "r");
    else if (fcntl(0, F_GETFD) != -1 || errno != EBADF)
        in = stdin;  // a closed descriptor 0 means there is no standard input
    if (in == nullptr) {
        fprintf(stderr, "ERROR: Cannot open input stream!\n");
        return 100;
    }
    // The stream is never closed: the process ends soon after.
    float *store = load_signal(in, &count);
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
