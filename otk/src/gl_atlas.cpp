// gl_atlas.cpp - the label pictures of the frames in one alpha texture, so
// that a frame binds one texture and paints all its labels with one draw.
//
// A picture is uploaded once, into free space, and kept while the lists
// keep naming it; one that a paint did not use is forgotten after it. Its
// space comes back only when a new picture finds no room: the texture is
// then packed anew with the pictures of the list being painted, at the
// smallest side (FIRST_SIDE or a power of two above, up to the driver's
// limit) that holds them all. The viewer's dozen labels fill a small part
// of the first side, so that happens only when the window is resized.
//
// The top-left corner of every texture holds a small block of full
// coverage that no picture ever takes: geometry without a picture samples
// it, so that the whole frame is painted with one GL state (texturing and
// blending on) and the driver builds its drawing code once.
#include "x11_platform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int FIRST_SIDE = 512;
// Every picture sits in a block one texel wider on each side, the border
// left empty: a sample that falls just outside a picture (a list stretched
// over a window of another size) reads nothing, never a neighbour's texels.
constexpr int BORDER = 1;
// The opaque block is 2 x 2 texels at (0, 0); its centre is a corner
// shared by its four texels, so a nearest sample there reads one of them
// whichever way the driver rounds.
constexpr int OPAQUE_SIDE = 2;

struct Entry {
    uint32_t id;
    int x, y;  // top-left texel of the picture (inside its border)
    int width, height;
    unsigned long used;  // the paint that named it last
};

// Blocks are laid left to right on shelves, each shelf as tall as the
// first block that opened it, the shelves top to bottom.
struct Shelf {
    int y, height;
    int end;  // first free column
};

struct Packer {
    int side = 0;
    std::vector<Shelf> shelves;
    int top = 0;  // first row below every shelf

    // Every texture of a side keeps the opaque block first, so packing
    // anew (and trying a side) always leaves it where it is.
    void reset(int s) {
        side = s;
        shelves.clear();
        top = 0;
        int x, y;
        if (s >= OPAQUE_SIDE) place(OPAQUE_SIDE, OPAQUE_SIDE, &x, &y);
    }
    // A block of w x h texels goes on the lowest shelf that holds it, so
    // that the tall shelves stay for the tall blocks; a new shelf opens
    // when none does.
    bool place(int w, int h, int *x, int *y) {
        if (w > side || h > side) return false;
        Shelf *best = nullptr;
        for (Shelf &s : shelves)
            if (s.height >= h && side - s.end >= w && (!best || s.height < best->height)) best = &s;
        if (!best) {
            if (side - top < h) return false;
            shelves.push_back(Shelf{top, h, 0});
            top += h;
            best = &shelves.back();
        }
        *x = best->end;
        *y = best->y;
        best->end += w;
        return true;
    }
};

GLuint texture = 0;
Packer packer;  // side 0: the texture has no storage
std::vector<Entry> entries;
// Pictures that found no room even in a texture packed anew: they are
// painted from their triangles without packing again at every paint.
std::vector<uint32_t> homeless;
std::vector<uint8_t> block;  // one bordered picture on its way up
unsigned long paints = 0;

