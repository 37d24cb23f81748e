// gl_render.cpp - paints a finished draw list with OpenGL 1.x client-side
// vertex arrays: one array for the frame, one draw call per batch, and the
// label pictures as textured quads from one texture (gl_atlas.cpp).
//
// While the atlas is there the whole frame is painted with one GL state,
// texturing and blending on, and one vertex layout (position, colour,
// texture coordinate): geometry without a picture samples the atlas's
// opaque block, which leaves its colour exactly as it is and blends
// nothing in. A software driver then builds its drawing code once instead
// of once for the geometry and again for the labels. Without the atlas
// both stay off and the labels are painted from their triangles.
#include "x11_platform.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

// ---------------------------------------------------------------------------
// 1. Fixed state
// ---------------------------------------------------------------------------

static float line_width_min = 1.f, line_width_max = 1.f;

#ifndef GL_MAX_RENDERBUFFER_SIZE
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif

// The colour buffers of a window are reckoned at 4 bytes a pixel for the
// front and the back buffer each. A window whose buffers would need more
// than this is not painted: 1 GiB holds those of an 8K display (7680 x
// 4320) several times over.
static const double COLOUR_BUFFER_LIMIT = 1024.0 * 1024.0 * 1024.0;
static const double COLOUR_BYTES_PER_PIXEL = 4.0 * 2;
// Used when the driver names no limit of its own.
static const int FALLBACK_MAX_SIDE = 4096;

// The side limit is the smallest the driver names among the viewport, a
// renderbuffer and a texture (what its window buffers are made of); a
// name the driver does not know leaves 0 and raises an error, which is
// cleared.
static void learn_drawable_limit(void) {
    GLint viewport[2] = {0, 0}, renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    while (glGetError() != GL_NO_ERROR) {
    }
    int side = 0;
    for (GLint v : {viewport[0], viewport[1], renderbuffer, texture})
        if (v > 0 && (side == 0 || v < side)) side = v;
    otk_x11.max_side = side > 0 ? side : FALLBACK_MAX_SIDE;
    otk_x11.max_texture_side = texture > 0 ? texture : FALLBACK_MAX_SIDE;
    otk_x11.max_pixels = COLOUR_BUFFER_LIMIT / COLOUR_BYTES_PER_PIXEL;
}

bool otk_gl_can_paint(int width, int height) {
    return width > 0 && height > 0 && width <= otk_x11.max_side && height <= otk_x11.max_side &&
           double(width) * double(height) <= otk_x11.max_pixels;
}

// Everything that never changes between frames is set once: 2-D drawing
// with no depth and no culling (glyph triangles come in either winding).
void otk_gl_setup(void) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GLfloat range[2] = {1.f, 1.f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    if (range[0] > 0.f && range[1] >= range[0]) {
        line_width_min = range[0];
        line_width_max = range[1];
    }

    learn_drawable_limit();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void otk_gl_clear(OtkColor color) {
    glClearColor(color.r, color.g, color.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// ---------------------------------------------------------------------------
// 2. Label pictures
// ---------------------------------------------------------------------------

// A label whose picture is in the atlas, waiting to be painted.
struct Quad {
    float x0, y0, x1, y1;
    OtkAtlasPlace place;
    OtkColor color;
};

struct TexCoord {
    float u, v;
};

// Texture coordinates parallel to the list's vertices, every one the opaque
// block's; filled anew only when that moves (the atlas changed its side)
// or the list grows. Keeps its capacity.
static std::vector<TexCoord> list_texcoords;
static TexCoord filled_with{-1.f, -1.f};
// The list's vertices while it is painted: the arrays point back there
// after a draw from elsewhere. Null when it has none.
static const OtkVertex *list_vertices = nullptr;
// The opaque block's coordinate in this paint.
static TexCoord opaque{0.f, 0.f};

static void point_arrays_at_list(void) {
    if (!list_vertices) return;
    glVertexPointer(2, GL_FLOAT, sizeof(OtkVertex), &list_vertices->x);
    glColorPointer(3, GL_FLOAT, sizeof(OtkVertex), &list_vertices->r);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TexCoord), list_texcoords.data());
}

// The frame's labels are painted together, in one draw with one change of
// state, as late as the order allows: a label waits while what the list
// paints after it lies elsewhere, since painting two things that share no
// pixel in either order gives the same pixels; it is painted before the
// first thing that may touch its rectangle. The buffers keep their
// capacity; the two quad arrays have room for every label of the list
// before it is painted, so filling them cannot fail.
static std::vector<OtkAtlasPlace> places;
static std::vector<Quad> waiting;
// The waiting quads as two triangles each, in the layout of the list's
// arrays (the driver keys its drawing code on the layout).
static std::vector<OtkVertex> quad_vertices;
static std::vector<TexCoord> quad_texcoords;

// Each waiting picture's texels tinted with its colour, blended by coverage
// (a texel of no coverage leaves its pixel exactly as it was).
// Labels wait only while the atlas is there, so the state is already on.
static void paint_waiting(void) {
    if (waiting.empty()) return;
    quad_vertices.clear();
    quad_texcoords.clear();
    for (const Quad &q : waiting) {
        const OtkAtlasPlace &p = q.place;
        const float r = q.color.r, g = q.color.g, b = q.color.b;
        const OtkVertex c[4] = {{q.x0, q.y0, r, g, b},
                                {q.x1, q.y0, r, g, b},
                                {q.x1, q.y1, r, g, b},
                                {q.x0, q.y1, r, g, b}};
        const TexCoord t[4] = {{p.u0, p.v0}, {p.u1, p.v0}, {p.u1, p.v1}, {p.u0, p.v1}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            quad_vertices.push_back(c[i]);
            quad_texcoords.push_back(t[i]);
        }
    }
    glVertexPointer(2, GL_FLOAT, sizeof(OtkVertex), &quad_vertices.data()->x);
    glColorPointer(3, GL_FLOAT, sizeof(OtkVertex), &quad_vertices.data()->r);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TexCoord), quad_texcoords.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quad_vertices.size()));
    point_arrays_at_list();
    waiting.clear();
}

