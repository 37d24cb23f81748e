// gl_atlas.cpp - the draw list's label atlas as one alpha texture.
//
// The kit packs the atlas; this file only keeps the texture equal to it:
// it makes the texture anew when the atlas's side changes, uploads the
// rectangles the list names as changed when the texture holds the version
// they were changed from, and the whole atlas when it holds any other.
#include "gl_painter.h"
#include "x11_display.h"

#include <GL/gl.h>

namespace {

GLuint texture = 0;
int side = 0;  // 0: the texture has no storage
uint64_t version = 0;

void drain_errors(void) {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Uploads texels [x, x + w) x [y, y + h) of the atlas; the unpack state
// reads them from the whole atlas in place, row by row.
void upload(const OtkAtlasView &atlas, int x, int y, int w, int h) {
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, atlas.pixels);
}

bool inside(const OtkAtlasRect &r, int s) {
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.width <= s - r.x &&
           r.height <= s - r.y;
}

}  // namespace

bool otk_gl_atlas_update(const OtkAtlasView &atlas) {
    if (atlas.side <= 0 || !atlas.pixels || atlas.side > otk_x11.max_texture_side) return false;
    if (!texture) {
        glGenTextures(1, &texture);
        if (!texture) return false;
        glBindTexture(GL_TEXTURE_2D, texture);
        // Texels land exactly on pixels: no filtering to do, no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    if (atlas.side == side && atlas.version == version) return true;

    drain_errors();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.side);
    if (atlas.side != side) {
        side = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.side, atlas.side, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR) return false;
        side = atlas.side;
        upload(atlas, 0, 0, side, side);
    } else if (atlas.changed_from == version) {
        for (const OtkAtlasRect &r : atlas.changed)
            if (inside(r, side)) upload(atlas, r.x, r.y, r.width, r.height);
    } else {
        upload(atlas, 0, 0, side, side);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    if (glGetError() != GL_NO_ERROR) {
        side = 0;  // what the texture holds is unknown: it is made anew
        return false;
    }
    version = atlas.version;
    return true;
}

void otk_gl_release_textures(void) {
    if (texture) glDeleteTextures(1, &texture);
    texture = 0;
    side = 0;
    version = 0;
}
