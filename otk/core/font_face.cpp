// font_face.cpp - the kit's one font: found with fontconfig, read with
// FreeType, its advances and outlines in em units, without any display.
#include "font_face.h"
#include "kit_test_control.h"
#include "platform_seam.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>

// ---------------------------------------------------------------------------
// 1. Loading the face
// ---------------------------------------------------------------------------

static FT_Library library = nullptr;
static FT_Face face = nullptr;
static double units_per_em = 1.0;
static double ascender_em = 0.8, line_em = 1.0;
static bool fontconfig_started = false;

// The file fontconfig matches for "sans-serif"; false when it has none.
static bool match_sans(char *path, size_t size, int *index) {
    if (!FcInit()) return false;
    fontconfig_started = true;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8 *file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        snprintf(path, size, "%s", reinterpret_cast<const char *>(file));
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

static const char *font_file_for_tests = nullptr;
void otk_test_set_font_file(const char *file) { font_file_for_tests = file; }

bool otk_font_load(const char *file) {
    if (face) return true;
    if (!file) file = font_file_for_tests;
    char path[4096];
    int index = 0;
    if (file) {
        snprintf(path, sizeof path, "%s", file);
    } else if (!match_sans(path, sizeof path, &index)) {
        otk_error(OTK_ERROR_FAILURE, "Otk found no sans-serif font (fontconfig matched none).");
        return false;
    }
    if (!library && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        otk_error(OTK_ERROR_FAILURE, "Otk could not start the FreeType library.");
        return false;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(library, path, index, &f) != 0 || !f) {
        otk_error(OTK_ERROR_FAILURE, "Otk could not read the font file %s.", path);
        return false;
    }
    // Bitmap-only faces have no outlines to tessellate.
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 || f->ascender <= f->descender) {
        FT_Done_Face(f);
        otk_error(OTK_ERROR_FAILURE, "Otk needs an outline font; %s is not one.", path);
        return false;
    }
    face = f;
    units_per_em = double(f->units_per_EM);
    ascender_em = double(f->ascender) / units_per_em;
    line_em = double(f->ascender - f->descender) / units_per_em;
    return true;
}

double otk_font_ascender(void) { return ascender_em; }
double otk_font_line(void) { return line_em; }

void otk_font_release(void) {
    if (face) FT_Done_Face(face);
    face = nullptr;
    if (library) FT_Done_FreeType(library);
    library = nullptr;
    // Nothing of fontconfig is held once the file name is known.
    if (fontconfig_started) FcFini();
    fontconfig_started = false;
}

// ---------------------------------------------------------------------------
// 2. Advances
// ---------------------------------------------------------------------------

// Outlines are read unscaled and unhinted: font units divided by the em
// give shapes that scale freely, and the same advance at every size.
static bool load_unscaled(uint32_t codepoint) {
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);  // 0: the missing-glyph box
    return FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
           0;
}

double otk_font_advance(uint32_t codepoint) {
    return load_unscaled(codepoint) ? double(face->glyph->advance.x) / units_per_em : 0.0;
}

// ---------------------------------------------------------------------------
// 3. Outlines
// ---------------------------------------------------------------------------

// Curves are cut into a fixed number of straight pieces: enough for a
// smooth bowl at title sizes, few enough to keep small labels cheap.
constexpr int CONIC_PIECES = 6;
constexpr int CUBIC_PIECES = 8;

struct Walk {
    OtkContours *out;
    double x = 0, y = 0;  // current point, font units
};

// The callbacks are called from C: nothing may be thrown through them, so
// a failed allocation becomes an error code that ends the walk.
static bool put(Walk *w, double x, double y) {
    w->x = x;
    w->y = y;
    try {
        w->out->points.push_back(x / units_per_em);
        w->out->points.push_back(y / units_per_em);
    } catch (...) {
        return false;
    }
    return true;
}

// The decomposer ends each contour with a line back to its start; that
// repeated point is dropped, the tessellator closes contours by itself.
static bool close_contour(Walk *w) {
    auto &pts = w->out->points;
    auto &ends = w->out->ends;
    const uint32_t start = ends.empty() ? 0 : ends.back();
    uint32_t n = uint32_t(pts.size() / 2);
    if (n > start + 1 && pts[2 * (n - 1)] == pts[2 * start] &&
        pts[2 * (n - 1) + 1] == pts[2 * start + 1]) {
        pts.resize(pts.size() - 2);
        --n;
    }
    if (n == start) return true;
    if (n < start + 3) {  // a point or a line encloses nothing
        pts.resize(2 * size_t(start));
        return true;
    }
    try {
        ends.push_back(n);
    } catch (...) {
        return false;
    }
    return true;
}

static int move_to(const FT_Vector *to, void *user) {
    Walk *w = static_cast<Walk *>(user);
    if (!close_contour(w)) return 1;
    return put(w, double(to->x), double(to->y)) ? 0 : 1;
}

static int line_to(const FT_Vector *to, void *user) {
    return put(static_cast<Walk *>(user), double(to->x), double(to->y)) ? 0 : 1;
}

static int conic_to(const FT_Vector *c, const FT_Vector *to, void *user) {
    Walk *w = static_cast<Walk *>(user);
    const double x0 = w->x, y0 = w->y;
    for (int i = 1; i <= CONIC_PIECES; ++i) {
        const double t = double(i) / CONIC_PIECES, u = 1.0 - t;
        if (!put(w, u * u * x0 + 2 * u * t * double(c->x) + t * t * double(to->x),
                 u * u * y0 + 2 * u * t * double(c->y) + t * t * double(to->y)))
            return 1;
    }
    return 0;
}

static int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    Walk *w = static_cast<Walk *>(user);
    const double x0 = w->x, y0 = w->y;
    for (int i = 1; i <= CUBIC_PIECES; ++i) {
        const double t = double(i) / CUBIC_PIECES, u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        if (!put(w, a * x0 + b * double(c1->x) + c * double(c2->x) + d * double(to->x),
                 a * y0 + b * double(c1->y) + c * double(c2->y) + d * double(to->y)))
            return 1;
    }
    return 0;
}

bool otk_font_outline(uint32_t codepoint, OtkContours &out) {
    out.points.clear();
    out.ends.clear();
    if (!load_unscaled(codepoint) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline *outline = &face->glyph->outline;
    out.even_odd = (outline->flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    static const FT_Outline_Funcs funcs = {
        .move_to = move_to,
        .line_to = line_to,
        .conic_to = conic_to,
        .cubic_to = cubic_to,
        .shift = 0,
        .delta = 0,
    };
    Walk walk{&out};
    if (FT_Outline_Decompose(outline, &funcs, &walk) != 0) return false;
    return close_contour(&walk);
}
