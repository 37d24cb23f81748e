// core_private.h - private to the kit's logic: what its files share among
// themselves (and with the headless tests): the process-wide state,
// messages and allocation, the objects, the layout, the draw-list builder
// and the repaint pace. The logic's other private headers are each about
// one thing: text_metrics.h (text in window units), font_face.h (the font
// file), glyph_cache.h (glyphs and their triangles) and label_pictures.h
// (label pictures and their atlas); each file includes what it uses. The
// hooks only tests call are in kit_test_control.h.
// Platforms never include it (their include path does not hold it); they
// see the logic only through platform_seam.h.
//
// Nothing here includes an X or GL header; glyph tessellation keeps GLU to
// its own file.
#ifndef OTK_CORE_PRIVATE_H
#define OTK_CORE_PRIVATE_H

#include "platform_seam.h"

#include <cstddef>

// ---------------------------------------------------------------------------
// 1. Process-wide state
// ---------------------------------------------------------------------------

// The caller's thread alone touches it: a platform's painter never does.
struct OtkKitState {
    const OtkPlatform *platform = nullptr;  // set once the window is open
    int initial_width = 0, initial_height = 0;
    int width = 0, height = 0;  // current size in pixels
    bool mapped = false;        // the first OtkUpdateCheck has run
    bool painted = false;       // at least one repaint since mapping
    bool repaint_requested = false;
    bool hidden = false;      // no part of the window can be seen
    double pace_due = 0.0;    // the pace allows the next repaint from here
    bool display_lost = false;
    OtkDrawList list;  // reused frame after frame
};

extern OtkKitState otk_kit;

// Looks of the kit's own parts.
extern const OtkColor otk_window_background;
extern const OtkColor otk_panel_border_color;
extern const OtkColor otk_button_face, otk_button_light, otk_button_shade, otk_button_text;

// ---------------------------------------------------------------------------
// 2. Messages and allocation
// ---------------------------------------------------------------------------

// Writes the "Error: " line and ends the process with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void otk_error_exit(const char *format, ...);

// Installs the hook alone (nullptr: the C library's memory); the tests'
// otk_set_allocator (kit_test_control.h) also empties the object pool
// first.
void otk_alloc_install(AllocFn fn, void *user);

// A zeroed object of the given class and kind, counted as live; nullptr
// (with a message) when memory runs out.
OtkObject *otk_object_new(int object_class, int kind, const char *operation);
// A new object (as otk_object_new) holding its own copy of `text`, with the
// text's advance measured; nullptr (with a message) when memory runs out.
OtkObject *otk_object_with_text(int object_class, int kind, const char *text,
                                const char *operation);
// A copy of `text` in memory of the kit; nullptr when memory runs out.
char *otk_text_copy(const char *text, const char *operation);
// Releases the object's gadget data through its release function, when it
// has both (the data stays in the slot).
void otk_gadget_data_release(OtkObject *obj);
// Releases one object alone (its gadget data through its hook, its text);
// its memory is kept for the next otk_object_new.
void otk_object_free(OtkObject *obj);
// Returns the memory of released objects to the system (at exit).
void otk_object_pool_release(void);

// true when `parent` may take children; otherwise writes
// "<operation> parent is not a container panel." and returns false.
bool otk_check_container(const OtkObject *parent, const char *operation);
// true when `obj` is an object other than the outer window; otherwise
// writes "<operation> called with no object." or "<operation> cannot <verb>
// the outer window." and returns false.
bool otk_check_below_outer(const OtkObject *obj, const char *operation, const char *verb);
// Links a new object in as the first child of `parent` and lays it out.
void otk_link_first_child(OtkObject *parent, OtkObject *obj);

// ---------------------------------------------------------------------------
// 3. Layout
// ---------------------------------------------------------------------------

// Recomputes the extent of `obj` from its parent's extent (the whole
// 100 x 100 window when it has none), then of everything below it.
void otk_layout(OtkObject *obj);

// ---------------------------------------------------------------------------
// 4. The window and its repaints
// ---------------------------------------------------------------------------

// The window's current size in pixels (the size given at start-up until a
// resize arrives).
void otk_window_size(int *width, int *height);

// Builds the draw list of the whole object tree under OtkOuterWindow for a
// window of the current size. false when memory ran out: the list then
// holds only the background.
bool otk_build_draw_list(OtkDrawList &list);

// At most one repaint every this many seconds.
extern const double OTK_REPAINT_INTERVAL;

#endif  // OTK_CORE_PRIVATE_H
