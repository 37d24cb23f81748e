// gl_painter.h - the GL half of the platform: the renderer (gl_render.cpp),
// the painter that runs it on a thread of its own (gl_painter.cpp) and the
// label atlas as a texture (gl_atlas.cpp).
#ifndef OTK_GL_PAINTER_H
#define OTK_GL_PAINTER_H

#include "platform_seam.h"

#include <X11/Xlib.h>

// ---------------------------------------------------------------------------
// 1. Renderer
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
// 2. The painter (gl_painter.cpp)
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
// 3. The label atlas as a texture
// ---------------------------------------------------------------------------

// Makes the atlas texture hold `atlas` and binds it. false when it cannot:
// the list has no atlas, or the driver refused the texture (the next call
// tries again).
bool otk_gl_atlas_update(const OtkAtlasView &atlas);
// Releases the atlas texture (before the context goes).
void otk_gl_release_textures(void);

#endif  // OTK_GL_PAINTER_H
