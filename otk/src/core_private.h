// core_private.h - private to the kit's logic: what its files share among
// themselves (and with the headless tests): the process-wide state,
// allocation, layout, the font and its glyphs. The hooks only tests call
// are in kit_test_hooks.h.
// Platforms never include it; they see the logic only through
// platform_seam.h.
//
// Nothing here includes an X or GL header; glyph tessellation keeps GLU to
// its own file.
#ifndef OTK_CORE_PRIVATE_H
#define OTK_CORE_PRIVATE_H

#include "platform_seam.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// 1. Process-wide state
// ---------------------------------------------------------------------------

// How many repaints the budget's cost is taken from.
constexpr int OTK_RECENT_COSTS = 5;

struct OtkKitState {
    const OtkPlatform *platform = nullptr;  // set once the window is open
    int initial_width = 0, initial_height = 0;
    int width = 0, height = 0;  // current size in pixels
    bool mapped = false;        // the first OtkUpdateCheck has run
    bool painted = false;       // at least one repaint since mapping
    bool repaint_requested = false;
    bool damaged = false;        // part of the window shows no longer what it should
    double pace_due = 0.0;       // the pace allows the next repaint from here
    double paint_start = 0.0;    // the previous repaint began here
    double paint_end = 0.0;      // and ended here
    bool frame_pending = false;  // submitted, not yet shown
    double pending_cost = 0.0;   // what its repaint has cost so far
    int repaints = 0;            // repaints since mapping
    // What the last few repaints cost, oldest overwritten first, and the
    // cost the budget goes by: their median.
    double recent_costs[OTK_RECENT_COSTS] = {};
    int recent_count = 0;
    double repaint_cost = 0.0;
    bool display_lost = false;
    OtkDrawList list;  // reused frame after frame
};

extern OtkKitState otk_kit;

// Looks of the kit's own parts.
extern const OtkColor otk_window_background;
extern const OtkColor otk_panel_border_color;
extern const OtkColor otk_button_face, otk_button_light, otk_button_shade, otk_button_text;

// Checks the size, opens `platform` for a window of width x height pixels,
// loads the font and creates OtkOuterWindow; any failure ends the process
// with status 1 after reporting its "Error: " line (OtkReport).
void otk_core_start(const OtkPlatform *platform, int width, int height);

// ---------------------------------------------------------------------------
// 2. Messages and allocation
// ---------------------------------------------------------------------------

// Installs the kit's allocator hook (otk_alloc, platform_seam.h), called
// with `user`; nullptr: the C library's memory again. The pooled objects
// and texts first go back to the hook that made them; blocks still in use
// are released later through the new hook, so it must accept them (the C
// library's memory and the tests' allocator do).
void otk_set_allocator(AllocFn fn, void *user);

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

// The label's size in window units at its scale and stretch (unrotated:
// width along x, height along y).
void otk_text_extent(const OtkObject *label, float *width, float *height);

// Window units per em at scale 1 and stretch 1: down (y units) and across
// (x units, so that an em is as many pixels across as down at the
// window's initial size).
double otk_text_em_down(void);
double otk_text_em_across(void);
// Works both out again from the font and the initial window size.
void otk_text_metrics_update(void);

// ---------------------------------------------------------------------------
// 4. Font and glyphs
// ---------------------------------------------------------------------------

// The base height of a line of text at scale 1, in window units: the line
// spans the font's ascender to its descender.
constexpr double OTK_TEXT_LINE_HEIGHT = 4.0;

// Loads the face from `file`, or the one fontconfig matches for
// "sans-serif" when `file` is null. On failure reports its "Error: " line
// and returns false. Loading again replaces nothing.
bool otk_font_load(const char *file);
void otk_font_release(void);
// The advance of a code point's glyph in em (0 when it cannot be read).
double otk_font_advance(uint32_t codepoint);

// Em-unit sizes of the face: ascender above the baseline, and the whole
// line (ascender minus descender).
double otk_font_ascender(void);
double otk_font_line(void);

struct OtkGlyph {
    double advance = 0.0;  // em
    bool tessellated = false;
    std::vector<float> triangles;  // x, y pairs in em, y upwards; 3 per triangle
};

// The glyph cache's table, made when the font is loaded (false when
// memory runs out) and emptied when it is released.
bool otk_glyph_cache_start(void);
void otk_glyph_cache_release(void);
// The glyph of a code point, loaded (advance) on first use. nullptr only
// when memory runs out.
OtkGlyph *otk_glyph(uint32_t codepoint);
// Fills in the glyph's triangles if it has none yet (once per glyph).
void otk_glyph_tessellate(uint32_t codepoint, OtkGlyph *glyph);

// Turns the glyph's outline into polygons (em units, y up) and the
// polygons into triangles; false when the outline cannot be read.
struct OtkContours {
    std::vector<double> points;  // x, y pairs
    std::vector<uint32_t> ends;  // index one past the last point of each contour
    bool even_odd = false;       // fill rule of the outline
};
bool otk_font_outline(uint32_t codepoint, OtkContours &out);
bool otk_tessellate(const OtkContours &contours, std::vector<float> &triangles);

// Decodes one UTF-8 code point from `*s` and advances it; a byte that does
// not start a valid sequence stands for itself (Latin-1).
uint32_t otk_utf8_next(const unsigned char **s);

// The sum of the advances of `text`, in em.
double otk_text_advance(const char *text);

