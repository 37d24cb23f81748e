// object_layout.cpp - the extents that follow from the positions. It calls
// nothing but the text metrics: the operations that move or resize objects
// call it.
//
// Invariant: an object's extent always follows from its position and its
// parent's extent.
#include "core_private.h"
#include "text_metrics.h"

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
