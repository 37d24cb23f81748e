// gadget_area.h - the plot's data area and the mapping of a value into it:
// the one place the frame box, the grid, the tick places and the trace take
// them from.
//
// Positions are in percent of the plot panel, x from its left edge and y
// downwards from its top edge. The low bound of an axis maps to the left
// (x) or bottom (y) edge of the area, the high bound to the right or top.
#ifndef GADGET_AREA_H
#define GADGET_AREA_H

constexpr float GADGET_AREA_LEFT = 21.0f;
constexpr float GADGET_AREA_RIGHT = 96.0f;
constexpr float GADGET_AREA_TOP = 5.0f;
constexpr float GADGET_AREA_BOTTOM = 84.0f;

// Grid lines stop half a unit inside the frame box.
constexpr float GADGET_GRID_INSET = 0.5f;

// The middle of the area, where an axis without span puts its values.
constexpr float GADGET_AREA_MIDDLE_X = (GADGET_AREA_LEFT + GADGET_AREA_RIGHT) / 2.0f;
constexpr float GADGET_AREA_MIDDLE_Y = (GADGET_AREA_TOP + GADGET_AREA_BOTTOM) / 2.0f;

// Where a value lies across: `offset` is its distance from the axis's low
// bound and `span` the axis's span (each as single-precision differences,
// or in double where they overflow a float); computed in double and rounded
// once.
inline float gadget_area_x(double offset, double span) {
    const double left = GADGET_AREA_LEFT;
    const double width = static_cast<double>(GADGET_AREA_RIGHT) - GADGET_AREA_LEFT;
    return static_cast<float>(left + offset * width / span);
}

// Where a value lies down: `offset` is its distance below the axis's high
// bound, `span` the axis's span; as gadget_area_x.
inline float gadget_area_y(double offset, double span) {
    const double top = GADGET_AREA_TOP;
    const double height = static_cast<double>(GADGET_AREA_BOTTOM) - GADGET_AREA_TOP;
    return static_cast<float>(top + offset * height / span);
}

#endif  // GADGET_AREA_H
