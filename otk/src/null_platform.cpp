// null_platform.cpp - the platform with no display: it opens at once, has
// no events and paints nothing, so the whole of the kit's logic runs in a
// test or on a machine without a window system.
#include "otk_internal.h"

#include <ctime>

static bool null_open(int, int) { return true; }
static void null_map(void) {}
static void null_poll_events(void) {}
static void null_present(const OtkDrawList &) {}
static void null_show(void) {}
static void null_close(void) {}

static double null_now(void) {
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0.0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

const OtkPlatform otk_null_platform = {
    "null", null_open, null_map, null_poll_events, null_present, null_present, null_show, null_now,
    null_close,
};
