// x11_display.h - shared state and internal calls of the X11/GLX platform.
//
// Only the files of this platform include X or GL headers. They talk to the
// kit's logic through platform_seam.h alone: the platform table they fill in
// and the event interface they call.
//
// x11_display.cpp holds the state and the connection with its error
// catcher, which every other file builds on; x11_window, x11_events,
// glx_context, gl_render and gl_atlas each do one part; x11_init.cpp is
// the table that calls them in order, and init_window.cpp OtkInitWindow.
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

// The platform's table (x11_init.cpp), which OtkInitWindow hands to the
// kit's start-up.
extern const OtkPlatform otk_x11_platform;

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

// Makes the requests of `calls` (which returns whether it got what it asked
// for) with protocol errors caught. true when it did and the server raised
// no error. Otherwise false, after the line "Error: <failure>: <the X
// error's name>." (no ": <name>" when the server raised none) unless
// `failure` is null.
//
// A test may set otk_x11_checked_hook: it is then called inside every
// checked call, after its requests, with its `failure`; a request the
// server refuses made there fails the call as a refusal of its own would.
extern void (*otk_x11_checked_hook)(const char *failure);
template <class Calls>
bool otk_x11_checked(const char *failure, Calls &&calls) {
    otk_x11_grab_errors();
    const bool done = calls();
    if (otk_x11_checked_hook) otk_x11_checked_hook(failure);
    char why[128];
    const bool raised = otk_x11_release_errors(why, sizeof why) != Success;
    if (done && !raised) return true;
    if (failure) otk_error(OTK_ERROR_FAILURE, "%s%s%s.", failure, why[0] ? ": " : "", why);
    return false;
}

// ---------------------------------------------------------------------------
// 3. Window
// ---------------------------------------------------------------------------

// Takes the window's title and class from the program's name: the last
// component of argv[0], else the name the process was started under, else
// the kit's own ("Otk"). Called before the window is created.
void otk_x11_set_program_name(int argc, char **argv);
// The window's class for the name `name`: the name with its first letter
// in capitals, into cls (at most `size` - 1 bytes and the NUL).
void otk_x11_class_name(const char *name, char *cls, size_t size);
// Creates the (unmapped) window on otk_x11.visual. On failure writes an
// "Error: X11: ..." line and returns false.
bool otk_x11_create_window(int width, int height);
// Maps the window and waits, at most about a second on the kit's clock,
// until it is mapped.
void otk_x11_map_window(void);
void otk_x11_destroy_window(void);

// ---------------------------------------------------------------------------
// 4. Events
// ---------------------------------------------------------------------------

void otk_x11_poll_events(void);

// ---------------------------------------------------------------------------
// 5. GLX context
// ---------------------------------------------------------------------------

// true when `name` is one of the space-separated words of `list` (an
// extension string; null counts as empty). A longer name that merely
// starts with `name` is another extension.
bool otk_glx_has_extension(const char *list, const char *name);
// Checks the extension and its version, then chooses a double-buffered RGBA
// visual. Fills otk_x11.visual and otk_x11.fbconfig.
bool otk_glx_choose_visual(void);
// Creates the context on the painter's connection for the window, makes it
// current on the calling thread and turns off waiting for vertical sync
// where the driver allows it.
bool otk_glx_create_context(void);
// Makes the context current on the calling thread, or nothing current.
bool otk_glx_make_current(bool current);
void otk_glx_swap_buffers(void);
// The context and its drawable; nothing may hold the context current.
void otk_glx_destroy_context(void);

// ---------------------------------------------------------------------------
// 6. Renderer
// ---------------------------------------------------------------------------

// Sets the fixed GL state once, after the context is current, and learns
// the driver's limits.
void otk_gl_setup(void);
// Whether the current context can paint a window of width x height pixels:
// it names its OpenGL version and renderer (an indirect context that the
// server cannot back names neither) and its limits hold the window.
// Otherwise writes the "Error: GLX: ..." line and returns false.
bool otk_gl_check_context(int width, int height);
// The same judgement on the given strings and the limits learnt.
bool otk_gl_context_usable(const char *version, const char *renderer, int width, int height);
// The largest window side the driver can paint, from the limits it names
// for the viewport, a renderbuffer and a texture (what its window buffers
// are made of): the smallest of them, a limit of 0 or less standing for
// one the driver does not know; a fallback when it knows none.
int otk_gl_side_limit(int viewport_width, int viewport_height, int renderbuffer, int texture);
// Whether a window of width x height pixels fits the driver's largest
// drawable. A larger window is left unpainted: the software drivers would
// try to allocate back buffers of its size and fail in ways that end the
// process, or worse.
bool otk_gl_can_paint(int width, int height);
// Clears the whole back buffer to `color` (no swap).
void otk_gl_clear(OtkColor color);
// Paints the list into the back buffer (no swap).
void otk_gl_paint(const OtkDrawList &list, int window_width, int window_height);
// Paints, unseen, once what every frame paints, so that the driver has
// set itself up before the painter starts.
void otk_gl_warm_up(void);

// ---------------------------------------------------------------------------
// 7. The painter (gl_painter.cpp)
// ---------------------------------------------------------------------------

// A thread of its own paints the lists the caller hands over, with the
// context current on it, on its own connection: the caller's thread only
// copies a list and goes on.

// Releases the context from the calling thread and starts the painter with
// it current. false, after its "Error: " line, when it cannot.
bool otk_painter_start(void);
// Whether the painter is free: not painting, and no list waiting.
bool otk_painter_ready(void);
// Hands a copy of `list` over; a list still waiting is replaced. false when
// memory ran out for the copy.
bool otk_painter_submit(const OtkDrawList &list);
// On the caller's thread, at every poll: a failure of the painter's is
// reported there (otk_event_lost_display).
void otk_painter_poll(void);
// Stops the painter once its frame is done and waits a short while for
// it. true when it has stopped (or never ran); false when it is still held
// by the display or ended in a failure: it is then left alone.
bool otk_painter_stop(void);
// From the error handlers: whether they run on the painter (and so met an
// error of the painter's connection); then otk_painter_fail is what to call.
bool otk_painter_owns(Display *dpy);
// Hands `message` to the caller's thread as the run's failure and never
// returns: the process ends from the caller's thread.
[[noreturn]] void otk_painter_fail(const char *message);

// ---------------------------------------------------------------------------
// 8. The label atlas as a texture
// ---------------------------------------------------------------------------

// Makes the atlas texture hold `atlas` and binds it. false when it cannot:
// the list has no atlas, or the driver refused the texture (the next call
// tries again).
bool otk_gl_atlas_update(const OtkAtlasView &atlas);
// Releases the atlas texture (before the context goes).
void otk_gl_release_textures(void);

#endif  // OTK_X11_DISPLAY_H
