// text_image.cpp - labels as pictures: the coverage of a label's triangles,
// rasterized once at 4 x 4 samples a pixel, given room in the label atlas
// (label_atlas.cpp) and kept while labels of the same look keep being
// painted.
//
// Painting a label as its triangles costs a renderer some hundred
// triangles per label on every repaint, and smooth edges would need a
// multisampled window, which in software costs several times the whole
// frame. A picture costs one textured quad, and its 16 samples a pixel give
// smoother edges than 4x multisampling did. The viewer paints the same
// dozen labels at the same places frame after frame, so nearly every
// lookup finds its picture.
#include "core_private.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// 1. Coverage
// ---------------------------------------------------------------------------

constexpr int SAMPLES_ACROSS = 4;  // per pixel along each axis
constexpr int SAMPLES = SAMPLES_ACROSS * SAMPLES_ACROSS;
// A picture larger than this is not worth keeping: such text is big enough
// that painting its triangles costs little next to its pixels.
constexpr long MAX_IMAGE_PIXELS = 512L * 512L;

// The edge from (x0, y0) to (x1, y1) of a triangle that lies on its
// positive side. Two triangles that share an edge meet it from opposite
// directions, so (a, b) of one is the negation of the other's: the one
// whose first non-zero component is negative owns the samples exactly on
// it, and the edge counts them once.
struct Edge {
    double a, b, c;  // a x + b y + c > 0 inside
    bool owns_zero;
    Edge(double x0, double y0, double x1, double y1) {
        a = y0 - y1;
        b = x1 - x0;
        c = -(a * x0 + b * y0);
        owns_zero = a < 0.0 || (a == 0.0 && b < 0.0);
    }
    bool inside(double x, double y) const {
        const double e = a * x + b * y + c;
        return e > 0.0 || (e == 0.0 && owns_zero);
    }
};

// Adds the samples of one triangle (pixel coordinates relative to the
// picture) to `count`, one byte per pixel.
void cover_triangle(const double *x, const double *y, int width, int height, uint8_t *count) {
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(area != 0.0)) return;  // degenerate, or not a number
    // Glyph triangles come in either winding; the edges go round so that
    // the inside is on their positive side.
    const int i1 = area > 0.0 ? 1 : 2, i2 = area > 0.0 ? 2 : 1;
    const Edge e[3] = {Edge(x[0], y[0], x[i1], y[i1]), Edge(x[i1], y[i1], x[i2], y[i2]),
                       Edge(x[i2], y[i2], x[0], y[0])};
    const double min_x = std::fmin(x[0], std::fmin(x[1], x[2])),
                 max_x = std::fmax(x[0], std::fmax(x[1], x[2]));
    const double min_y = std::fmin(y[0], std::fmin(y[1], y[2])),
                 max_y = std::fmax(y[0], std::fmax(y[1], y[2]));
    // Sample s of the grid sits at (s + 0.5) / SAMPLES_ACROSS.
    const int s_x0 = std::max(0, int(std::floor(min_x * SAMPLES_ACROSS - 0.5)));
    const int s_x1 =
        std::min(width * SAMPLES_ACROSS - 1, int(std::ceil(max_x * SAMPLES_ACROSS - 0.5)));
    const int s_y0 = std::max(0, int(std::floor(min_y * SAMPLES_ACROSS - 0.5)));
    const int s_y1 =
        std::min(height * SAMPLES_ACROSS - 1, int(std::ceil(max_y * SAMPLES_ACROSS - 0.5)));
    for (int sy = s_y0; sy <= s_y1; ++sy) {
        const double py = (sy + 0.5) / SAMPLES_ACROSS;
        uint8_t *row = count + size_t(sy / SAMPLES_ACROSS) * size_t(width);
        for (int sx = s_x0; sx <= s_x1; ++sx) {
            const double px = (sx + 0.5) / SAMPLES_ACROSS;
            if (e[0].inside(px, py) && e[1].inside(px, py) && e[2].inside(px, py) &&
                row[sx / SAMPLES_ACROSS] < SAMPLES)
                ++row[sx / SAMPLES_ACROSS];
        }
    }
}

// ---------------------------------------------------------------------------
// 2. The cache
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

struct Picture {
    Key key;
    int dx = 0, dy = 0;  // top-left pixel relative to the origin's pixel
    int width = 0, height = 0;
    uint32_t id = 0;         // 0: the slot holds no picture
    unsigned long used = 0;  // the build that used it last
    bool in_atlas = false;
    int ax = 0, ay = 0;  // its top-left texel in the atlas
    OtkVector<uint8_t> coverage;
    OtkVector<float> triangles;  // x, y pairs in pixels from the picture's top-left corner
};

