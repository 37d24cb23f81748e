// headless_wrapper.cpp - a wrapper stand-in for the headless build of the
// program: it shows nothing and says on standard output that a window would
// have opened, and how many frames were drawn.
#include <cstdio>
#include <cstdlib>

#include "wavescope_test_control.h"
#include "xwin_otk_plot.h"

static int frames = 0;

void xwin_init(void) { printf("xwin_init\n"); }
void xwin_set_plot(int, float, float) {}
int xwin_redraw_plot(int, const float *, const float *) {
    frames++;
    return 0;
}
int xwin_redraw(void) { return 0; }
void xwin_close(void) { printf("xwin_close frames=%d\n", frames); }
void quit(void *) { exit(0); }
