// gadget_ticks.cpp - tick values, tick formats and label fitting of the plot
// gadget, as pure functions (see gadget_ticks.h).
//
// Numbers are single precision unless a line says double; a "(double)" line
// is computed in double and rounded once to single at its end.
#include "gadget_ticks.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>

// A value that a tick step may be derived from: a positive finite number.
static bool positive_finite(float v) { return v > 0.0f && std::isfinite(v); }

// Brings s = range / c into the decade [0.75, 7.5), rounds it to 1, 2 or 5
// and scales that back by the same power of ten. s must be positive and
// finite; the loops then end within about 45 passes either way, since a
// float spans fewer than 90 decades.
static float tick_step(float s) {
    assert(positive_finite(s));
    int e = 0;
    if (s < 1.0f) {
        while (s < 0.75f) {
            s = s * 10;
            e = e + 1;
        }
    } else {
        while (s >= 7.5f) {
            s = static_cast<float>(static_cast<double>(s) * 0.1);
            e = e - 1;
        }
    }
    float step;
    if (s < 1.5f)
        step = 1.0f;
    else if (s < 3.5f)
        step = 2.0f;
    else
        step = 5.0f;
    for (int i = 0; i < e; i++) step = static_cast<float>(static_cast<double>(step) * 0.1);
    for (int i = 0; i < -e; i++) step = step * 10;
    return step;
}

// The tick text formats, finest last. Each step takes the first entry whose
// bound it reaches; the bounds are the double constants, so a step of 0.01 in
// single precision (0.009999999776) is below 0.01 and takes three decimals.
// `style` and `precision` give the same text through std::to_chars, which
// prints what printf prints in the C locale.
struct TickFormat {
    double min_step;
    const char *printf_format;
    std::chars_format style;
    int precision;
};
static const TickFormat tick_formats[] = {
    {1.0, "%g", std::chars_format::general, 6},
    {0.1, "%1.1f", std::chars_format::fixed, 1},
    {0.01, "%1.2f", std::chars_format::fixed, 2},
    {0.001, "%1.3f", std::chars_format::fixed, 3},
    {0.0001, "%1.4f", std::chars_format::fixed, 4},
    {0.00001, "%1.5f", std::chars_format::fixed, 5},
    {0.000001, "%1.6f", std::chars_format::fixed, 6},
    {0.0, "%e", std::chars_format::scientific, 6},  // every step below, and one not a number
};

static const TickFormat &tick_format_of(float step) {
    const double s = step;
    constexpr size_t LAST = sizeof tick_formats / sizeof tick_formats[0] - 1;
    for (size_t i = 0; i < LAST; i++)
        if (s >= tick_formats[i].min_step) return tick_formats[i];
    return tick_formats[LAST];
}

const char *gadget_tick_format(float step) { return tick_format_of(step).printf_format; }

// The programs never set a locale, so they run in the C locale, where
// printf's decimal point is '.', as std::to_chars's always is; to_chars
// also rounds an exact tie to even, as printf does in the default rounding
// mode, which the programs never change. It is several times cheaper than
// snprintf, and a plot lays out a label per tick on every frame.
static size_t number_text(float v, std::chars_format style, int precision, char *text,
                          size_t size) {
    if (size == 0) return 0;
    const std::to_chars_result r =
        std::to_chars(text, text + size - 1, static_cast<double>(v), style, precision);
    if (r.ec != std::errc()) {
        text[0] = '\0';
        return 0;
    }
    *r.ptr = '\0';
    return static_cast<size_t>(r.ptr - text);
}

// Texts already made, by value and format. The same axes come back frame
// after frame (a strip chart's y axis stays, its x axis slides by one), so
// most texts are copies of one made before. Direct-mapped; a slot holds
// format + 1, 0 while empty, and no text longer than fits (none is). Like
// the kit, the gadget is used from one thread only.
struct CachedText {
    uint32_t bits;
    uint8_t format;
    uint8_t length;
    char text[26];
};
static CachedText text_cache[256];

size_t gadget_tick_text(const GadgetAxisTicks &t, float v, char *text, size_t size) {
    const TickFormat &f = tick_format_of(t.step);
    const auto format = static_cast<uint8_t>(&f - tick_formats + 1);
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    CachedText &slot = text_cache[((bits * 2654435761u) >> 24) ^ format];
    if (slot.format == format && slot.bits == bits && slot.length < size) {
        std::memcpy(text, slot.text, slot.length + 1u);
        return slot.length;
    }
    const size_t n = number_text(v, f.style, f.precision, text, size);
    if (n > 0 && n < sizeof slot.text) {
        slot.bits = bits;
        slot.format = format;
        slot.length = static_cast<uint8_t>(n);
        std::memcpy(slot.text, text, n + 1);
    }
    return n;
}

