// text_image.cpp - the cache of label pictures: each made once from the
// label's triangles (label_raster.cpp), given room in the label atlas
// (label_atlas.cpp) and kept while labels of the same look keep being
// painted. The viewer paints the same dozen labels at the same places frame
// after frame, so nearly every lookup finds its picture.
#include "label_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// 1. The cache
// ---------------------------------------------------------------------------

// What decides a label's pixels: its text and size, its turn, and where its
// origin falls inside a pixel.
struct Key {
    OtkVector<char> text;  // with its terminating zero
    double along = 0, across = 0;
    bool rotated = false;
    float frac_x = 0, frac_y = 0;
    bool matches(const char *t, double al, double ac, bool rot, float fx, float fy) const {
        return along == al && across == ac && rotated == rot && frac_x == fx && frac_y == fy &&
               !text.empty() && strcmp(text.data(), t) == 0;
    }
};

// A picture's pixels (OtkLabelRaster), what it shows, and its room.
struct Picture : OtkLabelRaster {
    Key key;
    uint32_t id = 0;         // 0: the slot holds no picture
    unsigned long used = 0;  // the build that used it last
    bool in_atlas = false;
    int ax = 0, ay = 0;  // its top-left texel in the atlas
};

// A few more than the viewer's dozen labels and a button: pictures of
// labels that stopped being painted make room for new ones, least recently
// used first, but never one used in the build under way.
constexpr size_t MAX_PICTURES = 64;
OtkVector<Picture> pictures;
uint32_t last_id = 0;
unsigned long builds = 0;
OtkLabelAtlas atlas;

// The picture as a list paints it with its origin's pixel at (base_x,
// base_y).
OtkLabelPicture describe(const Picture &p, int base_x, int base_y) {
    const float scale = atlas.side > 0 ? 1.f / float(atlas.side) : 0.f;
    return OtkLabelPicture{p.id,
                           base_x + p.dx,
                           base_y + p.dy,
                           p.width,
                           p.height,
                           p.in_atlas && atlas.side > 0,
                           float(p.ax) * scale,
                           float(p.ay) * scale,
                           float(p.ax + p.width) * scale,
                           float(p.ay + p.height) * scale,
                           p.triangles.data(),
                           uint32_t(p.triangles.size() / 2)};
}

// ---------------------------------------------------------------------------
// 2. Room in the atlas
// ---------------------------------------------------------------------------

// Room for one more rectangle in the list's record of changes, made before
// the atlas changes so that no change goes unrecorded.
void make_room_for_a_change(OtkDrawList &list) {
    OtkVector<OtkAtlasRect> &c = list.atlas.changed;
    if (c.size() == c.capacity()) c.reserve(c.empty() ? 8 : 2 * c.size());
}

// Packs the atlas anew with `p` and the pictures the build under way has
// used, tallest first, at the smallest side that holds them all. Nothing
// changes when there is none (or no memory for it): `p` stays out.
void repack(Picture &p, OtkDrawList &list) {
    Picture *keep[MAX_PICTURES];
    size_t n = 0;
    for (Picture &q : pictures)
        if (q.id != 0 && ((q.in_atlas && q.used == builds) || &q == &p)) keep[n++] = &q;
    std::sort(keep, keep + n, [](const Picture *a, const Picture *b) {
        return a->height != b->height ? a->height > b->height : a < b;
    });
    OtkAtlasSize sizes[MAX_PICTURES];
    for (size_t i = 0; i < n; ++i) sizes[i] = OtkAtlasSize{keep[i]->width, keep[i]->height};
    const int side = otk_atlas_side_for(sizes, n);
    if (side == 0) return;
    OtkLabelAtlas fresh;
    fresh.version = atlas.version;
    if (!fresh.reset(side)) return;
    OtkAtlasRect blocks[MAX_PICTURES];
    for (size_t i = 0; i < n; ++i)
        if (!fresh.add(keep[i]->width, keep[i]->height, keep[i]->coverage.data(), &blocks[i]))
            return;  // the trial said it fits: never here
    std::swap(atlas, fresh);
    for (Picture &q : pictures) q.in_atlas = false;
    for (size_t i = 0; i < n; ++i) {
        keep[i]->in_atlas = true;
        keep[i]->ax = blocks[i].x + OTK_ATLAS_BORDER;
        keep[i]->ay = blocks[i].y + OTK_ATLAS_BORDER;
    }
    list.atlas.changed.clear();
    list.atlas.changed.push_back(OtkAtlasRect{0, 0, side, side});
}

// Gives `p` room in the atlas: free room if there is, else the atlas packed
// anew. It may stay out.
void give_room(Picture &p, OtkDrawList &list) {
    if (atlas.side == 0) return;
    make_room_for_a_change(list);
    OtkAtlasRect block;
    if (!atlas.add(p.width, p.height, p.coverage.data(), &block)) {
        repack(p, list);
        return;
    }
    p.in_atlas = true;
    p.ax = block.x + OTK_ATLAS_BORDER;
    p.ay = block.y + OTK_ATLAS_BORDER;
    list.atlas.changed.push_back(block);
}

