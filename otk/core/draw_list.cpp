// draw_list.cpp - turns the object tree into one draw list per repaint.
//
// Paint order: a container paints its background and border, then its
// children oldest first (its list holds the newest first), so newer objects
// paint over older ones; hidden lists are never painted. Positions become
// pixels of the current window size, so the content scales with the window.
#include "core_private.h"
#include "font_face.h"
#include "glyph_cache.h"
#include "label_pictures.h"
#include "text_metrics.h"

#include <cmath>

namespace {

// ---------------------------------------------------------------------------
// 1. Commands and primitives
// ---------------------------------------------------------------------------

struct Builder {
    OtkDrawList &list;
    float w, h;     // window size in pixels
    double sx, sy;  // pixels per window unit across and down, for sizes
    bool atlas;     // labels are painted from their pictures in the atlas

    // Window units to pixels. Multiplying by the size before dividing keeps
    // round positions exact (50 units of 480 pixels are 240, not 240.00002).
    float px(float ux) const { return ux * w / 100.f; }
    float py(float uy) const { return uy * h / 100.f; }

    // Opens or extends the last command for `count` more vertices of
    // `mode`: consecutive primitives of one mode (and line width) and
    // texture share a command. Only labels' pictures sample the atlas:
    // everything else is painted in its colour alone, which costs a
    // software renderer far less for every pixel it covers.
    void reserve(OtkDrawMode mode, float width, uint32_t count,
                 OtkTexture texture = OTK_TEXTURE_NONE) {
        OtkVector<OtkDrawCmd> &c = list.commands;
        if (!c.empty() && c.back().mode == mode && c.back().texture == texture &&
            (mode == OTK_DRAW_TRIANGLES || c.back().line_width == width)) {
            c.back().count += count;
            return;
        }
        c.push_back(OtkDrawCmd{mode, mode == OTK_DRAW_LINES ? width : 0.f, texture,
                               uint32_t(list.vertices.size()), count});
    }
    // Everything but a label's picture has the atlas's whole corner as its
    // texel, were it sampled.
    void vertex(float x, float y, OtkColor c) {
        list.vertices.push_back(OtkVertex{x, y, 0.f, 0.f, c.r, c.g, c.b});
    }
    // Takes the vertices from `first` on out of the list again; they are
    // all in the last command.
    void truncate(uint32_t first) {
        OtkDrawCmd &c = list.commands.back();
        c.count -= uint32_t(list.vertices.size()) - first;
        if (c.count == 0) list.commands.pop_back();
        list.vertices.resize(first);
    }

