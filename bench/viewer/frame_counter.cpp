// frame_counter.cpp - wraps the wrapper's per-frame call to count frames
// and the repaints the kit made, and reports both when the process ends,
// however it ends. Linked with --wrap on the call's (mangled) symbol, so
// the counter needs no change to the program: the names below are that
// symbol with the linker's __wrap_ and __real_ prefixes.
#include <cstdio>
#include <cstdlib>

extern "C" int __real__Z16xwin_redraw_plotiPKfS0_(int count, const float *x, const float *y);

static long frames = 0;
static long repaints = 0;

static void report(void) { fprintf(stderr, "BENCH: frames=%ld repaints=%ld\n", frames, repaints); }

extern "C" int __wrap__Z16xwin_redraw_plotiPKfS0_(int count, const float *x, const float *y) {
    if (frames == 0) atexit(report);
    frames++;
    int r = __real__Z16xwin_redraw_plotiPKfS0_(count, x, y);
    if (r > 0) repaints++;
    return r;
}
