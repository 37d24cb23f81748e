// object_tree.cpp - the tree's links: detaching, the hidden lists and
// removing an object with everything below it; and moving an object, laid
// out again at once.
//
// Invariants: an object is in at most one list, its parent's `children`
// (is_hidden false) or `hidden` (is_hidden true); parent is null exactly
// when it is in neither.
#include "core_private.h"

// ---------------------------------------------------------------------------
// 1. Detaching and the hidden list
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
// 2. Removal
// ---------------------------------------------------------------------------

// Takes the object out of its list, then releases it and everything below
// it in post-order without recursion or a stack: the walk descends into an
// object's hidden list, then its children, cutting each list off its owner
// as it enters it, so that an object is released once it has none left; it
// then goes on to the next sibling, or climbs back to the parent. Each list
// is walked once, front to back.
void Otk_RemoveObject(OtkObject *obj) {
    if (!otk_check_below_outer(obj, "Otk_RemoveObject", "remove")) return;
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

// ---------------------------------------------------------------------------
// 3. Moving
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
