// kit_time.cpp - the kit's one clock, for the repaint throttle and for
// every platform's waits.
//
// A file of its own: the platform tests link it without the loop, whose
// event interface they replace with their own.
#include "platform_seam.h"
#include "kit_test_control.h"

#include <ctime>

static double (*test_clock)(void) = nullptr;

void otk_test_set_clock(double (*clock)(void)) { test_clock = clock; }

double otk_now(void) {
    if (test_clock) return test_clock();
    struct timespec ts;
    // Cannot fail for this clock and a valid pointer; 0 keeps the callers'
    // arithmetic finite all the same.
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0.0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
