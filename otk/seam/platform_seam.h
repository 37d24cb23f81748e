// platform_seam.h - the seam between the kit's logic and its platforms.
//
// The logic (object tree, text, layout, draw-list building, the repaint
// throttle) includes no X or GL header. A platform turns window-system
// events into calls of section 3 and never calls user callbacks itself;
// it paints a finished draw list and knows nothing of objects. This is all
// a platform's files include of the logic, and it declares only what they
// use; what the logic's files share among themselves is in core_private.h.
#ifndef OTK_PLATFORM_SEAM_H
#define OTK_PLATFORM_SEAM_H

#include "alloc_hook.h"
#include "otk.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// ---------------------------------------------------------------------------
// 1. The draw list
// ---------------------------------------------------------------------------

// The kit takes all of its own memory (objects, text copies, the glyph
// cache, the draw list, label pictures and their atlas, the GL side's
// buffers) through one hook (alloc_hook.h), installed with
// otk_set_allocator. otk_alloc has realloc's contract over it:
//   otk_alloc(nullptr, n)  a new block of n bytes, or nullptr
//   otk_alloc(p, n)        p resized to n bytes, or nullptr with p untouched
//   otk_alloc(p, 0)        p released; returns nullptr
// and the hook hears each block's true old size. The glyphs' triangles and
// outlines use the C++ allocator.
void *otk_alloc(void *ptr, size_t size);

// A standard container's allocator over the hook. A refusal throws
// std::bad_alloc, which the draw-list builder catches: it never leaves
// the kit.
template <class T>
struct OtkAllocator {
    using value_type = T;
    OtkAllocator() = default;
    template <class U>
    OtkAllocator(const OtkAllocator<U> &) {}
    // T may itself be a pointer (a hash table's buckets).
    static constexpr size_t ELEMENT = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    T *allocate(size_t n) {
        if (n > SIZE_MAX / ELEMENT) throw std::bad_alloc();
        void *p = otk_alloc(nullptr, n ? n * ELEMENT : 1);
        if (!p) throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, size_t) { otk_alloc(p, 0); }
    template <class U>
    bool operator==(const OtkAllocator<U> &) const {
        return true;
    }
};
template <class T>
using OtkVector = std::vector<T, OtkAllocator<T>>;

// One vertex in window pixels, x from the left, y downwards from the top;
// the texel of the label atlas it samples, (0, 0) its top-left corner and
// (1, 1) its bottom-right one; and its colour. A vertex paints its colour
// with the sampled coverage as opacity. Everything but a label's picture
// samples (0, 0), which is always whole, and so paints its colour as it is.
struct OtkVertex {
    float x, y;
    float u, v;
    float r, g, b;
};

enum OtkDrawMode : uint8_t {
    OTK_DRAW_TRIANGLES,  // every 3 vertices make a filled triangle
    OTK_DRAW_LINES,      // every 2 vertices make a line of `line_width` pixels
};

enum OtkTexture : uint8_t {
    OTK_TEXTURE_NONE,   // the colour alone, opaque: no texel is sampled
    OTK_TEXTURE_ATLAS,  // the list's label atlas
};

// A run of vertices painted with one call. Consecutive primitives of the
// same mode, line width and texture share a command, so a frame is a few
// calls: as many as it has runs of lines of one width, and runs of
// triangles between them.
struct OtkDrawCmd {
    OtkDrawMode mode;
    float line_width;  // of OTK_DRAW_LINES; 0 for triangles
    OtkTexture texture;
    uint32_t first;  // index of the first vertex in OtkDrawList::vertices
    uint32_t count;  // number of vertices
};

// A rectangle of texels of the atlas.
struct OtkAtlasRect {
    int x, y, width, height;
};

// The label atlas the list's vertices sample: side x side bytes of
// coverage, 0 (none) to 255 (the whole pixel), row by row from the top.
// Its contents are named by `version`, which every change raises; the list
// names the rectangles that differ between `changed_from` and `version`,
// so that a platform holding the atlas as of changed_from uploads those
// alone, and one holding any other version (or another side) uploads it
// whole. `pixels` is valid until the next list is built.
struct OtkAtlasView {
    int side = 0;  // 0: there is no atlas, and no command samples one
    const uint8_t *pixels = nullptr;
    uint64_t version = 0;
    uint64_t changed_from = 0;
    OtkVector<OtkAtlasRect> changed;
};

// A label painted from its picture in the atlas: vertices [first, first +
// 6) of the list are its two triangles, inside one command. A platform
// that cannot sample the atlas paints in their place the label's own
// triangles: `triangle_vertices` x, y pairs of `triangles` (3 a
// triangle), in pixels from (x, y), all of `color`. Labels of one
// `picture` show the same texels and have the same triangles, which live
// until the next list is built.
struct OtkDrawLabel {
    uint32_t first;
    uint32_t picture;
    float x, y;
    OtkColor color;
    const float *triangles;
    uint32_t triangle_vertices;
};

