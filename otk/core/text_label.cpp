// text_label.cpp - the operations on text labels: making them, their size,
// scale, stretch, position and the quarter turn, each laid out again at
// once. Their size in window units is text_metrics.cpp's.
#include "core_private.h"
#include "text_metrics.h"

#include <cmath>

// Guards the label operations below: a null or non-label object is reported under the caller's
// name and the caller then changes nothing.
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
    // Linked last, so a failure above leaves the parent's list untouched.
    otk_link_first_child(parent, t);
    return t;
}

// Either pointer may be null, and a rejected object yields 0 by 0. The turn is ignored: a rotated
// label still gives its length along the text as width.
void Otk_Get_Text_Size(OtkObject *label, float *width, float *height) {
    float w = 0.f, h = 0.f;
    if (is_label(label, "Otk_Get_Text_Size")) otk_text_extent(label, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void Otk_Modify_Text_Scale(OtkObject *label, float scale) {
    if (!is_label(label, "Otk_Modify_Text_Scale")) return;
    // Replaces the old scale rather than multiplying it.
    label->scale = scale;
    otk_layout(label);
}

void Otk_Modify_Text_Aspect(OtkObject *label, float aspect) {
    if (!is_label(label, "Otk_Modify_Text_Aspect")) return;
    // Width is multiplied by stretch and height divided by it, so the root changes their ratio by
    // exactly the aspect: 4 gives stretch 2, twice the width and half the height. Aspect must be
    // above zero.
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
    // Set, not toggled: a second call turns the label no further.
    label->rotated = true;
    otk_layout(label);
}
