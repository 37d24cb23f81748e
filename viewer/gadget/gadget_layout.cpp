// gadget_layout.cpp - the places of an axis's tick labels and grid lines
// (see gadget_layout.h), as pure functions of its ticks.
//
// Numbers are single precision unless a line says double; a "(double)" line
// is computed in double and rounded once to single at its end.
#include "gadget_layout.h"

#include "gadget_area.h"

#include <cmath>

// Every place below is in percent of the plot panel and follows the data
// area of gadget_area.h; the numbers are those the plot has always used.

// The x labels' row, a little under the data area's bottom edge.
constexpr float X_LABEL_Y = 85.8f;
// An x label fitted to the width fraction k is centred on its tick: moved
// left by half of its width (X_LABEL_HALF_WIDTH k), then X_LABEL_NUDGE
// right.
constexpr double X_LABEL_HALF_WIDTH = 50.0;
constexpr double X_LABEL_NUDGE = 1.0;
// Ticks nearer than this fraction of the range to hi get no x label: it
// would stand past the area's right edge.
constexpr double X_LABEL_CUT = 0.05;

// A y label fitted to k ends at Y_LABEL_RIGHT, just left of the area's left
// edge (GADGET_AREA_LEFT), and is Y_LABEL_WIDTH k wide.
constexpr double Y_LABEL_RIGHT = 19.0;
constexpr double Y_LABEL_WIDTH = 78.0;
// The y labels are spread from the area's top over a shorter height than
// the data's and raised by Y_LABEL_RAISE, so that the lowest stays clear of
// the x labels' row.
constexpr double Y_LABEL_HEIGHT = 76.5;
constexpr float Y_LABEL_RAISE = 1.0f;

// Ticks nearer than this fraction of the range to an end get no grid line:
// it would lie on the frame box.
constexpr double GRID_CUT = 0.02;

// Writes the tick's text and the width fraction it is fitted to.
static void label_text(const GadgetAxisTicks &t, float v, bool y_axis, GadgetTickLayout *tick) {
    const size_t n = gadget_tick_text(t, v, tick->text, sizeof tick->text);
    tick->k = gadget_tick_label_k(n, y_axis);
}

void gadget_x_axis_layout(const GadgetAxisTicks &t, GadgetAxisLayout *layout) {
    float values[GADGET_MAX_TICKS];
    layout->count = gadget_tick_values(t, values, GADGET_MAX_TICKS);
    for (int i = 0; i < layout->count; i++) {
        GadgetTickLayout &tick = layout->ticks[i];
        tick = GadgetTickLayout{};
        const float v = values[i];
        const float x = gadget_area_x(static_cast<double>(v - t.lo), static_cast<double>(t.range));
        const float h = (t.hi - v) / t.range;
        // The cut-offs are double constants that the single fractions are
        // widened to meet.
        if (h > X_LABEL_CUT) {
            tick.labelled = true;
            label_text(t, v, false, &tick);
            tick.label_x = static_cast<float>(static_cast<double>(x) + X_LABEL_NUDGE -
                                              X_LABEL_HALF_WIDTH * static_cast<double>(tick.k));
            tick.label_y = X_LABEL_Y;
        }
        const float from_lo = (v - t.lo) / t.range;
        if (from_lo > GRID_CUT && h > GRID_CUT) {
            tick.gridded = true;
            tick.grid_x1 = x;
            tick.grid_y1 = GADGET_AREA_TOP + GADGET_GRID_INSET;
            tick.grid_x2 = x;
            tick.grid_y2 = GADGET_AREA_BOTTOM - GADGET_GRID_INSET;
        }
    }
}

void gadget_y_axis_layout(const GadgetAxisTicks &t, GadgetAxisLayout *layout) {
    float values[GADGET_MAX_TICKS];
    layout->count = gadget_tick_values(t, values, GADGET_MAX_TICKS);
    const double range = t.range;
    for (int i = 0; i < layout->count; i++) {
        GadgetTickLayout &tick = layout->ticks[i];
        tick = GadgetTickLayout{};
        const float v = values[i];
        const double d = static_cast<double>(t.hi - v);
        tick.labelled = true;
        label_text(t, v, true, &tick);
        tick.label_x =
            static_cast<float>(Y_LABEL_RIGHT - Y_LABEL_WIDTH * static_cast<double>(tick.k));
        // The place is rounded to single before it is raised, in single.
        tick.label_y = static_cast<float>(d * Y_LABEL_HEIGHT / range + double(GADGET_AREA_TOP)) -
                       Y_LABEL_RAISE;
        // The differences single, the fractions double.
        if (static_cast<double>(std::fabs(v - t.lo)) / range > GRID_CUT &&
            static_cast<double>(std::fabs(v - t.hi)) / range > GRID_CUT) {
            const float g = gadget_area_y(d, range);
            tick.gridded = true;
            tick.grid_x1 = GADGET_AREA_LEFT + GADGET_GRID_INSET;
            tick.grid_y1 = g;
            tick.grid_x2 = GADGET_AREA_RIGHT - GADGET_GRID_INSET;
            tick.grid_y2 = g;
        }
    }
}
