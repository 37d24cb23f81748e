// object_tree.cpp - the object tree: allocation, making panels, buttons,
// lines and boxes, layout, moving, detaching and removing.
//
// Invariants: an object is in at most one list, its parent's `children`
// (is_hidden false) or `hidden` (is_hidden true); parent is null exactly
// when it is in neither. Extents always follow from the positions.
#include "core_private.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// 1. Allocation and the live count
// ---------------------------------------------------------------------------

static long live_objects = 0;
long otk_live_objects(void) { return live_objects; }

// Released objects are kept for reuse, linked through `next`: the viewer
// removes and remakes about a thousand objects every frame, and reusing
// them costs far less than returning them to the allocator. The pool never
// holds more than POOL_LIMIT objects, all of them from the current hook.
static OtkObject *pool = nullptr;
static long pooled = 0;
constexpr long POOL_LIMIT = 8192;

// Texts of labels and buttons are short; those that fit SHORT_TEXT bytes
// get a buffer of exactly that size, and released ones are kept for reuse
// like the objects (from the current hook too), linked through their first
// bytes.
constexpr size_t SHORT_TEXT = 32;
static char *text_pool = nullptr;
static long texts_pooled = 0;

void otk_object_pool_release(void) {
    while (pool) {
        OtkObject *o = pool;
        pool = o->next;
        otk_alloc(o, 0);
    }
    pooled = 0;
    while (text_pool) {
        char *t = text_pool;
        memcpy(&text_pool, t, sizeof text_pool);
        otk_alloc(t, 0);
    }
    texts_pooled = 0;
}

void otk_set_allocator(OtkAllocFn alloc) {
    otk_object_pool_release();
    otk_alloc_install(alloc);
}

OtkObject *otk_object_new(int object_class, int kind, const char *operation) {
    OtkObject *obj = nullptr;
    if (pool) {
        obj = pool;
        pool = obj->next;
        --pooled;
    } else {
        obj = static_cast<OtkObject *>(otk_alloc(nullptr, sizeof(OtkObject)));
    }
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "%s is out of memory.", operation);
        return nullptr;
    }
    // Zeroed in pieces of at most 64 bytes: the compiler writes each as a
    // few vector stores, where one call for the whole record becomes a
    // string instruction whose start-up costs more than the stores do
    // (about a thousand objects are made every frame).
    constexpr size_t PIECE = 64;
    for (size_t at = 0; at < sizeof *obj; at += PIECE)
        memset(reinterpret_cast<char *>(obj) + at, 0,
               sizeof *obj - at < PIECE ? sizeof *obj - at : PIECE);
    obj->object_class = object_class;
    obj->kind = kind;
    obj->scale = obj->stretch = 1.f;
    obj->thickness = 1.f;
    ++live_objects;
    return obj;
}

char *otk_text_copy(const char *text, const char *operation) {
    const size_t n = strlen(text);
    char *copy = nullptr;
    if (n < SHORT_TEXT && text_pool) {
        copy = text_pool;
        memcpy(&text_pool, copy, sizeof text_pool);
        --texts_pooled;
    } else {
        copy = static_cast<char *>(otk_alloc(nullptr, n < SHORT_TEXT ? SHORT_TEXT : n + 1));
    }
    if (!copy) {
        otk_error(OTK_ERROR_MISUSE, "%s is out of memory.", operation);
        return nullptr;
    }
    memcpy(copy, text, n + 1);
    return copy;
}

void otk_object_free(OtkObject *obj) {
    if (obj->gadget_release) obj->gadget_release(obj->gadget_data);
    if (obj->text && strlen(obj->text) < SHORT_TEXT && texts_pooled < POOL_LIMIT) {
        memcpy(obj->text, &text_pool, sizeof text_pool);
        text_pool = obj->text;
        ++texts_pooled;
    } else if (obj->text) {
        otk_alloc(obj->text, 0);
    }
    obj->text = nullptr;
    --live_objects;
    if (pooled < POOL_LIMIT) {
        obj->next = pool;
        pool = obj;
        ++pooled;
    } else {
        otk_alloc(obj, 0);
    }
}

// ---------------------------------------------------------------------------
// 2. Checks and linking
// ---------------------------------------------------------------------------

bool otk_check_container(const OtkObject *parent, const char *operation) {
    if (parent && parent->object_class == OTK_CLASS_CONTAINER) return true;
    otk_error(OTK_ERROR_MISUSE, "%s parent is not a container panel.", operation);
    return false;
}

void otk_link_first_child(OtkObject *parent, OtkObject *obj) {
    obj->parent = parent;
    obj->is_hidden = false;
    obj->next = parent->children;
    parent->children = obj;
    otk_layout(obj);
}

// ---------------------------------------------------------------------------
// 3. Layout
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
// 4. Making objects
// ---------------------------------------------------------------------------

OtkObject *OtkMakePanel(OtkObject *parent, int style, OtkColor color, float left, float top,
                        float width, float height) {
    if (!otk_check_container(parent, "OtkMakePanel")) return nullptr;
    OtkObject *p = otk_object_new(OTK_CLASS_CONTAINER, OTK_KIND_PANEL, "OtkMakePanel");
    if (!p) return nullptr;
    p->style = style;
    p->color = color;
    p->x = left;
    p->y = top;
    p->width = width;
    p->height = height;
    otk_link_first_child(parent, p);
    return p;
}

