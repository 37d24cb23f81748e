// glx_context.h - the GLX half of the platform (glx_context.cpp): the
// visual the window is built on and the context on the painter's
// connection.
#ifndef OTK_GLX_CONTEXT_H
#define OTK_GLX_CONTEXT_H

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

#endif  // OTK_GLX_CONTEXT_H
