// gl_render.cpp - paints a finished draw list with OpenGL 1.x client-side
// vertex arrays: one array for the frame, one draw call per batch, and one
// textured quad per label picture.
#include "x11_platform.h"

#include <GL/gl.h>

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
// 2. Label pictures as textures
// ---------------------------------------------------------------------------

// Each picture is uploaded once, as an alpha texture, and kept while the
// lists keep naming it; one that a paint did not use is released after it.
struct Texture {
    uint32_t id;
    GLuint name;
    unsigned long used;
};
static std::vector<Texture> textures;
static unsigned long paints = 0;

static GLuint texture_for(const OtkTextImage &image) {
    for (Texture &t : textures)
        if (t.id == image.id) {
            t.used = paints;
            return t.name;
        }
    if (!image.coverage || image.width <= 0 || image.height <= 0) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return 0;
    try {
        textures.push_back(Texture{image.id, name, paints});
    } catch (...) {
        glDeleteTextures(1, &name);
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texels land exactly on pixels: no filtering to do, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An upload the driver refuses (out of memory) leaves an incomplete
    // texture that would paint nothing: forget it, and the label is painted
    // from its triangles instead. Errors of earlier calls are cleared first
    // so that only the upload's own is seen.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, image.width, image.height, 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, image.coverage);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        textures.pop_back();
        return 0;
    }
    return name;
}

static void release_unused_textures(void) {
    size_t kept = 0;
    for (const Texture &t : textures) {
        if (t.used == paints)
            textures[kept++] = t;
        else
            glDeleteTextures(1, &t.name);
    }
    textures.resize(kept);
}

void otk_gl_release_textures(void) {
    for (const Texture &t : textures) glDeleteTextures(1, &t.name);
    textures.clear();
    textures.shrink_to_fit();
}

// The picture's texels tinted with its colour, blended by coverage.
static void paint_picture(const OtkTextImage &image, GLuint name) {
    const float x0 = float(image.x), y0 = float(image.y);
    const float x1 = x0 + float(image.width), y1 = y0 + float(image.height);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, name);
    glColor3f(image.color.r, image.color.g, image.color.b);
    glBegin(GL_QUADS);
    glTexCoord2f(0.f, 0.f), glVertex2f(x0, y0);
    glTexCoord2f(1.f, 0.f), glVertex2f(x1, y0);
    glTexCoord2f(1.f, 1.f), glVertex2f(x1, y1);
    glTexCoord2f(0.f, 1.f), glVertex2f(x0, y1);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
}

// ---------------------------------------------------------------------------
// 3. Painting a list
// ---------------------------------------------------------------------------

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

    ++paints;
    const size_t total = list.vertices.size();
    if (total == 0) {
        release_unused_textures();
        return;
    }
    const OtkVertex *v = list.vertices.data();
    glVertexPointer(2, GL_FLOAT, sizeof(OtkVertex), &v->x);
    glColorPointer(3, GL_FLOAT, sizeof(OtkVertex), &v->r);

    float current_width = -1.f;
    size_t next_image = 0;
    for (const OtkBatch &b : list.batches) {
        // A batch that reaches past the array would make GL read stray memory.
        if (b.count == 0 || b.first >= total || b.count > total - b.first) continue;
        if (b.mode == OTK_BATCH_LINES) {
            float lw = b.line_width;
            if (!(lw >= line_width_min)) lw = line_width_min;  // also catches NaN
            if (lw > line_width_max) lw = line_width_max;
            if (lw != current_width) {
                glLineWidth(lw);
                current_width = lw;
            }
            glDrawArrays(GL_LINES, GLint(b.first), GLsizei(b.count - b.count % 2));
        } else {
            // Labels inside the batch are painted as their pictures; the
            // triangles between them as they are.
            uint32_t at = b.first;
            const uint32_t end = b.first + b.count;
            for (; next_image < list.images.size() && list.images[next_image].first < end;
                 ++next_image) {
                const OtkTextImage &image = list.images[next_image];
                if (image.first < at || image.count > end - image.first) continue;
                const GLuint name = texture_for(image);
                if (!name) continue;
                if (image.first > at)
                    glDrawArrays(GL_TRIANGLES, GLint(at), GLsizei((image.first - at) / 3 * 3));
                paint_picture(image, name);
                at = image.first + image.count;
            }
            if (end > at) glDrawArrays(GL_TRIANGLES, GLint(at), GLsizei((end - at) / 3 * 3));
        }
    }
    release_unused_textures();
}

void otk_gl_flush(void) { glFlush(); }