// Everything one repaint paints, in order: later commands paint over
// earlier ones. The buffers keep their capacity from frame to frame.
struct OtkDrawList {
    int width = 0, height = 0;         // window size in pixels
    OtkColor clear = {0.f, 0.f, 0.f};  // background behind everything
    OtkVector<OtkVertex> vertices;
    OtkVector<OtkDrawCmd> commands;
    OtkVector<OtkDrawLabel> labels;  // in the order of their vertices
    OtkAtlasView atlas;

    void reset(int w, int h, OtkColor background) {
        width = w;
        height = h;
        clear = background;
        vertices.clear();
        commands.clear();
        labels.clear();
        atlas.side = 0;
        atlas.pixels = nullptr;
        atlas.changed.clear();
    }
};

// The same picture for a platform that cannot sample the atlas: `list`
// with every label's two triangles replaced by its own triangles and no
// command textured, into `plain` (whose buffers keep their capacity).
// false when memory ran out: `plain` then holds the background alone.
bool otk_draw_list_untextured(const OtkDrawList &list, OtkDrawList &plain);

// ---------------------------------------------------------------------------
// 2. The platform interface
// ---------------------------------------------------------------------------

// The largest window side the kit accepts, in pixels (X's own limit). The
// core checks the size before it opens a platform.
constexpr int OTK_WINDOW_SIZE_MAX = 32767;

// A platform is a table of functions. All of them are called only from the
// kit's own thread (the caller's), inside the public operations; none of
// them waits for the display. Time comes from the kit's one clock
// (otk_now), not from the platform.
struct OtkPlatform {
    // Opens the display and a window of width x height pixels (each 1 to
    // OTK_WINDOW_SIZE_MAX) with a GL context, not yet mapped. On failure
    // reports its "Error: " line and returns false; the caller ends the
    // process.
    bool (*open)(int width, int height);
    // Maps the window (first OtkUpdateCheck).
    void (*map)(void);
    // Handles every pending event without waiting, turning each into a
    // call of section 3.
    void (*poll_events)(void);
    // Whether a list handed over now would be painted at once: the
    // painter is neither painting nor holding a list it has not begun.
    // The kit builds a picture only then, so that what is painted is the
    // latest state and a slow display costs the caller nothing.
    bool (*ready)(void);
    // Takes a copy of the list for painting and returns at once; the list
    // may change as soon as it returns. A newer list replaces one not yet
    // begun. false when memory ran out for the copy.
    bool (*submit)(const OtkDrawList &list);
    // Stops painting and releases everything the platform holds (at process
    // exit). With `display_usable` false the display is not spoken to. false
    // when the painter could not be stopped at once (the display holds it):
    // the caller then ends the process without running anything more.
    bool (*close)(bool display_usable);
};

// ---------------------------------------------------------------------------
// 3. The event interface (called by platforms)
// ---------------------------------------------------------------------------

// Button 1 was pressed at pixel (press_x, press_y) of the window and
// released at (x, y): a click of the button under both.
void otk_event_click(int press_x, int press_y, int x, int y);
// Whether any of the window can be seen (mapped, not iconified, not wholly
// covered); nothing is painted while it cannot.
void otk_event_visibility(bool visible);
// The window now measures width x height pixels.
void otk_event_resize(int width, int height);
// Part of the window must be painted again.
void otk_event_expose(void);
// The window manager asked the window to close: the process ends with 0.
void otk_event_close(void);
// The display can no longer be used (the connection is gone, the window
// was destroyed, or a request failed): reports `message` (by default on
// standard error) and ends the process with status 1. The caller's thread
// only: the painter hands its failures to the caller's thread.
[[noreturn]] void otk_event_lost_display(const char *message);

// ---------------------------------------------------------------------------
// 4. Core services
// ---------------------------------------------------------------------------

// Formats the printf-style text behind the prefix of `kind` ("Otk Error: "
// or "Error: ") and hands the line to OtkReport.
[[gnu::format(printf, 2, 3)]] void otk_error(OtkErrorKind kind, const char *format, ...);

// Seconds on the kit's monotonic clock (or on the clock a test installed
// with otk_test_set_clock), for the repaint throttle and every platform.
double otk_now(void);

// ---------------------------------------------------------------------------
// 5. Start-up (called by a platform's own Otk operation, OtkInitWindow or
//    OtkInitHeadless)
// ---------------------------------------------------------------------------

// Checks the size, opens `platform` for a window of width x height pixels,
// loads the font and creates OtkOuterWindow; any failure ends the process
// with status 1 after reporting its "Error: " line (OtkReport).
void otk_core_start(const OtkPlatform *platform, int width, int height);

#endif  // OTK_PLATFORM_SEAM_H
