// otk_gadget.h - what a gadget built from the kit's objects reads and sets
// on them: kind tags, the one slot of gadget data, sizes, a line's ends and
// the lists of children, so that a gadget depends on these operations and
// not on the layout of the object record.
//
// Every operation takes an object of the kit (never nullptr, except where a
// line says otherwise) and writes no message.
#ifndef OTK_GADGET_H
#define OTK_GADGET_H

#include "otk.h"

// The object's kind tag: the kit's OTK_KIND_* when made, or the kind a
// gadget gave it. Retagging never changes what the object behaves as.
int Otk_Get_Kind(const OtkObject *obj);
void Otk_Set_Kind(OtkObject *obj, int kind);

// true when obj may take children (a container panel); false for nullptr.
bool Otk_Is_Container(const OtkObject *obj);

// The object's extent in window units: right - left across, bottom - top
// down, each one single-precision difference.
void Otk_Get_Object_Size(const OtkObject *obj, float *width, float *height);

// The object's gadget data and the function that releases it. The object
// owns what it holds: removing the object calls release(data), and setting
// new data releases data already held, before the new pair takes the slot.
// Either may be nullptr; no release function means nothing is called.
using OtkGadgetRelease = void (*)(void *data);
void Otk_Set_Gadget_Data(OtkObject *obj, void *data, OtkGadgetRelease release);
// The data, and through `release` (unless nullptr) its release function.
void *Otk_Get_Gadget_Data(const OtkObject *obj, OtkGadgetRelease *release);

// Removes (as Otk_RemoveObject does) every child of `parent` whose kind tag
// is not `kind`; the others stay in their order. Hidden children stay.
void Otk_Remove_Children_Not_Of_Kind(OtkObject *parent, int kind);

// The first of the parent's hidden children, or nullptr when it has none.
OtkObject *Otk_First_Hidden_Child(const OtkObject *parent);

// A line's or box's two end or corner points, in percent of its parent,
// exactly as it was given them.
void Otk_Get_Line_Ends(const OtkObject *line, float *x1, float *y1, float *x2, float *y2);

#endif  // OTK_GADGET_H