// Whether anything inside [x0, x1] x [y0, y1], widened by `margin`
// pixels, may reach into a waiting label. A triangle covers no pixel whose
// centre lies outside its bounds, a line no pixel farther than half its
// width from its ends' bounds; a pixel more keeps the test on the safe side.
static bool reaches_waiting(float x0, float y0, float x1, float y1, float margin) {
    margin += 1.f;
    x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
    for (const Quad &q : waiting)
        // Also true when a bound is not a number.
        if (!(x1 < q.x0 || q.x1 < x0 || y1 < q.y0 || q.y1 < y0)) return true;
    return false;
}

static bool reaches_waiting(const OtkVertex *v, uint32_t first, uint32_t count, float margin) {
    if (waiting.empty() || count == 0) return false;
    float x0 = v[first].x, x1 = x0, y0 = v[first].y, y1 = y0;
    for (uint32_t i = first + 1; i < first + count; ++i) {
        x0 = std::fmin(x0, v[i].x), x1 = std::fmax(x1, v[i].x);
        y0 = std::fmin(y0, v[i].y), y1 = std::fmax(y1, v[i].y);
    }
    return reaches_waiting(x0, y0, x1, y1, margin);
}

// A label the list left without triangles whose picture cannot be painted
// is painted from the triangles its picture keeps, in pixels from the
// picture's corner (they lie inside the picture). With the atlas there
// they sample its opaque block through the current coordinate (the list's
// coordinate array may be shorter than they are).
static void paint_from_triangles(const OtkTextImage &image, bool atlas) {
    if (!image.triangles || image.triangle_vertices < 3) return;
    const float x = float(image.x), y = float(image.y);
    if (reaches_waiting(x, y, x + float(image.width), y + float(image.height), 0.f))
        paint_waiting();
    glDisableClientState(GL_COLOR_ARRAY);
    if (atlas) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoord2f(opaque.u, opaque.v);
    }
    glColor3f(image.color.r, image.color.g, image.color.b);
    glPushMatrix();
    glTranslatef(x, y, 0.f);
    glVertexPointer(2, GL_FLOAT, 0, image.triangles);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(image.triangle_vertices / 3 * 3));
    glPopMatrix();
    if (atlas) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

// ---------------------------------------------------------------------------
// 3. Painting a list
// ---------------------------------------------------------------------------

// The vertices of a batch not yet drawn, [from, at): a run grows over the
// batch and is drawn with one call when something must be painted after
// it (a waiting label its next part reaches into, a label from its own
// triangles), or the batch ends. Labels whose pictures are painted cut
// their triangles out of it.
struct Run {
    const OtkVertex *v;
    GLenum mode;
    uint32_t per;  // vertices per primitive
    float margin;
    uint32_t from, at;

