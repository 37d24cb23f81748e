// x11_events.cpp - turns the X events of the kit's window into calls of the
// kit's event interface. Never waits and never calls user code itself.
#include "x11_platform.h"

// ---------------------------------------------------------------------------
// 1. One event
// ---------------------------------------------------------------------------

static bool inside_window(int x, int y) {
    return x >= 0 && y >= 0 && x < otk_x11.width && y < otk_x11.height;
}

// A click is a press of button 1 inside the window followed by its release
// inside the window; it is reported on the release, at the release point,
// so that a press dragged off the window and let go there clicks nothing.
static void handle(const XEvent &ev) {
    switch (ev.type) {
        case ButtonPress:
            if (ev.xbutton.button == Button1)
                otk_x11.button1_down = inside_window(ev.xbutton.x, ev.xbutton.y);
            break;
        case ButtonRelease:
            if (ev.xbutton.button == Button1) {
                bool was_down = otk_x11.button1_down;
                otk_x11.button1_down = false;
                if (was_down && inside_window(ev.xbutton.x, ev.xbutton.y))
                    otk_event_click(ev.xbutton.x, ev.xbutton.y);
            }
            break;
        case ConfigureNotify:
            if (ev.xconfigure.width != otk_x11.width || ev.xconfigure.height != otk_x11.height) {
                otk_x11.width = ev.xconfigure.width;
                otk_x11.height = ev.xconfigure.height;
                otk_event_resize(otk_x11.width, otk_x11.height);
            }
            break;
        case Expose:
            // Only the last of a series: one repaint covers all the rectangles.
            if (ev.xexpose.count == 0) otk_event_expose();
            break;
        case DestroyNotify:
            // Only another client destroys it while the kit runs; there is
            // nothing left to paint into, and the process ends here.
            otk_event_lost_display("X11: the window was destroyed by another client");
            break;  // not reached: the call ends the process
        case MapNotify:
            otk_x11.mapped = true;
            break;
        case UnmapNotify:
            otk_x11.mapped = false;
            break;
        case ClientMessage:
            if (ev.xclient.message_type == otk_x11.wm_protocols && ev.xclient.format == 32 &&
                Atom(ev.xclient.data.l[0]) == otk_x11.wm_delete_window)
                otk_event_close();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// 2. Draining the queue
// ---------------------------------------------------------------------------

// XPending flushes our requests and reads whatever the server has sent,
// without blocking; every queued event is handled before we return. A
// broken connection surfaces here as the I/O error handler, which ends the
// process.
void otk_x11_poll_events(void) {
    Display *dpy = otk_x11.display;
    while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.xany.window != otk_x11.window) continue;
        handle(ev);
    }
}