// Label pictures and the atlas that holds them for the platform.
//
// The atlas's side is OTK_ATLAS_FIRST_SIDE or a power of two above, at most
// OTK_ATLAS_SIDE_MAX texels. Every picture sits in a block OTK_ATLAS_BORDER
// texels wider on each side, the border left empty: a sample that falls
// just outside a picture (a list stretched over a window of another size)
// reads nothing, never a neighbour's texels. The top-left corner holds
// OTK_ATLAS_WHITE_SIDE x OTK_ATLAS_WHITE_SIDE whole texels that no picture
// takes: what samples the atlas's corner (0, 0) reads one of them however
// the driver rounds, and keeps its colour.
constexpr int OTK_ATLAS_FIRST_SIDE = 512;
constexpr int OTK_ATLAS_SIDE_MAX = 4096;
constexpr int OTK_ATLAS_BORDER = 1;
constexpr int OTK_ATLAS_WHITE_SIDE = 2;

struct OtkAtlasShelf {
    int y, height;
    int end;  // first free column
};

struct OtkAtlasSize {
    int width, height;
};

// The pictures' coverage in one square, side x side bytes row by row, and
// the shelves that say where free room is. `version` rises with every
// change of the pixels.
struct OtkLabelAtlas {
    int side = 0;
    OtkVector<uint8_t> pixels;
    OtkVector<OtkAtlasShelf> shelves;
    int top = 0;  // first row below every shelf
    uint64_t version = 0;

    // Empties the atlas to side s but for the white corner. false when
    // memory ran out: the atlas is then empty, of side 0.
    bool reset(int s);
    // Room for a block of w x h texels: true with its top-left texel in
    // (*x, *y), taken; false when there is none. Touches no pixel.
    bool place(int w, int h, int *x, int *y);
    // Copies a picture of w x h bytes of coverage into room of its own,
    // with its border: true with the bordered block in *block (its picture
    // one texel in from each side); false when there is no room.
    bool add(int w, int h, const uint8_t *coverage, OtkAtlasRect *block);
};

// The smallest side at which pictures of these sizes, added in this order
// to an empty atlas, all find room; 0 when none does.
int otk_atlas_side_for(const OtkAtlasSize *sizes, size_t count);

// A label's picture as its triangles make it: dx, dy is its top-left pixel
// relative to the pixel of the label's origin, coverage is width x height
// bytes, 0 (none) to 255 (the whole pixel), row by row, and triangles are
// the label's own, x, y pairs in pixels from the picture's top-left corner.
struct OtkLabelRaster {
    int dx = 0, dy = 0;
    int width = 0, height = 0;
    OtkVector<uint8_t> coverage;
    OtkVector<float> triangles;
};

// Rasterizes the `count` vertices (3 a triangle, in window pixels) of a
// label whose origin's pixel is (ox0, oy0), at 4 x 4 samples a pixel, into
// `out`. false when they cover nothing or a picture too large to be worth
// keeping (or to fit the largest atlas). May throw std::bad_alloc.
bool otk_label_rasterize(const OtkVertex *v, uint32_t count, double ox0, double oy0,
                         OtkLabelRaster &out);

// A label's picture where a list paints it: its pixels of the window, its
// texels in the atlas (when it has room there), and its own triangles for
// a painter that cannot use the atlas.
struct OtkLabelPicture {
    uint32_t id;
    int x, y, width, height;  // the top-left pixel, and the size
    bool in_atlas;            // false: the list paints the triangles instead
    float u0, v0, u1, v1;     // the picture's corners in the atlas
    const float *triangles;   // x, y pairs in pixels from (x, y), 3 a triangle
    uint32_t triangle_vertices;
};

// A new list is being built into `list`: pictures used from now on belong
// to it, and list.atlas.changed collects what changes in the atlas. false
// when there is no atlas (memory ran out): the list's labels are then
// triangles, and no command samples an atlas.
bool otk_text_images_new_build(OtkDrawList &list);
// The picture of a label drawn from origin (ox, oy) with `along` and
// `across` pixels per em, when an earlier build made it: true with it in
// *out. One without room in the atlas gets room now if it can.
bool otk_text_image_known(OtkDrawList &list, const char *text, double along, double across,
                          bool rotated, float ox, float oy, OtkLabelPicture *out);
// The same label's picture made now, at 4 x 4 samples a pixel, of the
// triangles just added to `list` as vertices [first, first + count), and
// given room in the atlas. Making room may pack the atlas anew; the labels
// already in the list keep their room. false when there is none to give
// (too large, memory short): the triangles are then to be painted as they
// are.
bool otk_text_image_make(OtkDrawList &list, uint32_t first, uint32_t count, const char *text,
                         double along, double across, bool rotated, float ox, float oy,
                         OtkLabelPicture *out);
// Writes the two triangles of a picture, of `color`, into quad[0..6): their
// places and colour; the texels they sample are written when the build ends.
void otk_text_image_quad(const OtkLabelPicture &picture, OtkColor color, OtkVertex *quad);
// The build is complete: the atlas is settled for it, each of the list's
// labels is pointed at its picture's texels, and list.atlas shows the atlas
// as the list samples it.
void otk_text_images_end_build(OtkDrawList &list);
// Forgets every picture and the atlas (at exit).
void otk_text_images_release(void);

#endif  // OTK_CORE_PRIVATE_H