// The corners of a label's two triangles, going round from the top-left
// one; the triangles share the diagonal from the top-left to the
// bottom-right corner.
constexpr int QUAD_CORNERS[6] = {0, 1, 2, 0, 2, 3};

// Points the two triangles of a label at its picture's texels.
void write_texels(const Picture &p, OtkVertex *quad) {
    const OtkLabelPicture at = describe(p, 0, 0);
    const float u[4] = {at.u0, at.u1, at.u1, at.u0}, v[4] = {at.v0, at.v0, at.v1, at.v1};
    for (int i = 0; i < 6; ++i) {
        quad[i].u = u[QUAD_CORNERS[i]];
        quad[i].v = v[QUAD_CORNERS[i]];
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// 3. The interface
// ---------------------------------------------------------------------------

bool otk_text_images_new_build(OtkDrawList &list) {
    ++builds;
    if (atlas.side == 0) {
        for (Picture &p : pictures) p.in_atlas = false;
        atlas.reset(OTK_ATLAS_FIRST_SIDE);
    }
    list.atlas.changed_from = atlas.version;
    return atlas.side > 0;
}

void otk_text_images_end_build(OtkDrawList &list) {
    // The atlas is settled: a label made before a later one packed it anew
    // still finds its picture's texels, since a packing keeps every picture
    // of the build under way.
    for (const OtkDrawLabel &label : list.labels) {
        if (size_t(label.first) + 6 > list.vertices.size()) continue;
        for (const Picture &p : pictures) {
            if (p.id != label.picture) continue;
            write_texels(p, &list.vertices[label.first]);
            break;
        }
    }
    list.atlas.side = atlas.side;
    list.atlas.pixels = atlas.side > 0 ? atlas.pixels.data() : nullptr;
    list.atlas.version = atlas.version;
}

bool otk_text_image_make(OtkDrawList &list, uint32_t first, uint32_t count, const char *text,
                         double along, double across, bool rotated, float ox, float oy,
                         OtkLabelPicture *out) {
    if (count < 3 || first > list.vertices.size() || count > list.vertices.size() - first)
        return false;
    const float base_x = std::floor(ox), base_y = std::floor(oy);
    if (!std::isfinite(base_x) || !std::isfinite(base_y) || std::fabs(base_x) > 1e6f ||
        std::fabs(base_y) > 1e6f)
        return false;
    try {
        if (pictures.capacity() < MAX_PICTURES) pictures.reserve(MAX_PICTURES);
        Picture *slot = nullptr;
        if (pictures.size() < MAX_PICTURES) {
            pictures.emplace_back();
            slot = &pictures.back();
        } else {
            for (Picture &p : pictures)
                if (p.used != builds && (!slot || p.used < slot->used)) slot = &p;
            if (!slot) return false;  // every one is in this very list
        }
        slot->id = 0;
        slot->in_atlas = false;
        Key &k = slot->key;
        k.text.assign(text, text + strlen(text) + 1);
        k.along = along;
        k.across = across;
        k.rotated = rotated;
        k.frac_x = ox - base_x;
        k.frac_y = oy - base_y;
        if (!otk_label_rasterize(list.vertices.data() + first, count, base_x, base_y, *slot))
            return false;
        slot->id = ++last_id;
        slot->used = builds;
        give_room(*slot, list);
        *out = describe(*slot, int(base_x), int(base_y));
        return out->in_atlas;
    } catch (...) {
        return false;
    }
}

bool otk_text_image_known(OtkDrawList &list, const char *text, double along, double across,
                          bool rotated, float ox, float oy, OtkLabelPicture *out) {
    const float base_x = std::floor(ox), base_y = std::floor(oy);
    const float frac_x = ox - base_x, frac_y = oy - base_y;
    for (Picture &p : pictures) {
        if (p.id == 0 || !p.key.matches(text, along, across, rotated, frac_x, frac_y)) continue;
        p.used = builds;
        if (!p.in_atlas) {
            try {
                give_room(p, list);
            } catch (...) {
                // Memory short: the label is painted from its triangles.
            }
        }
        *out = describe(p, int(base_x), int(base_y));
        return true;
    }
    return false;
}

void otk_text_image_quad(const OtkLabelPicture &p, OtkColor c, OtkVertex *quad) {
    const float x0 = float(p.x), y0 = float(p.y), x1 = float(p.x + p.width),
                y1 = float(p.y + p.height);
    const float x[4] = {x0, x1, x1, x0}, y[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 6; ++i)
        quad[i] = OtkVertex{x[QUAD_CORNERS[i]], y[QUAD_CORNERS[i]], 0.f, 0.f, c.r, c.g, c.b};
}

void otk_text_images_release(void) {
    pictures = OtkVector<Picture>();
    const uint64_t version = atlas.version;
    atlas = OtkLabelAtlas();
    atlas.version = version;  // a platform's copy never matches a later atlas
}
