// object_layout.cpp - the extents that follow from the positions, and moving
// objects (which keeps them in step).
//
// Invariant: an object's extent always follows from its position and its
// parent's extent.
#include "core_private.h"

// ---------------------------------------------------------------------------
// 1. Layout
// ---------------------------------------------------------------------------

// A position p percent along a parent edge running from a to a + size.
static float along(float a, float size, float p) { return a + p * size / 100.f; }

static void layout_one(OtkObject *obj) {
    float pl = 0.f, pt = 0.f, pw = 100.f, ph = 100.f;
    if (const OtkObject *p = obj->parent) {
        pl = p->left;
        pt = p->top;
        pw = p->right - p->left;
        ph = p->bottom - p->top;
    }
    switch (obj->object_class) {
        case OTK_CLASS_LINE:
        case OTK_CLASS_BOX: {
            const float ax = along(pl, pw, obj->x1), bx = along(pl, pw, obj->x2);
            const float ay = along(pt, ph, obj->y1), by = along(pt, ph, obj->y2);
            obj->left = ax < bx ? ax : bx;
            obj->right = ax < bx ? bx : ax;
            obj->top = ay < by ? ay : by;
            obj->bottom = ay < by ? by : ay;
            break;
        }
        case OTK_CLASS_TEXT: {
            float w = 0.f, h = 0.f;
            otk_text_extent(obj, &w, &h);
            const float x = along(pl, pw, obj->x), y = along(pt, ph, obj->y);
            obj->left = x;
            if (obj->rotated) {
                // Reads upwards from its position; its thickness runs to the right.
                obj->right = x + h;
                obj->top = y - w;
                obj->bottom = y;
            } else {
                obj->right = x + w;
                obj->top = y;
                obj->bottom = y + h;
            }
            break;
        }
        default:  // containers and buttons
            obj->left = along(pl, pw, obj->x);
            obj->top = along(pt, ph, obj->y);
            obj->right = obj->left + obj->width * pw / 100.f;
            obj->bottom = obj->top + obj->height * ph / 100.f;
            break;
    }
}

static void layout_list(OtkObject *first) {
    for (OtkObject *c = first; c; c = c->next) otk_layout(c);
}

void otk_layout(OtkObject *obj) {
    layout_one(obj);
    if (obj->object_class == OTK_CLASS_CONTAINER) {
        layout_list(obj->children);
        layout_list(obj->hidden);
    }
}

// ---------------------------------------------------------------------------
// 2. Moving
// ---------------------------------------------------------------------------

// Lines and boxes move as a whole: their first point goes where asked and
// the second keeps its offset from it.
void Otk_move_object(OtkObject *obj, int absolute, float x, float y) {
    if (!otk_check_below_outer(obj, "Otk_move_object", "move")) return;
    const float dx = absolute ? x - obj->x : x, dy = absolute ? y - obj->y : y;
    if (obj->object_class == OTK_CLASS_LINE || obj->object_class == OTK_CLASS_BOX) {
        obj->x1 += dx;
        obj->y1 += dy;
        obj->x2 += dx;
        obj->y2 += dy;
        obj->x = obj->x1;
        obj->y = obj->y1;
    } else if (absolute) {
        obj->x = x;
        obj->y = y;
    } else {
        obj->x += dx;
        obj->y += dy;
    }
    otk_layout(obj);
}
