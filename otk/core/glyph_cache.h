// glyph_cache.h - private to the kit's logic: the glyphs of the font, each
// loaded once (glyph_cache.cpp), their triangles (glyph_tess.cpp), and the
// advance of a text (utf8.cpp decodes it). Built on font_face.h; the kit's
// start-up starts and releases the cache.
#ifndef OTK_GLYPH_CACHE_H
#define OTK_GLYPH_CACHE_H

#include "font_face.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OtkGlyph {
    double advance = 0.0;  // em
    bool tessellated = false;
    std::vector<float> triangles;  // x, y pairs in em, y upwards; 3 per triangle
};

// The glyph cache's table, made at start-up once the font is loaded (false
// when memory runs out) and emptied at exit.
bool otk_glyph_cache_start(void);
void otk_glyph_cache_release(void);
// The glyph of a code point, loaded (advance) on first use. nullptr only
// when memory runs out.
OtkGlyph *otk_glyph(uint32_t codepoint);
// Fills in the glyph's triangles if it has none yet (once per glyph).
void otk_glyph_tessellate(uint32_t codepoint, OtkGlyph *glyph);

// Turns an outline's polygons into triangles; false when it cannot.
bool otk_tessellate(const OtkContours &contours, std::vector<float> &triangles);

// Decodes one UTF-8 code point from `*s` and advances it; a byte that does
// not start a valid sequence stands for itself (Latin-1).
uint32_t otk_utf8_next(const unsigned char **s);

// The sum of the advances of `text`, in em.
double otk_text_advance(const char *text);

#endif  // OTK_GLYPH_CACHE_H
