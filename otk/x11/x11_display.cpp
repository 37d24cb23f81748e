// x11_display.cpp - the connection the platform's other files build on:
// its state, opening the display with handlers for the errors nobody
// catches, the scoped catcher of protocol errors, and parking the
// connection at close. Of the platform's other files it calls the
// painter alone, to hand it an error met on its connection.
#include "x11_display.h"

#include "gl_painter.h"
#include "x11_test_control.h"

#include <atomic>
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
void (*otk_x11_checked_hook)(const char *failure) = nullptr;

static XErrorHandler previous_error_handler = nullptr;
static int trapped_error = Success;

static int record_error(Display *, XErrorEvent *event) {
    if (trapped_error == Success) trapped_error = event->error_code;
    return 0;
}

static void sync_both(void) {
    XSync(otk_x11.display, False);
    if (otk_x11.paint_display) XSync(otk_x11.paint_display, False);
}

void otk_x11_grab_errors(void) {
    sync_both();
    trapped_error = Success;
    previous_error_handler = XSetErrorHandler(record_error);
}

int otk_x11_release_errors(char *text, int text_size) {
    sync_both();
    XSetErrorHandler(previous_error_handler);
    previous_error_handler = nullptr;
    if (text && text_size > 0) {
        text[0] = '\0';
        if (trapped_error != Success)
            XGetErrorText(otk_x11.display, trapped_error, text, text_size);
    }
    return trapped_error;
}

bool otk_x11_checked_end(const char *failure, bool done) {
    if (otk_x11_checked_hook) otk_x11_checked_hook(failure);
    char why[128];
    const bool raised = otk_x11_release_errors(why, sizeof why) != Success;
    if (done && !raised) return true;
    if (failure) otk_error(OTK_ERROR_FAILURE, "%s%s%s.", failure, why[0] ? ": " : "", why);
    return false;
}

// Any other protocol error ends the process with one line, as the loss of
// the connection does: Xlib's own handler would write a report of several
// lines and exit. The usual cause is another client destroying our window
// (the driver's next request on it fails before its DestroyNotify is read).
// While the platform closes, errors are of no interest: the process is
// ending, and a window destroyed from outside may fail every request.
// Either thread's handler reads it.
static std::atomic<bool> closing{false};

// Both handlers run on the thread that met the error. The painter's hands
// its failure to the caller's thread, which ends the process with one line.
[[noreturn]] static void fail(Display *dpy, const char *line) {
    if (otk_painter_owns(dpy)) otk_painter_fail(line);
    otk_event_lost_display(line);
}

static int unexpected_error(Display *dpy, XErrorEvent *event) {
    if (closing) return 0;
    const bool ours = event->resourceid != 0 && (event->resourceid == otk_x11.window ||
                                                 event->resourceid == otk_x11.glx_window);
    if (ours && (event->error_code == BadWindow || event->error_code == BadDrawable))
        fail(dpy, "X11: the window was destroyed by another client");
    char text[128];
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    char line[256];
    snprintf(line, sizeof line, "X11: request %d.%d failed: %s", event->request_code,
             event->minor_code, text);
    fail(dpy, line);
}

// Xlib calls this when the connection breaks (server killed, network gone)
// and ends the process if it returns, so it must not.
static int connection_lost(Display *dpy) {
    fail(dpy, "X11: the connection to the display was lost");
}

// ---------------------------------------------------------------------------
// 3. Opening and closing
// ---------------------------------------------------------------------------

// Two threads speak to the server: Xlib must know before any other call.
bool otk_x11_open_display(void) {
    if (!XInitThreads()) return false;
    otk_x11.display = XOpenDisplay(nullptr);
    if (!otk_x11.display) return false;
    otk_x11.paint_display = XOpenDisplay(DisplayString(otk_x11.display));
    if (!otk_x11.paint_display) {
        XCloseDisplay(otk_x11.display);
        otk_x11.display = nullptr;
        return false;
    }
    XSetIOErrorHandler(connection_lost);
    XSetErrorHandler(unexpected_error);
    closing = false;
    otk_x11.screen = DefaultScreen(otk_x11.display);
    otk_x11.root = RootWindow(otk_x11.display, otk_x11.screen);
    return true;
}

void otk_x11_closing(void) { closing = true; }

// Closing releases the window, its context and its colormap (the requests
// are sent, not waited for: over a slow link every wait is a round trip,
// and the server frees what is left when the process ends), but parks the
// connection itself until the process ends (or until the next close, when
// a newer connection holds the driver): closing the last GLX connection
// makes Mesa unload its driver, whose one-time allocations then read as
// leaks to LeakSanitizer and valgrind in every program that uses the kit.
// The server frees everything of ours when the process ends.
static Display *parked_display = nullptr, *parked_paint_display = nullptr;

void otk_x11_park_display(void) {
    XFlush(otk_x11.display);
    XFlush(otk_x11.paint_display);
    if (parked_display) XCloseDisplay(parked_display);
    if (parked_paint_display) XCloseDisplay(parked_paint_display);
    parked_display = otk_x11.display;
    parked_paint_display = otk_x11.paint_display;
    otk_x11 = OtkX11State();
}
