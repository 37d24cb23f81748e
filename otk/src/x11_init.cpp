// x11_init.cpp - the X11/GLX platform table: display connection, error
// catching, and the order in which the other files are called.
#include "x11_platform.h"

#include <cstdio>

// ---------------------------------------------------------------------------
// 1. State
// ---------------------------------------------------------------------------

OtkX11State otk_x11;

// ---------------------------------------------------------------------------
// 2. Protocol errors and a lost connection
// ---------------------------------------------------------------------------

// Xlib's default handler ends the process on any protocol error. Requests
// that may fail for reasons of the server (a visual it cannot colour-map, a
// context it will not create) are bracketed by grab/release instead, so the
// failure can be reported in our own words.
static XErrorHandler previous_error_handler = nullptr;
static int trapped_error = Success;
static unsigned char trapped_request = 0;

static int record_error(Display *, XErrorEvent *event) {
    if (trapped_error == Success) {
        trapped_error = event->error_code;
        trapped_request = event->request_code;
    }
    return 0;
}

void otk_x11_grab_errors(void) {
    XSync(otk_x11.display, False);
    trapped_error = Success;
    previous_error_handler = XSetErrorHandler(record_error);
}

int otk_x11_release_errors(char *text, int text_size) {
    XSync(otk_x11.display, False);
    XSetErrorHandler(previous_error_handler);
    previous_error_handler = nullptr;
    if (text && text_size > 0) {
        text[0] = '\0';
        if (trapped_error != Success)
            XGetErrorText(otk_x11.display, trapped_error, text, text_size);
    }
    return trapped_error;
}

// Any other protocol error ends the process with one line, as the loss of
// the connection does: Xlib's own handler would write a report of several
// lines and exit. The usual cause is another client destroying our window
// (the driver's next request on it fails before its DestroyNotify is read).
// While the platform closes, errors are of no interest: the process is
// ending, and a window destroyed from outside may fail every request.
static bool closing = false;

static int unexpected_error(Display *dpy, XErrorEvent *event) {
    if (closing) return 0;
    const bool ours = event->resourceid != 0 && (event->resourceid == otk_x11.window ||
                                                 event->resourceid == otk_x11.glx_window);
    if (ours && (event->error_code == BadWindow || event->error_code == BadDrawable))
        otk_event_lost_display("X11: the window was destroyed by another client");
    char text[128];
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    char line[256];
    snprintf(line, sizeof line, "X11: request %d.%d failed: %s", event->request_code,
             event->minor_code, text);
    otk_event_lost_display(line);
}

// Xlib calls this when the connection breaks (server killed, network gone)
// and ends the process if it returns, so it must not. The kit's core writes
// the message and exits with a failure status.
static int connection_lost(Display *) {
    otk_event_lost_display("X11: the connection to the display was lost");
}

// ---------------------------------------------------------------------------
// 3. The platform operations
// ---------------------------------------------------------------------------

static void x11_close(void);

static bool x11_open(int width, int height) {
    if (otk_x11.display) {
        otk_error(OTK_ERROR_FAILURE, "X11: the window is already open.");
        return false;
    }
    otk_x11.display = XOpenDisplay(nullptr);
    if (!otk_x11.display) {
        otk_error(OTK_ERROR_FAILURE, "Could not open display.");
        return false;
    }
    XSetIOErrorHandler(connection_lost);
    XSetErrorHandler(unexpected_error);
    closing = false;
    otk_x11.screen = DefaultScreen(otk_x11.display);
    otk_x11.root = RootWindow(otk_x11.display, otk_x11.screen);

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

// Closing releases the window, its context and its colormap, but parks the
// connection itself until the process ends (or until the next close, when
// a newer connection holds the driver): closing the last GLX connection
// makes Mesa unload its driver, whose one-time allocations then read as
// leaks to LeakSanitizer and valgrind in every program that uses the kit.
// The server frees everything of ours when the process ends.
static Display *parked_display = nullptr;

static void x11_close(void) {
    if (!otk_x11.display) return;
    closing = true;
    x11_show();
    otk_glx_destroy_context();
    otk_x11_destroy_window();
    if (otk_x11.visual) XFree(otk_x11.visual);
    XSync(otk_x11.display, False);
    if (parked_display) XCloseDisplay(parked_display);
    parked_display = otk_x11.display;
    otk_x11 = OtkX11State();
}

// ---------------------------------------------------------------------------
// 4. The table
// ---------------------------------------------------------------------------

const OtkPlatform otk_x11_platform = {
    .open = x11_open,
    .map = x11_map,
    .poll_events = x11_poll_events,
    .submit = x11_submit,
    .show = x11_show,
    .close = x11_close,
};
