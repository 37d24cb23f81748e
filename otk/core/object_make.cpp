// object_make.cpp - making panels, buttons, lines and boxes, and linking a
// new object into its parent.
#include "core_private.h"
#include "glyph_cache.h"

// ---------------------------------------------------------------------------
// 1. Checks and linking
// ---------------------------------------------------------------------------

bool otk_check_container(const OtkObject *parent, const char *operation) {
    // The null test guards the class read. Makers run this check before they allocate, so a
    // refused parent leaves nothing to free.
    if (parent && parent->object_class == OTK_CLASS_CONTAINER) return true;
    otk_error(OTK_ERROR_MISUSE, "%s parent is not a container panel.", operation);
    return false;
}

bool otk_check_below_outer(const OtkObject *obj, const char *operation, const char *verb) {
    // Null is tested first because OtkOuterWindow is itself null until start-up sets it: a null
    // object would then compare equal and be reported as the outer window.
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "%s called with no object.", operation);
        return false;
    }
    if (obj == OtkOuterWindow) {
        otk_error(OTK_ERROR_MISUSE, "%s cannot %s the outer window.", operation, verb);
        return false;
    }
    return true;
}

// Puts the object at the head of the list, so children run newest first: adding A then B gives B,
// A. button_at relies on this order to hit the newer sibling. The old `next` is overwritten, so
// the object must not be in another list.
void otk_link_first_child(OtkObject *parent, OtkObject *obj) {
    obj->parent = parent;
    obj->is_hidden = false;
    obj->next = parent->children;
    parent->children = obj;
    // Layout comes last because it reads the parent link and the position, which callers must have
    // filled in already. Without a parent, layout_one would measure against a 0 to 100 square.
    otk_layout(obj);
}

// ---------------------------------------------------------------------------
// 2. Making objects
// ---------------------------------------------------------------------------

OtkObject *otk_object_with_text(int object_class, int kind, const char *text,
                                const char *operation) {
    // The object comes back unlinked: the caller still has to place it and link it.
    OtkObject *obj = otk_object_new(object_class, kind, operation);
    if (!obj) return nullptr;
    obj->text = otk_text_copy(text, operation);
    if (!obj->text) {
        // No parent's list holds the object yet, so it can be freed without unlinking.
        otk_object_free(obj);
        return nullptr;
    }
    obj->advance = otk_text_advance(obj->text);
    return obj;
}

// Panels and buttons are placed by their top-left corner and their size.
static void place_box(OtkObject *obj, float left, float top, float width, float height) {
    // All four are percentages of the parent's extent. In a parent running from 20 to 60, left 25
    // and width 50 give an extent from 30 to 50.
    obj->x = left;
    obj->y = top;
    obj->width = width;
    obj->height = height;
}

OtkObject *OtkMakePanel(OtkObject *parent, int /*style*/, OtkColor color, float left, float top,
                        float width, float height) {
    if (!otk_check_container(parent, "OtkMakePanel")) return nullptr;
    OtkObject *p = otk_object_new(OTK_CLASS_CONTAINER, OTK_KIND_PANEL, "OtkMakePanel");
    if (!p) return nullptr;
    p->color = color;
    place_box(p, left, top, width, height);
    otk_link_first_child(parent, p);
    return p;
}

void Otk_Set_Object_Border_Thickness(OtkObject *obj, float thickness) {
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "Otk_Set_Object_Border_Thickness called with no object.");
        return;
    }
    // layout_one does not read the border, so the extent stays valid without a new layout.
    obj->border = thickness;
}

OtkObject *OtkMakeButton(OtkObject *parent, const char *label, void (*callback)(void *), void *arg,
                         float left, float top, float width, float height) {
    if (!otk_check_container(parent, "OtkMakeButton")) return nullptr;
    OtkObject *b = otk_object_with_text(OTK_CLASS_BUTTON, OTK_KIND_BUTTON, label ? label : "",
                                        "OtkMakeButton");
    if (!b) return nullptr;
    // The callback may be null, as otk_event_click tests it before calling. The argument is kept
    // as a bare pointer, so what it points to must stay valid while the button can be clicked.
    b->callback = callback;
    b->callback_arg = arg;
    b->color = otk_button_face;
    place_box(b, left, top, width, height);
    otk_link_first_child(parent, b);
    return b;
}

static OtkObject *make_segment(int object_class, const char *operation, OtkObject *parent,
                               OtkColor color, float thickness, float x1, float y1, float x2,
                               float y2) {
    if (!otk_check_container(parent, operation)) return nullptr;
    // The class value is passed as the kind too.
    OtkObject *s = otk_object_new(object_class, object_class, operation);
    if (!s) return nullptr;
    s->color = color;
    s->thickness = thickness;
    // The ends may come in either order, since layout_one sorts them for the extent: in a parent
    // from 0 to 100, x1 = 80 and x2 = 20 give left 20 and right 80.
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
    // For lines and boxes layout_one reads x1 to y2 only, so changing x or y alone would not move
    // the extent.
    s->x = x1;
    s->y = y1;
    otk_link_first_child(parent, s);
    return s;
}

OtkObject *Otk_Add_BoundingBox(OtkObject *parent, OtkColor color, float thickness, float x1,
                               float y1, float x2, float y2) {
    return make_segment(OTK_CLASS_BOX, "Otk_Add_BoundingBox", parent, color, thickness, x1, y1, x2,
                        y2);
}

OtkObject *Otk_Add_Line(OtkObject *parent, OtkColor color, float thickness, float x1, float y1,
                        float x2, float y2) {
    return make_segment(OTK_CLASS_LINE, "Otk_Add_Line", parent, color, thickness, x1, y1, x2, y2);
}
