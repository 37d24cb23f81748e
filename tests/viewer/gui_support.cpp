// gui_support.cpp - window lookup, XTest clicks and WM_DELETE_WINDOW.
#include "gui_support.h"

#include "child_process.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

namespace {

// Errors from windows that vanish while we look are expected; ignore them.
int ignore_errors(Display *, XErrorEvent *) { return 0; }

// Makes one pass over the root's direct children and returns the first viewable one of exactly
// this size. Nested windows are not searched, and id stays 0 when nothing matches, which is what
// wait_for_window polls on.
FoundWindow find_once(Display *dpy, int width, int height) {
    FoundWindow found;
    Window root = DefaultRootWindow(dpy), parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &kids, &n)) return found;
    for (unsigned i = 0; i < n && !found.id; i++) {
        XWindowAttributes a;
        // A window destroyed since XQueryTree makes this call fail, so it is skipped and the scan
        // goes on.
        if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
        if (a.map_state != IsViewable || a.width != width || a.height != height) continue;
        Window child;
        int x, y;
        // XGetWindowAttributes gives a position relative to the parent and outside the border;
        // translating (0, 0) gives the root position of the drawable area, which click_in_window
        // adds its offsets to.
        XTranslateCoordinates(dpy, kids[i], root, 0, 0, &x, &y, &child);
        found = {kids[i], x, y, a.width, a.height};
    }
    if (kids) XFree(kids);
    return found;
}

}  // namespace

FoundWindow wait_for_window(const std::string &display, int width, int height, double timeout_s) {
    FoundWindow found;
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return found;
    // The handler is one per process, not per display, and Xlib's default one exits the program,
    // hence the swap and the restore below.
    XErrorHandler old = XSetErrorHandler(ignore_errors);
    double end = monotonic_seconds() + timeout_s;
    while (!found.id && monotonic_seconds() < end) {
        found = find_once(dpy, width, height);
        if (!found.id) usleep(10000);
    }
    // Collects errors still on their way while the ignoring handler is installed.
    XSync(dpy, False);
    XSetErrorHandler(old);
    XCloseDisplay(dpy);
    return found;
}

bool click_in_window(const std::string &display, const FoundWindow &w, int x, int y) {
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    int ev, err, major, minor;
    bool ok = XTestQueryExtension(dpy, &ev, &err, &major, &minor);
    if (ok) {
        // Uses the corner stored in w: for a window found at (100, 50), a click at (10, 20) lands
        // on (110, 70). A window moved since then is missed.
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), w.x + x, w.y + y, 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 20);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}

bool send_delete_window(const std::string &display, const FoundWindow &w) {
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    bool ok = send_wm_protocol(dpy, w.id, "WM_DELETE_WINDOW");
    XCloseDisplay(dpy);
    return ok;
}
