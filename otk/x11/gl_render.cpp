// gl_render.cpp - paints a finished draw list with OpenGL 1.x client-side
// vertex arrays: the list's one interleaved array, one draw call per
// command, in the list's order.
//
// A list that samples its atlas (gl_atlas.cpp) is painted with one GL
// state, texturing and blending on: what is not a label samples a whole
// texel, which leaves its colour exactly as it is and blends nothing in,
// so a software driver builds its drawing code once for the frame. When
// the texture cannot be had, the kit turns the list into one without it,
// each label painted from its own triangles.
#include "gl_painter.h"
#include "x11_display.h"

#include <GL/gl.h>

#include <cstddef>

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

int otk_gl_side_limit(int viewport_width, int viewport_height, int renderbuffer, int texture) {
    int side = 0;
    for (int v : {viewport_width, viewport_height, renderbuffer, texture})
        if (v > 0 && (side == 0 || v < side)) side = v;
    return side > 0 ? side : FALLBACK_MAX_SIDE;
}

// A name the driver does not know leaves 0 and raises an error, which is
// cleared.
static void learn_drawable_limit(void) {
    GLint viewport[2] = {0, 0}, renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    while (glGetError() != GL_NO_ERROR) {
    }
    otk_x11.max_side = otk_gl_side_limit(viewport[0], viewport[1], renderbuffer, texture);
    otk_x11.max_texture_side = texture > 0 ? texture : FALLBACK_MAX_SIDE;
    otk_x11.max_pixels = COLOUR_BUFFER_LIMIT / COLOUR_BYTES_PER_PIXEL;
}

bool otk_gl_context_usable(const char *version, const char *renderer, int width, int height) {
    if (!version || !*version || !renderer || !*renderer) {
        otk_error(OTK_ERROR_FAILURE,
                  "GLX: the rendering context does not work (it names no OpenGL version or "
                  "renderer).");
        return false;
    }
    if (!otk_gl_can_paint(width, height)) {
        otk_error(OTK_ERROR_FAILURE,
                  "GLX: the rendering context cannot paint a window of %d x %d pixels (its "
                  "largest is %d x %d).",
                  width, height, otk_x11.max_side, otk_x11.max_side);
        return false;
    }
    return true;
}

bool otk_gl_check_context(int width, int height) {
    const auto text = [](GLenum name) { return reinterpret_cast<const char *>(glGetString(name)); };
    return otk_gl_context_usable(text(GL_VERSION), text(GL_RENDERER), width, height);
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
// 2. Painting a list
// ---------------------------------------------------------------------------

// The list painted instead of one whose atlas the driver cannot take. It
// keeps its capacity.
static OtkDrawList untextured;

static void use_texture(OtkTexture texture) {
    if (texture == OTK_TEXTURE_ATLAS) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

static void paint_commands(const OtkDrawList &list) {
    const size_t total = list.vertices.size();
    if (total == 0) return;
    const OtkVertex *v = list.vertices.data();
    glVertexPointer(2, GL_FLOAT, sizeof(OtkVertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(OtkVertex), &v->u);
    glColorPointer(3, GL_FLOAT, sizeof(OtkVertex), &v->r);
    OtkTexture texture = OTK_TEXTURE_NONE;
    float current_width = -1.f;
    for (const OtkDrawCmd &c : list.commands) {
        // A command that reaches past the array would make GL read stray memory.
        if (c.count == 0 || c.first >= total || c.count > total - c.first) continue;
        if (c.texture != texture) use_texture(texture = c.texture);
        GLenum mode = GL_TRIANGLES;
        GLsizei per = 3;
        if (c.mode == OTK_DRAW_LINES) {
            float lw = c.line_width;
            if (!(lw >= line_width_min)) lw = line_width_min;  // also catches NaN
            if (lw > line_width_max) lw = line_width_max;
            if (lw != current_width) {
                glLineWidth(lw);
                current_width = lw;
            }
            mode = GL_LINES;
            per = 2;
        }
        const GLsizei count = GLsizei(c.count) / per * per;
        if (count > 0) glDrawArrays(mode, GLint(c.first), count);
    }
    if (texture != OTK_TEXTURE_NONE) use_texture(OTK_TEXTURE_NONE);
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

    // A list with an atlas samples it in every command; one without samples
    // nothing.
    if (list.atlas.side == 0 || otk_gl_atlas_update(list.atlas))
        paint_commands(list);
    else if (otk_draw_list_untextured(list, untextured))
        paint_commands(untextured);
}


// ---------------------------------------------------------------------------
// 3. Warming up
// ---------------------------------------------------------------------------

// What every frame draws, drawn once unseen into the back buffer: texturing
// and blending on, and off, for triangles and lines. A software driver
// builds its drawing code (and the lasting state of its code generator)
// on first use; done here, before the painter starts and before the kit
// arranges its shutdown, that state is torn down at exit only after the
// painter has been stopped, never under a painter in mid-frame.
void otk_gl_warm_up(void) {
    static const uint8_t texels[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
    OtkDrawList list;
    list.reset(4, 4, OtkColor{0.f, 0.f, 0.f});
    try {
        for (const OtkTexture texture : {OTK_TEXTURE_ATLAS, OTK_TEXTURE_NONE}) {
            const uint32_t first = uint32_t(list.vertices.size());
            for (const float p : {0.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f, 4.f, 0.f, 0.f, 4.f, 4.f})
                list.vertices.push_back({p, p, 0.f, 0.f, 1.f, 1.f, 1.f});
            list.commands.push_back({OTK_DRAW_TRIANGLES, 0.f, texture, first, 6});
            list.commands.push_back({OTK_DRAW_LINES, 1.f, texture, first, 6});
        }
    } catch (const std::bad_alloc &) {
        return;  // the first frame sets the driver up instead
    }
    list.atlas.side = 4;
    list.atlas.pixels = texels;
    list.atlas.version = list.atlas.changed_from = 1;
    otk_gl_paint(list, 4, 4);
    glFinish();
    otk_gl_release_textures();
}
