// gadget_support.cpp - the record fields a gadget reads and sets, behind the
// operations of otk_gadget.h.
#include "core_private.h"
#include "otk_gadget.h"

int Otk_Get_Kind(const OtkObject *obj) { return obj->kind; }

void Otk_Set_Kind(OtkObject *obj, int kind) { obj->kind = kind; }

// The one accessor here that accepts a null object, answering false; the others dereference it
// untested.
bool Otk_Is_Container(const OtkObject *obj) {
    return obj != nullptr && obj->object_class == OTK_CLASS_CONTAINER;
}

// Computed from the edges at each call: left 10 and right 110 give a width of 100.
void Otk_Get_Object_Size(const OtkObject *obj, float *width, float *height) {
    *width = obj->right - obj->left;
    *height = obj->bottom - obj->top;
}

void Otk_Set_Gadget_Data(OtkObject *obj, void *data, OtkGadgetRelease release) {
    // Must come before the assignments, while obj still holds the old data and its release
    // function.
    otk_gadget_data_release(obj);
    obj->gadget_data = data;
    obj->gadget_release = release;
}

void *Otk_Get_Gadget_Data(const OtkObject *obj, OtkGadgetRelease *release) {
    if (release != nullptr) *release = obj->gadget_release;
    return obj->gadget_data;
}

// Tests direct children only: with kinds 1, 2, 1 and kind 1, the middle one goes. Removing a child
// must leave its next sibling in place, since the walk resumes there.
void Otk_Remove_Children_Not_Of_Kind(OtkObject *parent, int kind) {
    OtkObject *c = parent->children;
    while (c != nullptr) {
        OtkObject *next = c->next;  // c is gone once removed
        if (c->kind != kind) Otk_RemoveObject(c);
        c = next;
    }
}

OtkObject *Otk_First_Hidden_Child(const OtkObject *parent) { return parent->hidden; }

// All four pointers are written untested, so none may be null.
void Otk_Get_Line_Ends(const OtkObject *line, float *x1, float *y1, float *x2, float *y2) {
    *x1 = line->x1;
    *y1 = line->y1;
    *x2 = line->x2;
    *y2 = line->y2;
}
