// x11_platform_table.cpp - the X11/GLX platform table: the order in which the
// platform's other files are called to open, hand over lists and close.
#include "gl_painter.h"
#include "glx_context.h"
#include "x11_display.h"
#include "x11_platform_table.h"
#include "x11_window.h"

// ---------------------------------------------------------------------------
// 1. The platform operations
// ---------------------------------------------------------------------------

static bool x11_close(bool display_usable);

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
        x11_close(true);
        return false;
    }
    otk_gl_setup();
    if (!otk_gl_check_context(width, height) || !otk_painter_start()) {
        x11_close(true);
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

// The painter is stopped first: it must let go of the context before the
// context goes.
static bool x11_close(bool display_usable) {
    if (!otk_x11.display) return true;
    otk_x11_closing();
    if (!otk_painter_stop()) return false;
    if (!display_usable) return true;
    otk_glx_destroy_context();
    otk_x11_destroy_window();
    if (otk_x11.visual) XFree(otk_x11.visual);
    otk_x11_park_display();
    return true;
}

// ---------------------------------------------------------------------------
// 2. The table
// ---------------------------------------------------------------------------

const OtkPlatform otk_x11_platform = {
    .open = x11_open,
    .map = x11_map,
    .poll_events = x11_poll_events,
    .ready = otk_painter_ready,
    .submit = otk_painter_submit,
    .close = x11_close,
};