size_t gadget_g_text(float v, char *text, size_t size) {
    return number_text(v, std::chars_format::general, 6, text, size);
}

GadgetAxisTicks gadget_axis_ticks(float b1, float b2, int c) {
    GadgetAxisTicks t{};
    if (b1 < b2) {
        t.lo = b1;
        t.hi = b2;
    } else {
        t.lo = b2;
        t.hi = b1;
    }
    t.given_range = t.hi - t.lo;
    t.range = t.given_range;
    if (static_cast<double>(t.range) < GADGET_MIN_RANGE) {
        t.too_small = true;
        t.range = static_cast<float>(GADGET_MIN_RANGE);
    }
    t.has_ticks = false;
    t.format = "%g";

    // An infinite or undefined range, or a tick count of zero or less, gives
    // no usable step.
    if (!positive_finite(t.range) || c <= 0) return t;
    const float s = t.range / static_cast<float>(c);
    if (!positive_finite(s)) return t;
    t.step = tick_step(s);
    if (!positive_finite(t.step)) return t;

    // When the step is below half the spacing of floats at either bound,
    // adding it no longer moves a tick value there, and the walk would
    // stand still: such an axis is laid out without ticks. Equal bounds at
    // 0 still get their single tick, since 0 + step moves.
    if (t.lo + t.step == t.lo || t.hi + t.step == t.hi) return t;

    // First tick: lo / step truncated toward zero. The quotient must fit in
    // 32 bits (it always does once the test above has passed, since
    // |lo| >= 2^31 step puts the step below the spacing at lo); the lower
    // limit is kept open so that k - 1 cannot overflow.
    const float q = t.lo / t.step;
    if (!(q > -2147483648.0f && q < 2147483648.0f)) return t;
    int k = static_cast<int>(q);
    t.first = static_cast<float>(k) * t.step;
    if (t.lo > t.first) {
        // A negative lo steps down, not up.
        k = t.lo >= 0.0f ? k + 1 : k - 1;
        t.first = static_cast<float>(k) * t.step;
    }
    t.format = gadget_tick_format(t.step);
    t.has_ticks = true;
    return t;
}

int gadget_tick_values(const GadgetAxisTicks &t, float *values, int max) {
    if (!t.has_ticks) return 0;
    int n = 0;
    float v = t.first;
    while (n < max && v <= t.hi) {
        values[n++] = v;
        const float next = v + t.step;
        if (next == v) break;
        v = next;
    }
    return n;
}

float gadget_tick_label_k(size_t length, bool y_axis) {
    if (length > 5) return static_cast<float>(y_axis ? 0.12 : 0.11);
    return static_cast<float>(static_cast<double>(length) * 0.13 * 0.25);
}

GadgetLabelFit gadget_fit_tick_label(float W, float H, float pw, float ph, float K) {
    GadgetLabelFit f{};
    // L = pw x K (single); M = (H x L) / ((ph x 0.085, single) x (W x 0.8))
    // (double, rounded to single; H x L single); the stretch a = root of M,
    // single; the scale L x 0.925 / (a x W) (double; a x W single). The
    // label then measures 0.925 L wide and 0.085 x 0.8 x 0.925 ph high.
    const float L = pw * K;
    const float h_l = H * L;
    const float ph085 = static_cast<float>(static_cast<double>(ph) * 0.085);
    const float M = static_cast<float>(
        static_cast<double>(h_l) / (static_cast<double>(ph085) * (static_cast<double>(W) * 0.8)));
    const float a = std::sqrt(M);
    const float a_w = a * W;
    const float scale =
        static_cast<float>(static_cast<double>(L) * 0.925 / static_cast<double>(a_w));
    // The kit's stretch is the root of the aspect: a x a gives back a
    // exactly (the root of a correctly rounded square), which M itself need
    // not.
    f.aspect = a * a;
    f.stretch = a;
    f.scale = scale;
    f.ok = positive_finite(f.aspect) && positive_finite(a) && positive_finite(scale);
    return f;
}
