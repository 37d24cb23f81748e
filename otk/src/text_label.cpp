// text_label.cpp - text labels: making them, their size in window units,
// scale, stretch, position and the quarter turn.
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
#include "core_private.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Metrics
// ---------------------------------------------------------------------------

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

static bool is_label(const OtkObject *obj, const char *operation) {
    if (obj && obj->object_class == OTK_CLASS_TEXT) return true;
    otk_error(OTK_ERROR_MISUSE, "%s object is not a text label.", operation);
    return false;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

OtkObject *OtkMakeTextLabel(OtkObject *parent, const char *text, OtkColor color, float scale,
                            float /*thickness*/, float x, float y) {
    if (!otk_check_container(parent, "OtkMakeTextLabel")) return nullptr;
    if (!text) {
        otk_error(OTK_ERROR_MISUSE, "OtkMakeTextLabel called with no text.");
        return nullptr;
    }
    OtkObject *t = otk_object_with_text(OTK_CLASS_TEXT, OTK_KIND_TEXT, text, "OtkMakeTextLabel");
    if (!t) return nullptr;
    t->color = color;
    t->scale = scale;
    t->stretch = 1.f;
    t->x = x;
    t->y = y;
    otk_link_first_child(parent, t);
    return t;
}

void Otk_Get_Text_Size(OtkObject *label, float *width, float *height) {
    float w = 0.f, h = 0.f;
    if (is_label(label, "Otk_Get_Text_Size")) otk_text_extent(label, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void Otk_Modify_Text_Scale(OtkObject *label, float scale) {
    if (!is_label(label, "Otk_Modify_Text_Scale")) return;
    label->scale = scale;
    otk_layout(label);
}

void Otk_Modify_Text_Aspect(OtkObject *label, float aspect) {
    if (!is_label(label, "Otk_Modify_Text_Aspect")) return;
    label->stretch = sqrtf(aspect);
    otk_layout(label);
}

void Otk_Modify_Text_Position(OtkObject *label, float x, float y) {
    if (!is_label(label, "Otk_Modify_Text_Position")) return;
    label->x = x;
    label->y = y;
    otk_layout(label);
}

void Otk_Rotate_Text(OtkObject *label) {
    if (!is_label(label, "Otk_Rotate_Text")) return;
    label->rotated = true;
    otk_layout(label);
}
