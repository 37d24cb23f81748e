// glyph_cache.cpp - the glyphs of the kit's one font, each loaded once: its
// advance when first met, its triangles when first drawn.
#include "glyph_cache.h"
#include "platform_seam.h"

#include <new>
#include <unordered_map>

// The cache's table and its nodes live in the kit's memory; the glyphs'
// triangles in the C++ allocator's.
using GlyphCache =
    std::unordered_map<uint32_t, OtkGlyph, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       OtkAllocator<std::pair<const uint32_t, OtkGlyph>>>;
static GlyphCache *glyphs = nullptr;
// Text is measured every time a label is made, so the glyphs of the first
// code points are also reached without hashing. The map's elements never
// move, so the pointers stay good until the map goes.
constexpr uint32_t DIRECT_GLYPHS = 256;
static OtkGlyph *direct[DIRECT_GLYPHS];

bool otk_glyph_cache_start(void) {
    if (glyphs) return true;
    void *table = otk_alloc(nullptr, sizeof(GlyphCache));
    if (!table) return false;
    glyphs = new (table) GlyphCache();  // an empty table allocates nothing
    return true;
}

void otk_glyph_cache_release(void) {
    for (OtkGlyph *&g : direct) g = nullptr;
    if (glyphs) {
        glyphs->~GlyphCache();
        otk_alloc(glyphs, 0);
    }
    glyphs = nullptr;
}

OtkGlyph *otk_glyph(uint32_t codepoint) {
    if (!glyphs) return nullptr;
    if (codepoint < DIRECT_GLYPHS && direct[codepoint]) return direct[codepoint];
    try {
        auto it = glyphs->find(codepoint);
        if (it == glyphs->end()) {
            OtkGlyph g;
            g.advance = otk_font_advance(codepoint);
            it = glyphs->emplace(codepoint, std::move(g)).first;
        }
        if (codepoint < DIRECT_GLYPHS) direct[codepoint] = &it->second;
        return &it->second;
    } catch (...) {
        return nullptr;
    }
}

void otk_glyph_tessellate(uint32_t codepoint, OtkGlyph *glyph) {
    if (glyph->tessellated) return;
    glyph->tessellated = true;  // a glyph that cannot be read stays empty
    try {
        OtkContours contours;
        if (otk_font_outline(codepoint, contours) && !otk_tessellate(contours, glyph->triangles))
            glyph->triangles.clear();
    } catch (...) {
        glyph->triangles.clear();
    }
}

double otk_text_advance(const char *text) {
    if (!text) return 0.0;
    double sum = 0.0;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    while (*s) {
        // An ASCII byte whose glyph is known decodes to itself and finds it
        // in the direct table: the tick labels are made of nothing else. A
        // glyph the cache has no memory for is measured from the font all
        // the same, so that a label's width does not depend on memory.
        if (*s < 0x80 && direct[*s]) {
            sum += direct[*s++]->advance;
            continue;
        }
        const uint32_t codepoint = otk_utf8_next(&s);
        const OtkGlyph *g = otk_glyph(codepoint);
        sum += g ? g->advance : otk_font_advance(codepoint);
    }
    return sum;
}
