// x11_window.cpp - the kit's one X window: colormap, creation, window
// manager properties, mapping.
#include "x11_display.h"
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xmu/StdCmap.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

// The window's title and class come from the program's name, so that a
// user's window list shows "wavescope" rather than the kit's name; the
// kit's own name is what is left when no name can be had. program_name
// holds at most NAME_CAPACITY - 1 bytes, "" standing for no name.
constexpr size_t NAME_CAPACITY = 256;
static char program_name[NAME_CAPACITY] = "";
// The window may be made this many times smaller than it was made.
constexpr int WINDOW_MIN_FRACTION = 10;

// ---------------------------------------------------------------------------
// 1. The program's name
// ---------------------------------------------------------------------------

// The last path component of `path` ("" for a path ending in '/').
static const char *last_component(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void otk_x11_set_program_name(int argc, char **argv) {
    const char *name = "";
    if (argc > 0 && argv && argv[0]) name = last_component(argv[0]);
    // With no argument vector the C library still knows the name the
    // process was started under.
    if (!*name && program_invocation_short_name)
        name = last_component(program_invocation_short_name);
    snprintf(program_name, sizeof program_name, "%s", name);
}

// The class is the name with its first letter in capitals, as is the
// custom ("wavescope", "Wavescope"; the programs run in the C locale, so
// only a to z have capitals).
void otk_x11_class_name(const char *name, char *cls, size_t size) {
    if (size == 0) return;
    snprintf(cls, size, "%s", name);
    if (cls[0] >= 'a' && cls[0] <= 'z') cls[0] = char(cls[0] - 'a' + 'A');
}

// ---------------------------------------------------------------------------
// 2. Colormap
// ---------------------------------------------------------------------------

// A window on a visual other than the root's needs a colormap of that
// visual. The server's standard RGB colormap for the visual is shared by
// every client that asks for it, so we use it where the server can make
// one; otherwise we make a private one.
static Colormap standard_colormap(const XVisualInfo *vi) {
    Display *dpy = otk_x11.display;
    if (vi->visual == DefaultVisual(dpy, otk_x11.screen))
        return DefaultColormap(dpy, otk_x11.screen);

    Colormap found = 0;
    const bool ok = otk_x11_checked(nullptr, [&] {
        if (!XmuLookupStandardColormap(dpy, vi->screen, vi->visualid, (unsigned)vi->depth,
                                       XA_RGB_DEFAULT_MAP, False, True))
            return false;
        XStandardColormap *maps = nullptr;
        int count = 0;
        if (!XGetRGBColormaps(dpy, otk_x11.root, &maps, &count, XA_RGB_DEFAULT_MAP)) return false;
        for (int i = 0; i < count; ++i)
            if (maps[i].visualid == vi->visualid) {
                found = maps[i].colormap;
                break;
            }
        XFree(maps);
        return true;
    });
    return ok ? found : 0;
}

static bool choose_colormap(const XVisualInfo *vi) {
    Colormap cmap = standard_colormap(vi);
    if (cmap) {
        otk_x11.colormap = cmap;
        otk_x11.own_colormap = false;
        return true;
    }
    if (!otk_x11_checked("X11: could not create a colormap for the visual", [&] {
            cmap = XCreateColormap(otk_x11.display, otk_x11.root, vi->visual, AllocNone);
            return true;
        }))
        return false;
    otk_x11.colormap = cmap;
    otk_x11.own_colormap = true;
    return true;
}

// ---------------------------------------------------------------------------
// 3. Creation and window manager properties
// ---------------------------------------------------------------------------

// The title and the icon's name, in the old encoding and in UTF-8 for the
// managers that read only that.
static void set_names(Window win, const char *title) {
    Display *dpy = otk_x11.display;
    XStoreName(dpy, win, title);
    XSetIconName(dpy, win, title);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    for (const char *property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(dpy, win, XInternAtom(dpy, property, False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title), int(strlen(title)));
}

// Whose window it is (the process on this machine, so that a manager can
// offer to end a program that no longer answers its pings), and that it
// takes the keyboard focus when given it.
static void set_owner(Window win) {
    Display *dpy = otk_x11.display;
    char host[256];
    if (gethostname(host, sizeof host) == 0) {
        host[sizeof host - 1] = '\0';
        XTextProperty machine;
        char *list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(dpy, win, &machine);
            XFree(machine.value);
        }
        const unsigned long pid = (unsigned long)getpid();
        XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    }
    if (XWMHints *hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(dpy, win, hints);
        XFree(hints);
    }
}

bool otk_x11_create_window(int width, int height) {
    Display *dpy = otk_x11.display;
    const XVisualInfo *vi = otk_x11.visual;
    if (!choose_colormap(vi)) return false;

    XSetWindowAttributes wa = {};
    wa.colormap = otk_x11.colormap;
    wa.border_pixel = 0;
    wa.background_pixmap = None;  // GL paints every pixel; no flash of white
    wa.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | ExposureMask |
                    VisibilityChangeMask;

    Window win = 0;
    if (!otk_x11_checked("X11: could not create the window", [&] {
            win = XCreateWindow(dpy, otk_x11.root, 0, 0, (unsigned)width, (unsigned)height, 0,
                                vi->depth, InputOutput, vi->visual,
                                CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &wa);
            return win != 0;
        }))
        return false;
    otk_x11.window = win;
    otk_x11.width = width;
    otk_x11.height = height;

    // Ask the window manager to send WM_DELETE_WINDOW instead of killing
    // our connection when the user closes the window, and to ping it to
    // learn that it is alive.
    otk_x11.wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    otk_x11.wm_delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    otk_x11.net_wm_ping = XInternAtom(dpy, "_NET_WM_PING", False);
    Atom protocols[] = {otk_x11.wm_delete_window, otk_x11.net_wm_ping};
    XSetWMProtocols(dpy, win, protocols, 2);

    char name[NAME_CAPACITY], cls[NAME_CAPACITY];
    snprintf(name, sizeof name, "%s", program_name[0] ? program_name : "otk");
    otk_x11_class_name(name, cls, sizeof cls);
    set_names(win, program_name[0] ? program_name : "Otk");
    set_owner(win);
    XClassHint *hint = XAllocClassHint();
    if (hint) {
        hint->res_name = name;
        hint->res_class = cls;
        XSetClassHint(dpy, win, hint);
        XFree(hint);
    }
    // A window manager that honours size hints places it at the size asked
    // and lets the user make it as small as a tenth of that (the layout
    // scales). No base size: managers take it for the smallest size.
    XSizeHints *size = XAllocSizeHints();
    if (size) {
        size->flags = PSize | PMinSize;
        size->width = width;
        size->height = height;
        size->min_width = width / WINDOW_MIN_FRACTION > 0 ? width / WINDOW_MIN_FRACTION : 1;
        size->min_height = height / WINDOW_MIN_FRACTION > 0 ? height / WINDOW_MIN_FRACTION : 1;
        XSetWMNormalHints(dpy, win, size);
        XFree(size);
    }
    return true;
}

// ---------------------------------------------------------------------------
// 4. Mapping
// ---------------------------------------------------------------------------

// The first repaint follows the map at once; drawn into a window that is
// not yet viewable it would be lost, so wait for MapNotify. A window manager
// may delay or refuse the map: give up after a second and rely on Expose.
// Other events stay queued for the next poll.
void otk_x11_map_window(void) {
    Display *dpy = otk_x11.display;
    if (otk_x11.mapped) return;
    XMapWindow(dpy, otk_x11.window);
    XFlush(dpy);
    const double deadline = otk_now() + 1.0;
    XEvent ev;
    for (;;) {
        XPending(dpy);  // read what has arrived, without blocking
        if (XCheckTypedWindowEvent(dpy, otk_x11.window, MapNotify, &ev)) {
            otk_x11.mapped = true;
            return;
        }
        double left = deadline - otk_now();
        if (left <= 0) return;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        int r = poll(&p, 1, int(left * 1000) + 1);
        // A poll that times out has waited the rest of the second, whatever
        // the clock says; so does one that fails for good.
        if (r == 0 || (r < 0 && errno != EINTR)) return;
    }
}

// ---------------------------------------------------------------------------
// 5. Destruction
// ---------------------------------------------------------------------------

void otk_x11_destroy_window(void) {
    Display *dpy = otk_x11.display;
    if (otk_x11.window) XDestroyWindow(dpy, otk_x11.window);
    otk_x11.window = 0;
    if (otk_x11.colormap && otk_x11.own_colormap) XFreeColormap(dpy, otk_x11.colormap);
    otk_x11.colormap = 0;
    otk_x11.mapped = false;
}
