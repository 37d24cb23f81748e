// gadget_layout.h - where an axis's tick labels and grid lines go, worked
// out as data before any kit object is made. The gadget then only makes
// the objects the layout lists, in its order; the tests read the layout
// with no kit at all.
#ifndef GADGET_LAYOUT_H
#define GADGET_LAYOUT_H

#include "gadget_ticks.h"

// A tick text always fits: the longest is a "%e" or "%g" text of a float.
enum { GADGET_TICK_TEXT_SIZE = 32 };

// One tick of an axis, in percent of the plot panel. A label is made at
// (label_x, label_y) and fitted to the width fraction k; the place across
// depends on k alone, never on what the label measures, so the label is
// made where it stays.
struct GadgetTickLayout {
    bool labelled;
    char text[GADGET_TICK_TEXT_SIZE];  // empty when not labelled
    float k;
    float label_x, label_y;
    bool gridded;
    float grid_x1, grid_y1, grid_x2, grid_y2;  // the grid line's ends
};

struct GadgetAxisLayout {
    int count;  // ticks[0 .. count) in increasing value; at most GADGET_MAX_TICKS
    GadgetTickLayout ticks[GADGET_MAX_TICKS];
};

// The x axis: each tick where its value lies across the data area
// (gadget_area.h); a label in the row under the area, centred on its tick,
// for every tick but those so near hi that their label would stand past the
// area's right edge; a vertical grid line across the area's height, inset
// at both ends, for every tick but those so near an end that the line would
// lie on the frame box.
void gadget_x_axis_layout(const GadgetAxisTicks &t, GadgetAxisLayout *layout);

// The y axis: a label for every tick, right-aligned just left of the data
// area, spread over a shorter height than the area's so that the lowest
// stays clear of the x labels' row; a horizontal grid line across the
// area's width, inset at both ends, where the data of that value goes, for
// every tick but those so near an end that the line would lie on the frame
// box.
void gadget_y_axis_layout(const GadgetAxisTicks &t, GadgetAxisLayout *layout);

#endif  // GADGET_LAYOUT_H
