// x11_events.cpp - turns the X events of the kit's window into calls of the
// kit's event interface, and answers the window manager's pings. Never
// waits and never calls user code itself.
#include "gl_painter.h"
#include "x11_display.h"
#include "x11_window.h"

// ---------------------------------------------------------------------------
// 1. One event
// ---------------------------------------------------------------------------

static bool inside_window(int x, int y) {
    return x >= 0 && y >= 0 && x < otk_x11.width && y < otk_x11.height;
}

static void visibility_changed(bool mapped, bool obscured) {
    const bool was = otk_x11.mapped && !otk_x11.obscured;
    otk_x11.mapped = mapped;
    otk_x11.obscured = obscured;
    if (was != (mapped && !obscured)) otk_event_visibility(mapped && !obscured);
}

// A window manager pings to learn whether the window is alive: the answer
// is the same message sent back to the root window.
static void answer_ping(XEvent ev) {
    ev.xclient.window = otk_x11.root;
    XSendEvent(otk_x11.display, otk_x11.root, False,
               SubstructureNotifyMask | SubstructureRedirectMask, &ev);
}

static void client_message(const XEvent &ev) {
    if (ev.xclient.message_type != otk_x11.wm_protocols || ev.xclient.format != 32) return;
    const Atom protocol = Atom(ev.xclient.data.l[0]);
    if (protocol == otk_x11.wm_delete_window) otk_event_close();
    if (protocol == otk_x11.net_wm_ping) answer_ping(ev);
}

// A click is a press of button 1 inside the window followed by its release
// inside the window; the kit's core is told both places, and clicks the
// button under both.
static void handle(const XEvent &ev) {
    switch (ev.type) {
        case ButtonPress:
            if (ev.xbutton.button == Button1) {
                otk_x11.button1_down = inside_window(ev.xbutton.x, ev.xbutton.y);
                otk_x11.press_x = ev.xbutton.x;
                otk_x11.press_y = ev.xbutton.y;
            }
            break;
        case ButtonRelease:
            if (ev.xbutton.button == Button1) {
                bool was_down = otk_x11.button1_down;
                otk_x11.button1_down = false;
                if (was_down && inside_window(ev.xbutton.x, ev.xbutton.y))
                    otk_event_click(otk_x11.press_x, otk_x11.press_y, ev.xbutton.x,
                                    ev.xbutton.y);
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
            visibility_changed(true, otk_x11.obscured);
            break;
        case UnmapNotify:  // withdrawn, or iconified by the window manager
            visibility_changed(false, otk_x11.obscured);
            break;
        case VisibilityNotify:
            visibility_changed(otk_x11.mapped, ev.xvisibility.state == VisibilityFullyObscured);
            break;
        case ClientMessage:
            client_message(ev);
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
//
// A failure the painter met is reported after the queue is drained: when
// the server has gone, or the window with it, what the caller's connection
// says is the truer account.
void otk_x11_poll_events(void) {
    Display *dpy = otk_x11.display;
    while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.xany.window != otk_x11.window) continue;
        handle(ev);
    }
    otk_painter_poll();
}
