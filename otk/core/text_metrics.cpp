// text_metrics.cpp - the size of text in window units: a label's extent at
// its scale and stretch, from the font's line and the window's initial size.
//
// Text proportions. At scale 1 and stretch 1 a line of text is
// OTK_TEXT_LINE_HEIGHT window units high (ascender to descender), so an em
// is that height divided by the font's line in em. Across, an em takes the
// same number of pixels as it does down at the window's initial size, so
// glyphs come out undistorted there. Then
//     W = em_x * A * scale * stretch        H = line_height * scale / stretch
// with A the sum of the advances in em. Both are computed in double from the
// same fixed factors and rounded once, so W is proportional to
// scale * stretch and H to scale / stretch to the last bit that float allows.
#include "text_metrics.h"

#include "core_private.h"
#include "font_face.h"

// Every layout of a label asks for these; they change only at start-up.
static double em_down = 0.0, em_across = 0.0;  // 0: not yet worked out

void otk_text_metrics_update(void) {
    em_down = OTK_TEXT_LINE_HEIGHT / otk_font_line();
    em_across = em_down;
    if (otk_kit.initial_width > 0 && otk_kit.initial_height > 0)
        em_across = em_down * double(otk_kit.initial_height) / double(otk_kit.initial_width);
}

double otk_text_em_down(void) {
    if (em_down == 0.0) otk_text_metrics_update();
    return em_down;
}

double otk_text_em_across(void) {
    if (em_across == 0.0) otk_text_metrics_update();
    return em_across;
}

void otk_text_extent(const OtkObject *label, float *width, float *height) {
    const double base_w = otk_text_em_across() * label->advance;
    *width = float(base_w * double(label->scale) * double(label->stretch));
    *height = float(OTK_TEXT_LINE_HEIGHT * double(label->scale) / double(label->stretch));
}