void drain_errors(void) {
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool usable(const OtkTextImage &image) {
    return image.coverage && image.width > 0 && image.height > 0 &&
           image.width <= otk_x11.max_texture_side - 2 * BORDER &&
           image.height <= otk_x11.max_texture_side - 2 * BORDER;
}

Entry *find(uint32_t id) {
    for (Entry &e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Copies the picture into a block with its empty border and uploads the
// block at (x, y); false when the driver refuses it (errors of earlier
// calls are cleared first so that only the upload's own is seen).
bool upload(const OtkTextImage &image, int x, int y) {
    const size_t w = size_t(image.width) + 2 * BORDER, h = size_t(image.height) + 2 * BORDER;
    block.assign(w * h, 0);
    for (size_t row = 0; row < size_t(image.height); ++row)
        memcpy(&block[(row + BORDER) * w + BORDER], image.coverage + row * size_t(image.width),
               size_t(image.width));
    drain_errors();
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, GLsizei(w), GLsizei(h), GL_ALPHA, GL_UNSIGNED_BYTE,
                    block.data());
    return glGetError() == GL_NO_ERROR;
}

// Puts a picture that is not in the texture into free space; false when
// there is none (or the driver refused it, or memory ran short).
bool add(const OtkTextImage &image) {
    int x = 0, y = 0;
    if (!packer.place(image.width + 2 * BORDER, image.height + 2 * BORDER, &x, &y)) return false;
    entries.push_back(Entry{image.id, x + BORDER, y + BORDER, image.width, image.height, paints});
    if (!upload(image, x, y)) {
        entries.pop_back();
        return false;
    }
    return true;
}

// Whether every picture of `order` fits a texture of side `s`.
bool all_fit(const std::vector<const OtkTextImage *> &order, int s) {
    Packer trial;
    trial.reset(s);
    int x, y;
    for (const OtkTextImage *im : order)
        if (!trial.place(im->width + 2 * BORDER, im->height + 2 * BORDER, &x, &y)) return false;
    return true;
}

// Packs the texture anew with the pictures of `list`, tallest first.
// false when the driver refused the texture's storage: then no picture is
// in it, and the next paint tries again.
bool repack(const OtkDrawList &list) {
    std::vector<const OtkTextImage *> order;
    for (const OtkTextImage &im : list.images) {
        if (!usable(im)) continue;
        bool seen = false;
        for (const OtkTextImage *o : order) seen = seen || o->id == im.id;
        if (!seen) order.push_back(&im);
    }
    std::stable_sort(order.begin(), order.end(), [](const OtkTextImage *a, const OtkTextImage *b) {
        return a->height > b->height;
    });
    int s = FIRST_SIDE;
    while (s < otk_x11.max_texture_side && !all_fit(order, s)) s *= 2;
    s = std::min(s, otk_x11.max_texture_side);

    entries.clear();
    homeless.clear();
    if (s != packer.side) {
        packer.reset(0);
        drain_errors();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, s, s, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR) return false;
        const uint8_t opaque[OPAQUE_SIDE * OPAQUE_SIDE] = {255, 255, 255, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, OPAQUE_SIDE, OPAQUE_SIDE, GL_ALPHA,
                        GL_UNSIGNED_BYTE, opaque);
        if (glGetError() != GL_NO_ERROR) return false;
    }
    packer.reset(s);
    for (const OtkTextImage *im : order)
        if (!add(*im)) homeless.push_back(im->id);
    return true;
}

}  // namespace

bool otk_gl_atlas_update(const OtkDrawList &list, std::vector<OtkAtlasPlace> &places) {
    ++paints;
    try {
        places.assign(list.images.size(), OtkAtlasPlace{});
        if (!texture) {
            glGenTextures(1, &texture);
            if (!texture) return false;
            glBindTexture(GL_TEXTURE_2D, texture);
            // Texels land exactly on pixels: no filtering to do, no mipmaps.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
        glBindTexture(GL_TEXTURE_2D, texture);

        bool no_room = false;
        for (const OtkTextImage &im : list.images) {
            if (!usable(im)) continue;
            if (Entry *e = find(im.id)) {
                e->used = paints;
                continue;
            }
            if (std::find(homeless.begin(), homeless.end(), im.id) != homeless.end()) continue;
            if (!add(im)) no_room = true;
        }
        // A texture without storage (the first paint, or one after a
        // refusal) is made even for a list without pictures: the frame's
        // other geometry samples its opaque block.
        if ((no_room || packer.side == 0) && !repack(list)) {
            entries.clear();
            return false;
        }

        const float scale = 1.f / float(packer.side);
        for (size_t i = 0; i < list.images.size(); ++i) {
            const OtkTextImage &im = list.images[i];
            const Entry *e = usable(im) ? find(im.id) : nullptr;
            if (!e) continue;
            places[i] =
                OtkAtlasPlace{true, float(e->x) * scale, float(e->y) * scale,
                              float(e->x + e->width) * scale, float(e->y + e->height) * scale};
        }
    } catch (...) {
        // Memory ran short: the labels are painted from their triangles.
        entries.clear();
        packer.reset(packer.side);
        return false;
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry &e) { return e.used != paints; }),
                  entries.end());
    return true;
}

void otk_gl_atlas_opaque(float *u, float *v) {
    const float c = packer.side > 0 ? float(OPAQUE_SIDE / 2) / float(packer.side) : 0.f;
    *u = c;
    *v = c;
}

void otk_gl_release_textures(void) {
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
    packer = Packer();
    entries = std::vector<Entry>();
    homeless = std::vector<uint32_t>();
    block = std::vector<uint8_t>();
}
