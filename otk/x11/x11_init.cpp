// x11_init.cpp - the X11/GLX platform table: the order in which the
// platform's other files are called to open, paint, show and close.
#include "x11_platform.h"

// ---------------------------------------------------------------------------
// 1. The platform operations
// ---------------------------------------------------------------------------

static void x11_close(void);

static bool x11_open(int width, int height) {
    if (otk_x11.display) {
        otk_error(OTK_ERROR_FAILURE, "X11: the window is already open.");
        return false;
    }
    if (!otk_x11_open_display()) {
        otk_error(OTK_ERROR_FAILURE, "Could not open display.");
        return false;
    }
    if (!otk_glx_choose_visual() || !otk_x11_create_window(width, height) ||
        !otk_glx_create_context()) {
        x11_close();
        return false;
    }
    otk_gl_setup();
    if (!otk_gl_check_context(width, height)) {
        x11_close();
        return false;
    }
    return true;
}

static void x11_map(void) {
    if (otk_x11.window) otk_x11_map_window();
}

static void x11_poll_events(void) {
    if (otk_x11.display) otk_x11_poll_events();
}

// Mesa's software drivers learn the window's new size only at a swap: the
// first frame painted after a resize would come out at the old size, off
// place. So after a resize one empty frame of background colour is swapped
// first: one extra swap (a millisecond or so in software) per resize.
//
// Submitting only flushes: a renderer with worker threads rasterizes the
// frame while the caller goes on, and the swap at the next show finds it
// done. A frame not yet shown is shown before the next one is painted.
//
// A window larger than the driver can paint is left as it is, without a
// single GL call, swaps included (a frame painted before it grew is
// dropped): the driver learns the size only when it is next asked to draw.
// Painting resumes as soon as the window is small enough again.
static void x11_show(void) {
    if (!otk_x11.context || !otk_x11.frame_submitted) return;
    otk_x11.frame_submitted = false;
    if (otk_gl_can_paint(otk_x11.width, otk_x11.height)) otk_glx_swap_buffers();
}

static void x11_submit(const OtkDrawList &list) {
    if (!otk_x11.context) return;
    x11_show();
    if (!otk_gl_can_paint(otk_x11.width, otk_x11.height)) return;
    if (otk_x11.width != otk_x11.gl_width || otk_x11.height != otk_x11.gl_height) {
        otk_gl_clear(list.clear);
        otk_glx_swap_buffers();
        otk_x11.gl_width = otk_x11.width;
        otk_x11.gl_height = otk_x11.height;
    }
    otk_gl_paint(list, otk_x11.width, otk_x11.height);
    otk_gl_flush();
    otk_x11.frame_submitted = true;
}

static void x11_close(void) {
    if (!otk_x11.display) return;
    otk_x11_closing();
    x11_show();
    otk_glx_destroy_context();
    otk_x11_destroy_window();
    if (otk_x11.visual) XFree(otk_x11.visual);
    otk_x11_park_display();
}

// ---------------------------------------------------------------------------
// 2. The table
// ---------------------------------------------------------------------------

const OtkPlatform otk_x11_platform = {
    .open = x11_open,
    .map = x11_map,
    .poll_events = x11_poll_events,
    .submit = x11_submit,
    .show = x11_show,
    .close = x11_close,
};