void Otk_Set_Object_Border_Thickness(OtkObject *obj, float thickness) {
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "Otk_Set_Object_Border_Thickness called with no object.");
        return;
    }
    obj->border = thickness;
}

OtkObject *OtkMakeButton(OtkObject *parent, const char *label, void (*callback)(void *), void *arg,
                         float left, float top, float width, float height) {
    if (!otk_check_container(parent, "OtkMakeButton")) return nullptr;
    OtkObject *b = otk_object_new(OTK_CLASS_BUTTON, OTK_KIND_BUTTON, "OtkMakeButton");
    if (!b) return nullptr;
    b->text = otk_text_copy(label ? label : "", "OtkMakeButton");
    if (!b->text) {
        otk_object_free(b);
        return nullptr;
    }
    b->advance = otk_text_advance(b->text);
    b->callback = callback;
    b->callback_arg = arg;
    b->color = otk_button_face;
    b->x = left;
    b->y = top;
    b->width = width;
    b->height = height;
    otk_link_first_child(parent, b);
    return b;
}

static OtkObject *make_segment(int object_class, const char *operation, OtkObject *parent,
                               OtkColor color, float thickness, float x1, float y1, float x2,
                               float y2) {
    if (!otk_check_container(parent, operation)) return nullptr;
    OtkObject *s = otk_object_new(object_class, object_class, operation);
    if (!s) return nullptr;
    s->color = color;
    s->thickness = thickness;
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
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

// ---------------------------------------------------------------------------
// 5. Moving
// ---------------------------------------------------------------------------

// Lines and boxes move as a whole: their first point goes where asked and
// the second keeps its offset from it.
void Otk_move_object(OtkObject *obj, int absolute, float x, float y) {
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "Otk_move_object called with no object.");
        return;
    }
    if (obj == OtkOuterWindow) {
        otk_error(OTK_ERROR_MISUSE, "Otk_move_object cannot move the outer window.");
        return;
    }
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

// ---------------------------------------------------------------------------
// 6. Detaching and the hidden list
// ---------------------------------------------------------------------------

// Unlinks obj from the list starting at *head; false if it is not there.
static bool unlink_from(OtkObject **head, OtkObject *obj) {
    for (OtkObject **p = head; *p; p = &(*p)->next)
        if (*p == obj) {
            *p = obj->next;
            obj->next = nullptr;
            return true;
        }
    return false;
}

void Otk_object_detach(OtkObject *obj) {
    if (!obj || !obj->parent || obj->is_hidden) {
        otk_error(OTK_ERROR_MISUSE, "Otk_object_detach object is not a visible child of a panel.");
        return;
    }
    if (unlink_from(&obj->parent->children, obj)) obj->parent = nullptr;
}

void Otk_object_attach_hidden(OtkObject *parent, OtkObject *obj) {
    if (!otk_check_container(parent, "Otk_object_attach_hidden")) return;
    if (!obj || obj->parent || obj == OtkOuterWindow) {
        otk_error(OTK_ERROR_MISUSE, "Otk_object_attach_hidden object is not detached.");
        return;
    }
    // Attaching an object below itself would make the tree a loop.
    for (const OtkObject *a = parent; a; a = a->parent)
        if (a == obj) {
            otk_error(OTK_ERROR_MISUSE,
                      "Otk_object_attach_hidden cannot attach an object below itself.");
            return;
        }
    OtkObject **tail = &parent->hidden;
    while (*tail) tail = &(*tail)->next;
    *tail = obj;
    obj->next = nullptr;
    obj->parent = parent;
    obj->is_hidden = true;
    otk_layout(obj);
}

void Otk_object_detach_hidden(OtkObject *obj) {
    if (!obj || !obj->parent || !obj->is_hidden) {
        otk_error(OTK_ERROR_MISUSE,
                  "Otk_object_detach_hidden object is not a hidden child of a panel.");
        return;
    }
    if (unlink_from(&obj->parent->hidden, obj)) {
        obj->parent = nullptr;
        obj->is_hidden = false;
    }
}

// ---------------------------------------------------------------------------
// 7. Removal
// ---------------------------------------------------------------------------

// Takes the object out of its list, then releases it and everything below
// it in post-order without recursion or a stack: the walk descends into an
// object's hidden list, then its children, cutting each list off its owner
// as it enters it, so that an object is released once it has none left; it
// then goes on to the next sibling, or climbs back to the parent. Each list
// is walked once, front to back.
void Otk_RemoveObject(OtkObject *obj) {
    if (!obj) {
        otk_error(OTK_ERROR_MISUSE, "Otk_RemoveObject called with no object.");
        return;
    }
    if (obj == OtkOuterWindow) {
        otk_error(OTK_ERROR_MISUSE, "Otk_RemoveObject cannot remove the outer window.");
        return;
    }
    if (obj->parent)
        unlink_from(obj->is_hidden ? &obj->parent->hidden : &obj->parent->children, obj);
    obj->parent = nullptr;
    obj->next = nullptr;

    OtkObject *n = obj;
    for (;;) {
        OtkObject **below = n->hidden ? &n->hidden : &n->children;
        if (OtkObject *first = *below) {
            *below = nullptr;
            n = first;
            continue;
        }
        // n has nothing below it now: its sibling or its parent comes next.
        OtkObject *const up = n->parent, *const along = n->next;
        const bool last = n == obj;
        otk_object_free(n);
        if (last) break;
        n = along ? along : up;
    }
    Otk_ReDraw_Display();
}
