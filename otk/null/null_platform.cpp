// null_platform.cpp - the platform with no display: it opens at once, has
// no events and paints nothing, so the whole of the kit's logic runs in a
// test or on a machine without a window system. OtkInitHeadless, the one
// operation that names it, starts the kit on it.
#include "platform_seam.h"

static bool null_open(int, int) { return true; }
static void null_map(void) {}
static void null_poll_events(void) {}
static bool null_ready(void) { return true; }
static bool null_submit(const OtkDrawList &) { return true; }
static bool null_close(bool) { return true; }

static const OtkPlatform null_platform = {
    .open = null_open,
    .map = null_map,
    .poll_events = null_poll_events,
    .ready = null_ready,
    .submit = null_submit,
    .close = null_close,
};

void OtkInitHeadless(int width, int height) { otk_core_start(&null_platform, width, height); }