    // A filled rectangle in pixels.
    void rect(float x0, float y0, float x1, float y1, OtkColor c) {
        reserve(OTK_DRAW_TRIANGLES, 0.f, 6);
        vertex(x0, y0, c), vertex(x1, y0, c), vertex(x1, y1, c);
        vertex(x0, y0, c), vertex(x1, y1, c), vertex(x0, y1, c);
    }
    // A line in pixels, `width` pixels wide.
    void line(float x0, float y0, float x1, float y1, OtkColor c, float width) {
        reserve(OTK_DRAW_LINES, width, 2);
        vertex(x0, y0, c), vertex(x1, y1, c);
    }
    // A label's picture: two triangles sampling its texels, or, when it has
    // no room in the atlas, its own triangles.
    void picture(const OtkLabelPicture &p, OtkColor c) {
        if (!p.in_atlas) {
            const uint32_t n = p.triangle_vertices / 3 * 3;
            if (n == 0) return;
            reserve(OTK_DRAW_TRIANGLES, 0.f, n);
            otk_append_label_triangles(list.vertices, float(p.x), float(p.y), p.triangles, n, c);
            return;
        }
        reserve(OTK_DRAW_TRIANGLES, 0.f, 6, OTK_TEXTURE_ATLAS);
        const uint32_t first = uint32_t(list.vertices.size());
        list.vertices.resize(first + 6);
        otk_text_image_quad(p, c, &list.vertices[first]);
        list.labels.push_back(
            OtkDrawLabel{first, p.id, float(p.x), float(p.y), c, p.triangles, p.triangle_vertices});
    }
};

// Line widths below one pixel (or not numbers) are drawn one pixel wide.
float pixel_width(float thickness) { return thickness >= 1.f ? thickness : 1.f; }

// A line of odd width sits on pixel centres so that it covers whole pixels;
// an even one on pixel edges.
float centre_offset(float width) { return (long(std::lround(width)) % 2) ? 0.5f : 0.f; }

// ---------------------------------------------------------------------------
// 2. Text
// ---------------------------------------------------------------------------

// Places glyph triangles (em units, y up). Unrotated, an em spans `along`
// pixels to the right and `across` pixels down, the baseline lying one
// ascender below (ox, oy), the top-left corner. Rotated, the text reads
// upwards from (ox, oy), its bottom-left corner: along runs up, and the
// glyph tops face left, the baseline one ascender right of ox.
// A label is its picture, made from its triangles the first time; the
// triangles stay in the list only for a label without a picture.
void text(Builder &b, const char *s, OtkColor c, float ox, float oy, double along, double across,
          bool rotated) {
    // A label measured from nothing (an empty text fitted to a size) can
    // end up with an infinite or undefined scale: it has nothing to show.
    if (!s || !*s || !std::isfinite(along) || !std::isfinite(across) || !std::isfinite(ox) ||
        !std::isfinite(oy))
        return;
    OtkLabelPicture picture;
    if (b.atlas && otk_text_image_known(b.list, s, along, across, rotated, ox, oy, &picture)) {
        b.picture(picture, c);
        return;
    }
    const double asc = otk_font_ascender();
    const uint32_t first = uint32_t(b.list.vertices.size());
    double pen = 0.0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (*p) {
        const uint32_t cp = otk_utf8_next(&p);
        OtkGlyph *g = otk_glyph(cp);
        if (!g) continue;
        otk_glyph_tessellate(cp, g);
        const size_t n = g->triangles.size() / 2;
        if (n) {
            b.reserve(OTK_DRAW_TRIANGLES, 0.f, uint32_t(n));
            const float *t = g->triangles.data();
            for (size_t i = 0; i < n; ++i) {
                const double gx = pen + double(t[2 * i]), gy = double(t[2 * i + 1]);
                if (rotated)
                    b.vertex(float(ox + (asc - gy) * across), float(oy - gx * along), c);
                else
                    b.vertex(float(ox + gx * along), float(oy + (asc - gy) * across), c);
            }
        }
        pen += g->advance;
    }
    const uint32_t count = uint32_t(b.list.vertices.size()) - first;
    if (count && b.atlas &&
        otk_text_image_make(b.list, first, count, s, along, across, rotated, ox, oy, &picture)) {
        b.truncate(first);
        b.picture(picture, c);
    }
}

void label(Builder &b, const OtkObject *o) {
    const double s = double(o->scale), a = double(o->stretch);
    const double across_units = otk_text_em_across() * s * a;  // x units per em of reading
    const double down_units = otk_text_em_down() * s / a;      // y units per em of height
    if (o->rotated)
        text(b, o->text, o->color, b.px(o->left), b.py(o->bottom), across_units * b.sy,
             down_units * b.sx, true);
    else
        text(b, o->text, o->color, b.px(o->left), b.py(o->top), across_units * b.sx,
             down_units * b.sy, false);
}

// ---------------------------------------------------------------------------
// 3. Objects
// ---------------------------------------------------------------------------

void panel(Builder &b, const OtkObject *o) {
    const float x0 = b.px(o->left), y0 = b.py(o->top), x1 = b.px(o->right), y1 = b.py(o->bottom);
    b.rect(x0, y0, x1, y1, o->color);
    if (o->border > 0.f) {
        // The border lies inside the panel, at least a pixel wide.
        const float bx = std::fmax(1.f, float(o->border * b.sx)),
                    by = std::fmax(1.f, float(o->border * b.sy));
        const OtkColor c = otk_panel_border_color;
        b.rect(x0, y0, x1, y0 + by, c);
        b.rect(x0, y1 - by, x1, y1, c);
        b.rect(x0, y0 + by, x0 + bx, y1 - by, c);
        b.rect(x1 - bx, y0 + by, x1, y1 - by, c);
    }
}

// Four lines; the horizontal ones run half a width past the corners so the
// corners are filled.
void box(Builder &b, const OtkObject *o) {
    const float w = pixel_width(o->thickness), off = centre_offset(w), half = w / 2;
    const float x0 = b.px(o->left) + off, y0 = b.py(o->top) + off;
    const float x1 = b.px(o->right) + off, y1 = b.py(o->bottom) + off;
    b.line(x0 - half, y0, x1 + half, y0, o->color, w);
    b.line(x1, y0, x1, y1, o->color, w);
    b.line(x1 + half, y1, x0 - half, y1, o->color, w);
    b.line(x0, y1, x0, y0, o->color, w);
}

void segment(Builder &b, const OtkObject *o) {
    const OtkObject *p = o->parent;
    const float pl = p ? p->left : 0.f, pt = p ? p->top : 0.f;
    const float pw = p ? p->right - p->left : 100.f, ph = p ? p->bottom - p->top : 100.f;
    const float w = pixel_width(o->thickness), off = centre_offset(w);
    const float ax = pl + o->x1 * pw / 100.f, ay = pt + o->y1 * ph / 100.f;
    const float bx = pl + o->x2 * pw / 100.f, by = pt + o->y2 * ph / 100.f;
    // A point that is not a number (a sample read as "nan") has no place.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return;
    b.line(b.px(ax) + off, b.py(ay) + off, b.px(bx) + off, b.py(by) + off, o->color, w);
}

// A raised face: light edges top and left, shaded bottom and right, and the
// label centred, as large as fits.
void button(Builder &b, const OtkObject *o) {
    const float x0 = b.px(o->left), y0 = b.py(o->top), x1 = b.px(o->right), y1 = b.py(o->bottom);
    b.rect(x0, y0, x1, y1, o->color);
    b.line(x0, y0 + 0.5f, x1, y0 + 0.5f, otk_button_light, 1.f);
    b.line(x0 + 0.5f, y0, x0 + 0.5f, y1, otk_button_light, 1.f);
    b.line(x0, y1 - 0.5f, x1, y1 - 0.5f, otk_button_shade, 1.f);
    b.line(x1 - 0.5f, y0, x1 - 0.5f, y1, otk_button_shade, 1.f);

    const double w0 = otk_text_em_across() * o->advance;  // x units at scale 1
    const double h0 = OTK_TEXT_LINE_HEIGHT;               // y units at scale 1
    if (w0 <= 0.0) return;
    const double bw = double(o->right - o->left), bh = double(o->bottom - o->top);
    const double s = std::fmin(0.85 * bw / w0, 0.75 * bh / h0);
    if (!(s > 0.0)) return;
    const double tx = double(o->left) + (bw - w0 * s) / 2, ty = double(o->top) + (bh - h0 * s) / 2;
    text(b, o->text, otk_button_text, b.px(float(tx)), b.py(float(ty)),
         otk_text_em_across() * s * b.sx, otk_text_em_down() * s * b.sy, false);
}

// ---------------------------------------------------------------------------
// 4. The tree walk
// ---------------------------------------------------------------------------

// The children of each container are gathered on one scratch stack so that
// they can be painted oldest first without recursion along the siblings;
// it keeps its capacity from frame to frame.
struct Pending {
    const OtkObject *object;
};
OtkVector<Pending> scratch;

void contents(Builder &b, const OtkObject *container) {
    const size_t base = scratch.size();
    for (const OtkObject *c = container->children; c; c = c->next) scratch.push_back(Pending{c});
    for (size_t i = scratch.size(); i > base; --i) {
        const OtkObject *c = scratch[i - 1].object;
        switch (c->object_class) {
            case OTK_CLASS_CONTAINER:
                panel(b, c);
                contents(b, c);
                break;
            case OTK_CLASS_TEXT:
                label(b, c);
                break;
            case OTK_CLASS_BUTTON:
                button(b, c);
                break;
            case OTK_CLASS_LINE:
                segment(b, c);
                break;
            case OTK_CLASS_BOX:
                box(b, c);
                break;
            default:
                break;
        }
    }
    scratch.resize(base);
}

}  // namespace

bool otk_build_draw_list(OtkDrawList &list) {
    int w = 0, h = 0;
    otk_window_size(&w, &h);
    list.reset(w, h, OtkOuterWindow ? OtkOuterWindow->color : otk_window_background);
    if (!OtkOuterWindow || w <= 0 || h <= 0) return true;
    const bool atlas = otk_text_images_new_build(list);
    Builder b{list,
              float(w),
              float(h),
              double(w) / 100.0,
              double(h) / 100.0,
              atlas};
    try {
        // The outer window's background is the list's clear colour.
        contents(b, OtkOuterWindow);
    } catch (...) {
        // Only the containers throw, and only for want of memory.
        scratch.clear();
        list.reset(w, h, OtkOuterWindow->color);
        return false;
    }
    if (atlas) otk_text_images_end_build(list);
    return true;
}
