// font_face.h - private to the kit's logic: the kit's one font face
// (font_face.cpp), its sizes, advances and outlines in em units. It knows
// nothing of glyphs, text or windows; the glyph cache and the text metrics
// build on it.
#ifndef OTK_FONT_FACE_H
#define OTK_FONT_FACE_H

#include <cstdint>
#include <vector>

// Loads the face from `file`, or the one fontconfig matches for
// "sans-serif" when `file` is null. On failure reports its "Error: " line
// and returns false. Loading again replaces nothing.
bool otk_font_load(const char *file);
void otk_font_release(void);
// The advance of a code point's glyph in em (0 when it cannot be read).
double otk_font_advance(uint32_t codepoint);

// Em-unit sizes of the face: ascender above the baseline, and the whole
// line (ascender minus descender).
double otk_font_ascender(void);
double otk_font_line(void);

// A glyph's outline as polygons (em units, y up); false when the outline
// cannot be read.
struct OtkContours {
    std::vector<double> points;  // x, y pairs
    std::vector<uint32_t> ends;  // index one past the last point of each contour
    bool even_odd = false;       // fill rule of the outline
};
bool otk_font_outline(uint32_t codepoint, OtkContours &out);

#endif  // OTK_FONT_FACE_H