// A few more than the viewer's dozen labels and a button: pictures of
// labels that stopped being painted make room for new ones, least recently
// used first, but never one used in the build under way.
constexpr size_t MAX_PICTURES = 64;
OtkVector<Picture> pictures;
uint32_t last_id = 0;
unsigned long builds = 0;
OtkLabelAtlas atlas;

bool rasterize(Picture &p, const OtkVertex *v, uint32_t count, double ox0, double oy0) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        min_x = std::fmin(min_x, double(v[i].x) - ox0);
        max_x = std::fmax(max_x, double(v[i].x) - ox0);
        min_y = std::fmin(min_y, double(v[i].y) - oy0);
        max_y = std::fmax(max_y, double(v[i].y) - oy0);
    }
    if (!(max_x >= min_x && max_y >= min_y)) return false;
    const double x0 = std::floor(min_x), y0 = std::floor(min_y);
    const double w = std::ceil(max_x) - x0 + 1, h = std::ceil(max_y) - y0 + 1;
    // One too wide or too tall for the largest atlas would never be painted.
    const double side_max = OTK_ATLAS_SIDE_MAX - 2 * OTK_ATLAS_BORDER;
    if (!(w * h <= double(MAX_IMAGE_PIXELS)) || w > side_max || h > side_max) return false;
    p.dx = int(x0);
    p.dy = int(y0);
    p.width = int(w);
    p.height = int(h);
    p.coverage.assign(size_t(p.width) * size_t(p.height), 0);
    for (uint32_t i = 0; i + 3 <= count; i += 3) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = double(v[i + k].x) - ox0 - x0;
            y[k] = double(v[i + k].y) - oy0 - y0;
        }
        cover_triangle(x, y, p.width, p.height, p.coverage.data());
    }
    for (uint8_t &c : p.coverage) c = uint8_t((unsigned(c) * 255 + SAMPLES / 2) / SAMPLES);
    // The triangles, for a painter that cannot use the atlas.
    p.triangles.resize(size_t(count / 3 * 3) * 2);
    for (uint32_t i = 0; i < count / 3 * 3; ++i) {
        p.triangles[2 * i] = float(double(v[i].x) - ox0 - x0);
        p.triangles[2 * i + 1] = float(double(v[i].y) - oy0 - y0);
    }
    return true;
}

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
// 3. Room in the atlas
// ---------------------------------------------------------------------------

// Room for one more rectangle in the list's record of changes, made before
// the atlas changes so that no change goes unrecorded.
void make_room_for_a_change(OtkDrawList &list) {
    OtkVector<OtkAtlasRect> &c = list.atlas.changed;
    if (c.size() == c.capacity()) c.reserve(c.empty() ? 8 : 2 * c.size());
}

// The labels already in the list are pointed at their pictures' texels
// anew, after the atlas was packed again.
void repoint(OtkDrawList &list) {
    for (const OtkDrawLabel &label : list.labels) {
        if (size_t(label.first) + 6 > list.vertices.size()) continue;
        for (const Picture &p : pictures) {
            if (p.id != label.picture) continue;
            OtkLabelPicture at = describe(p, 0, 0);
            at.x = int(label.x);
            at.y = int(label.y);
            otk_text_image_quad(at, label.color, &list.vertices[label.first]);
            break;
        }
    }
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
    repoint(list);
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

}  // namespace

// ---------------------------------------------------------------------------
// 4. The interface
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
        if (!rasterize(*slot, list.vertices.data() + first, count, base_x, base_y)) return false;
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

// The corners go round from the top-left one, the two triangles sharing
// the diagonal from the top-left to the bottom-right corner.
void otk_text_image_quad(const OtkLabelPicture &p, OtkColor c, OtkVertex *quad) {
    const float x0 = float(p.x), y0 = float(p.y), x1 = float(p.x + p.width),
                y1 = float(p.y + p.height);
    const OtkVertex corner[4] = {{x0, y0, p.u0, p.v0, c.r, c.g, c.b},
                                 {x1, y0, p.u1, p.v0, c.r, c.g, c.b},
                                 {x1, y1, p.u1, p.v1, c.r, c.g, c.b},
                                 {x0, y1, p.u0, p.v1, c.r, c.g, c.b}};
    int i = 0;
    for (int k : {0, 1, 2, 0, 2, 3}) quad[i++] = corner[k];
}

void otk_text_images_release(void) {
    pictures = OtkVector<Picture>();
    const uint64_t version = atlas.version;
    atlas = OtkLabelAtlas();
    atlas.version = version;  // a platform's copy never matches a later atlas
}
