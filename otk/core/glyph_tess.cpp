// glyph_tess.cpp - polygons of a glyph outline into triangles with the GLU
// tessellator. The tessellator is plain computation: it needs no display
// and no GL context, so this works headless too. This is the only file of
// the kit's logic that includes a GL header.
#include "glyph_cache.h"

#include <GL/glu.h>

#include <array>
#include <deque>

namespace {

struct Tess {
    std::vector<float> *triangles = nullptr;
    std::deque<std::array<GLdouble, 3>> extra;  // points the tessellator makes at crossings
    bool failed = false;
};

// The callbacks are called from C: nothing may be thrown through them.
void GLAPIENTRY on_begin(GLenum, void *) {}
void GLAPIENTRY on_end(void *) {}
// Having an edge-flag callback makes the tessellator emit separate
// triangles only, never strips or fans.
void GLAPIENTRY on_edge_flag(GLboolean, void *) {}

void GLAPIENTRY on_vertex(void *vertex, void *user) {
    Tess *t = static_cast<Tess *>(user);
    const GLdouble *v = static_cast<const GLdouble *>(vertex);
    try {
        t->triangles->push_back(float(v[0]));
        t->triangles->push_back(float(v[1]));
    } catch (...) {
        t->failed = true;
    }
}

void GLAPIENTRY on_combine(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *user) {
    Tess *t = static_cast<Tess *>(user);
    try {
        t->extra.push_back({coords[0], coords[1], coords[2]});
        *out = t->extra.back().data();
    } catch (...) {
        // Still hand back a valid point; the result is thrown away.
        t->failed = true;
        static GLdouble spare[3];
        spare[0] = coords[0];
        spare[1] = coords[1];
        spare[2] = 0;
        *out = spare;
    }
}

void GLAPIENTRY on_error(GLenum, void *user) { static_cast<Tess *>(user)->failed = true; }

}  // namespace

bool otk_tessellate(const OtkContours &contours, std::vector<float> &triangles) {
    triangles.clear();
    if (contours.ends.empty()) return true;
    const size_t n = contours.points.size() / 2;
    // The tessellator keeps pointers to the input points until it is done,
    // so they live in one array that is never resized meanwhile.
    std::vector<std::array<GLdouble, 3>> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = {contours.points[2 * i], contours.points[2 * i + 1], 0.0};

    GLUtesselator *tess = gluNewTess();
    if (!tess) return false;
    Tess state;
    state.triangles = &triangles;
    using Fn = void(GLAPIENTRY *)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(on_begin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Fn>(on_end));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(on_edge_flag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(on_vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(on_combine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(on_error));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                    contours.even_odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess, &state);
    uint32_t start = 0;
    for (uint32_t end : contours.ends) {
        gluTessBeginContour(tess);
        for (uint32_t i = start; i < end && i < n; ++i)
            gluTessVertex(tess, points[i].data(), points[i].data());
        gluTessEndContour(tess);
        start = end;
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (state.failed || triangles.size() % 6 != 0) {
        triangles.clear();
        return false;
    }
    return true;
}
