// gadget_ticks.h - the plot gadget's internal pure functions: tick values,
// tick formats and the fitting of labels. None of them touches a kit
// object, so the tick rules are tested without a window.
#ifndef GADGET_TICKS_H
#define GADGET_TICKS_H

#include <cstddef>

// ---------------------------------------------------------------------------
// 1. Ticks of one axis
// ---------------------------------------------------------------------------

// The most tick values an axis ever gets. A normal axis of four intervals has
// at most seven; the cap only bites on absurd tick counts.
enum { GADGET_MAX_TICKS = 50 };

// The smallest range an axis is laid out for.
constexpr double GADGET_MIN_RANGE = 1e-9;

struct GadgetAxisTicks {
    float lo, hi;       // the bounds, smaller first
    float given_range;  // hi - lo as computed, before any widening
    bool too_small;     // given_range below 1e-9: the caller writes the message
    float range;        // given_range, or 1e-9 (single) when too small
    // False when no tick can be laid out: a range or tick count that is not
    // a positive finite number, a step that no longer moves a tick value at
    // the bounds, or a first-tick quotient beyond 32 bits. Then the fields
    // below are meaningless and the axis has no labels and no grid.
    bool has_ticks;
    float step;          // 1, 2 or 5 times a power of ten
    float first;         // first tick value
    const char *format;  // printf format of the tick text
};

// Computes the ticks of an axis with bounds b1, b2 (either order) and c tick
// intervals wanted.
GadgetAxisTicks gadget_axis_ticks(float b1, float b2, int c);

// The tick text format for a step: "%g" from 1 up, one decimal from 0.1,
// ... six decimals from 0.000001, "%e" below. The step is compared widened
// to double against the double constants.
const char *gadget_tick_format(float step);

// Writes the text of tick value v of an axis with ticks into text (size
// bytes, terminated) and returns its length: exactly what snprintf with
// t.format writes for v widened to double. A text that does not fit gives
// an empty one; 32 bytes hold every tick text.
size_t gadget_tick_text(const GadgetAxisTicks &t, float v, char *text, size_t size);

// The same for printf's "%g" of v widened to double, whatever the step.
size_t gadget_g_text(float v, char *text, size_t size);

// Writes the tick values first, first + step, ... (each the single-precision
// sum of the previous one and the step) that do not exceed hi, at most
// `max` of them, and returns how many. The walk also stops should a value
// repeat, so it ends for any input.
int gadget_tick_values(const GadgetAxisTicks &t, float *values, int max);

// ---------------------------------------------------------------------------
// 2. Label fitting
// ---------------------------------------------------------------------------

// K, the label's width as a fraction of the panel width: a fixed value
// (0.11 on x, 0.12 on y) for texts longer than 5 characters, else
// length x 0.13 x 0.25 in double. Either way K is rounded once to single
// precision, and the fit and the label's move use that single value.
float gadget_tick_label_k(size_t length, bool y_axis);

// A tick label measured W x H at scale 1 and stretch 1 in a panel of
// pw x ph window units, fitted to width fraction K. `aspect` is what goes to
// Otk_Modify_Text_Aspect (its root is `stretch`), `scale` to
// Otk_Modify_Text_Scale. `ok` is false when the measurements give no
// positive finite stretch and scale; the label then stays as created.
struct GadgetLabelFit {
    float aspect;
    float stretch;
    float scale;
    bool ok;
};
GadgetLabelFit gadget_fit_tick_label(float W, float H, float pw, float ph, float K);

#endif  // GADGET_TICKS_H
