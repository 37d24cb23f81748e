// label_pictures.h - private to the kit's logic: label pictures, the
// atlas that holds them for the platform, and the triangles that stand for
// a label where its picture cannot be painted. label_raster.cpp makes a
// picture, label_atlas.cpp packs the atlas, text_image.cpp keeps the
// pictures from frame to frame; the draw-list builder uses them.
#ifndef OTK_LABEL_PICTURES_H
#define OTK_LABEL_PICTURES_H

#include "platform_seam.h"

#include <cstddef>
#include <cstdint>

// Appends a label's own triangles (`count` x, y pairs in pixels from its
// top-left corner at (x, y), 3 a triangle) to `out` in `color`, sampling
// nothing: what stands for the label where its picture cannot be painted.
// May throw std::bad_alloc, as the list's containers do.
inline void otk_append_label_triangles(OtkVector<OtkVertex> &out, float x, float y,
                                       const float *triangles, uint32_t count, OtkColor color) {
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(OtkVertex{x + triangles[2 * i], y + triangles[2 * i + 1], 0.f, 0.f, color.r,
                                color.g, color.b});
}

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

#endif  // OTK_LABEL_PICTURES_H