    void draw(void) {
        if (at - from >= per) glDrawArrays(mode, GLint(from), GLsizei((at - from) / per * per));
        from = at;
    }
    void extend(uint32_t to) {
        if (to <= at) return;
        if (reaches_waiting(v, at, to - at, margin)) {
            draw();
            paint_waiting();
        }
        at = to;
    }
    void skip(uint32_t to) {
        draw();
        from = at = to;
    }
};

// A label at its place in the list: its picture waits to be painted, or,
// when it has none in the atlas and the list no triangles, those are made.
// false when its triangles (in the list) are to be painted as they are.
static bool take_label(const OtkTextImage &image, const OtkAtlasPlace *place, Run *run,
                       bool atlas) {
    if (place && place->found) {
        waiting.push_back(Quad{float(image.x), float(image.y), float(image.x + image.width),
                               float(image.y + image.height), *place, image.color});
        return true;
    }
    if (image.count != 0) return false;
    if (run) run->draw();
    paint_from_triangles(image, atlas);
    point_arrays_at_list();
    return true;
}

// The list is in pixels, y downwards, for the size it was built for; the
// projection maps exactly that onto the whole window, so a list built just
// before a resize still fills the window until the next one is built.
void otk_gl_paint(const OtkDrawList &list, int window_width, int window_height) {
    const int w = list.width > 0 ? list.width : window_width;
    const int h = list.height > 0 ? list.height : window_height;

    glViewport(0, 0, window_width, window_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(w), double(h), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);

    otk_gl_clear(list.clear);

    // A label without a place in the atlas is painted from its triangles.
    bool atlas = otk_gl_atlas_update(list, places) && places.size() == list.images.size();
    const size_t total = list.vertices.size();
    try {
        waiting.reserve(list.images.size());
        quad_vertices.reserve(6 * list.images.size());
        quad_texcoords.reserve(6 * list.images.size());
        if (atlas) {
            otk_gl_atlas_opaque(&opaque.u, &opaque.v);
            if (opaque.u != filled_with.u || opaque.v != filled_with.v) {
                list_texcoords.assign(list_texcoords.size(), opaque);
                filled_with = opaque;
            }
            if (list_texcoords.size() < total) list_texcoords.resize(total, opaque);
        }
    } catch (...) {
        atlas = false;
    }
    const OtkVertex *v = list.vertices.data();
    list_vertices = total > 0 ? v : nullptr;
    if (atlas) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
    }
    point_arrays_at_list();

    float current_width = -1.f;
    size_t next = 0;
    for (const OtkBatch &b : list.batches) {
        // A batch that reaches past the array would make GL read stray memory.
        if (b.count == 0 || b.first >= total || b.count > total - b.first) continue;
        Run run{v, GL_TRIANGLES, 3, 0.f, b.first, b.first};
        if (b.mode == OTK_BATCH_LINES) {
            float lw = b.line_width;
            if (!(lw >= line_width_min)) lw = line_width_min;  // also catches NaN
            if (lw > line_width_max) lw = line_width_max;
            if (lw != current_width) {
                glLineWidth(lw);
                current_width = lw;
            }
            run = Run{v, GL_LINES, 2, lw / 2, b.first, b.first};
        }
        const uint32_t end = b.first + b.count;
        // A label where the batch ends belongs to it unless its triangles
        // begin the next one.
        for (; next < list.images.size(); ++next) {
            const OtkTextImage &image = list.images[next];
            if (image.first > end || (image.first == end && image.count > 0)) break;
            if (image.first < run.at || image.count > end - image.first) continue;
            run.extend(image.first);
            if (take_label(image, atlas ? &places[next] : nullptr, &run, atlas) && image.count)
                run.skip(image.first + image.count);
        }
        run.extend(end);
        run.draw();
    }
    // Labels after the last vertex (or in a list of labels alone).
    for (; next < list.images.size(); ++next)
        if (list.images[next].count == 0)
            take_label(list.images[next], atlas ? &places[next] : nullptr, nullptr, atlas);
    paint_waiting();
    if (atlas) {
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    list_vertices = nullptr;
}

void otk_gl_flush(void) { glFlush(); }
