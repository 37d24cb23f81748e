// xwin_otk_plot.cpp - the viewer's thin wrapper over the kit: one window
// with an Exit button and one plot at a time (their sizes and places are
// viewer_plot.h's).
//
// State: `initialized` is set by xwin_init and never cleared; `plot` is the
// current plot, replaced by every xwin_set_plot and removed by xwin_close;
// the frame counts only grow.
// Each operation but xwin_redraw checks that the order of calls is right
// (its assertion points are in wavescope_assert.h).
#include "xwin_otk_plot.h"

#include <cstdlib>

#include "otk.h"
#include "viewer_plot.h"
#include "wavescope_assert.h"
#include "wavescope_test_control.h"

static unsigned char initialized = 0;
static OtkObject *plot = nullptr;
static long frames_drawn = 0;
static long frames_repainted = 0;

void xwin_init(void) {
    my_assert(initialized == 0, "xwin_init", WAVESCOPE_LINE_INIT, WAVESCOPE_UNIT_WRAPPER);
    initialized = 1;
    OtkInitWindow(VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 0, nullptr);
    const ViewerPlace &button = VIEWER_EXIT_PLACE;
    OtkMakeButton(OtkOuterWindow, " Exit ", quit, nullptr, button.left, button.top, button.width,
                  button.height);
    plot = viewer_plot_make();
}

void xwin_close(void) {
    my_assert(initialized == 1, "xwin_close", WAVESCOPE_LINE_CLOSE, WAVESCOPE_UNIT_WRAPPER);
    Otk_RemoveObject(plot);
}

void xwin_set_plot(int count, float ymin, float ymax) {
    my_assert(initialized == 1, "xwin_set_plot", WAVESCOPE_LINE_SET_PLOT, WAVESCOPE_UNIT_WRAPPER);
    Otk_RemoveObject(plot);
    plot = viewer_plot_make();
    viewer_plot_set_ranges(plot, count, ymin, ymax);
}

int xwin_redraw_plot(int count, const float *x, const float *y) {
    my_assert(initialized == 1, "xwin_redraw_plot", WAVESCOPE_LINE_REDRAW_PLOT,
              WAVESCOPE_UNIT_WRAPPER);
    viewer_plot_trace(plot, count, x, y);
    Otk_ReDraw_Display();
    const int update = OtkUpdateCheck();
    frames_drawn++;
    if (update > 0) frames_repainted++;
    return update;
}

int xwin_redraw(void) {
    Otk_ReDraw_Display();
    return OtkUpdateCheck();
}

void xwin_frame_counts(long *frames, long *repaints) {
    *frames = frames_drawn;
    *repaints = frames_repainted;
}

// The Exit button's callback, run from inside the kit's event handling.
void quit(void *arg) {
    (void)arg;
    exit(0);
}
