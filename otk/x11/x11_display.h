// x11_display.h - the X11/GLX platform's state and its connection: opening
// and parking the display, and the catcher of protocol errors with the
// checked call built on it (x11_display.cpp).
//
// Only the files of this platform include X or GL headers. They talk to the
// kit's logic through platform_seam.h alone: the platform table they fill in
// and the event interface they call. Each of the platform's other headers
// is one part: x11_window.h the window and its events, glx_context.h the
// GLX context, gl_painter.h the painter with its renderer and atlas, and
// x11_platform_table.h the table that calls them in order.
#ifndef OTK_X11_DISPLAY_H
#define OTK_X11_DISPLAY_H

#include "platform_seam.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

// ---------------------------------------------------------------------------
// 1. Platform state
// ---------------------------------------------------------------------------

// The caller's thread owns it, but for what is set while the window opens
// and left alone until the painter has stopped (the painter's connection,
// the context, its drawable and configuration, the driver's limits), which
// the painter reads.
struct OtkX11State {
    Display *display = nullptr;  // the caller's connection: the window and its events
    int screen = 0;
    Window root = 0;

    // The visual chosen by the GLX half, and the window built on it.
    XVisualInfo *visual = nullptr;
    GLXFBConfig fbconfig = nullptr;
    Colormap colormap = 0;
    bool own_colormap = false;  // created by us (else a standard colormap)
    Window window = 0;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    Atom net_wm_ping = 0;
    int width = 0, height = 0;  // current size in pixels
    bool mapped = false;
    bool obscured = false;      // wholly covered, as the server says
    bool button1_down = false;  // a press of button 1 began inside the window
    int press_x = 0, press_y = 0;  // where

    // The painter's own connection, so that a display that is slow to take
    // what is painted never holds up the caller's, and the context on it.
    Display *paint_display = nullptr;
    GLXFBConfig paint_fbconfig = nullptr;  // the same configuration on it
    GLXContext context = nullptr;
    GLXWindow glx_window = 0;
    // The largest drawable the driver can paint, learnt once the context is
    // current (otk_gl_setup): each side at most max_side pixels, the whole
    // at most max_pixels.
    int max_side = 0;
    double max_pixels = 0.0;
    int max_texture_side = 0;  // the largest texture the driver takes
};

extern OtkX11State otk_x11;

// ---------------------------------------------------------------------------
// 2. Display and errors
// ---------------------------------------------------------------------------

// Error lines go through the kit's otk_error (OTK_ERROR_FAILURE).

// Opens the display named by DISPLAY twice into otk_x11, the caller's
// connection and the painter's, and installs the handlers of the errors
// nobody catches: a lost connection, or a request of ours the server
// refused, ends the process through otk_event_lost_display (from the
// painter, through the caller's thread). false when the display cannot be
// opened.
bool otk_x11_open_display(void);
// From here on the platform is closing: errors of the server are ignored.
void otk_x11_closing(void);
// Waits for the server, parks both connections (closing those parked
// before) and empties otk_x11.
void otk_x11_park_display(void);

// A scoped catcher of X protocol errors: between grab and release, errors
// are recorded instead of ending the process. Both ends XSync both
// connections, so every request made in between has been answered. Only
// while the window opens, before the painter runs: the handler it swaps
// is the whole process's. release returns the first
// error code seen (Success when none) and fills `text` with its name.
// The platform's files use them through otk_x11_checked.
void otk_x11_grab_errors(void);
int otk_x11_release_errors(char *text, int text_size);
// The end of a checked call whose requests returned `done`: releases the
// catcher and judges (otk_x11_checked).
bool otk_x11_checked_end(const char *failure, bool done);

// Makes the requests of `calls` (which returns whether it got what it asked
// for) with protocol errors caught. true when it did and the server raised
// no error. Otherwise false, after the line "Error: <failure>: <the X
// error's name>." (no ": <name>" when the server raised none) unless
// `failure` is null.
template <class Calls>
bool otk_x11_checked(const char *failure, Calls &&calls) {
    otk_x11_grab_errors();
    return otk_x11_checked_end(failure, calls());
}

#endif  // OTK_X11_DISPLAY_H
