// gadget_trace.cpp - the plot gadget's data side: strip-chart ranges and the
// clipped, mapped trace.
//
// Numbers are single precision unless a line says double. Every message is
// one whole line, reported through OtkReport; after it the operation does
// nothing.
#include "gadget_alloc.h"
#include "gadget_area.h"
#include "gadget_lib.h"
#include "otk_gadget.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// 1. The strip-chart record
// ---------------------------------------------------------------------------

// Held in the plot's gadget_data; the plot owns it (the kit calls
// release_record when the plot is removed) and the record owns `values`.
// Invariant: values holds exactly min(points_added, window) values when the
// window is positive, points_added otherwise, and is nullptr when that is 0.
struct StripChartRecord {
    int points_added;
    int window;  // 0 or less: no limit
    float ymin, ymax;
    float *values;  // oldest first
    OtkColor label_color, grid_color, trace_color;
};

static void release_record(void *data) {
    auto *rec = static_cast<StripChartRecord *>(data);
    gadget_free(rec->values);
    gadget_free(rec);
}

// The record of a plot, or nullptr when the plot carries none of ours.
static StripChartRecord *record_of(const OtkObject *plot) {
    OtkGadgetRelease release;
    void *data = Otk_Get_Gadget_Data(plot, &release);
    if (data == nullptr || release != release_record) return nullptr;
    return static_cast<StripChartRecord *>(data);
}

static bool is_plot(const OtkObject *obj) {
    return obj != nullptr && Otk_Get_Kind(obj) == OTK_KIND_XYGRAPH;
}

// ---------------------------------------------------------------------------
// 2. Otk_StripChart_Init
// ---------------------------------------------------------------------------

void Otk_StripChart_Init(OtkObject *plot, int window, float ymin, float ymax, OtkColor label_color,
                         OtkColor grid_color, OtkColor trace_color) {
    if (!is_plot(plot)) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Error: Otk_StripChart_Init called on non-XYgraph object.");
        return;
    }
    auto *rec = static_cast<StripChartRecord *>(gadget_alloc(sizeof(StripChartRecord)));
    if (rec == nullptr) {
        OtkReport(OTK_ERROR_FAILURE, OTK_FROM_GADGET,
                  "Error: Otk_StripChart_Init could not allocate its record.");
        return;
    }
    *rec = StripChartRecord{0, window, ymin, ymax, nullptr, label_color, grid_color, trace_color};
    // A record that was there, or another part's data, is released first.
    Otk_Set_Gadget_Data(plot, rec, release_record);

    const float xmax = window > 0 ? static_cast<float>(window) : 10.0f;
    Otk_Plot_Set_Axes(plot, 4, 4, 0.0f, xmax, ymin, ymax, label_color, grid_color);
}

// ---------------------------------------------------------------------------
// 3. Otk_Plot_Data
// ---------------------------------------------------------------------------

// The axis bounds as the range holder recorded them, and the spans. An axis
// is wide when its finite bounds lie further apart than the largest float
// (-3e38 .. 3e38, say): its span overflows in single precision, so it and
// the mapping through it are taken in double. Every other axis keeps the
// single-precision span and differences, to the last bit.
struct PlotRanges {
    float xmin, ymin, xmax, ymax;
    double xspan, yspan;
    bool x_wide, y_wide;
};

static bool wide_axis(float lo, float hi) {
    return std::isinf(hi - lo) && std::isfinite(lo) && std::isfinite(hi);
}

static PlotRanges plot_ranges(const OtkObject *holder) {
    PlotRanges r;
    Otk_Get_Line_Ends(holder, &r.xmin, &r.ymin, &r.xmax, &r.ymax);
    r.x_wide = wide_axis(r.xmin, r.xmax);
    r.y_wide = wide_axis(r.ymin, r.ymax);
    r.xspan = r.x_wide ? static_cast<double>(r.xmax) - static_cast<double>(r.xmin)
                       : static_cast<double>(r.xmax - r.xmin);
    r.yspan = r.y_wide ? static_cast<double>(r.ymax) - static_cast<double>(r.ymin)
                       : static_cast<double>(r.ymax - r.ymin);
    return r;
}

// Maps a data point into the data area (gadget_area.h), xmin to its left
// edge and ymin to its bottom. The differences are single (double on a wide
// axis). A zero span puts that coordinate in the middle
// of the data area, so a constant signal draws a flat line there rather
// than undefined points.
static float map_x(const PlotRanges &r, float x) {
    if (r.xspan == 0.0) return GADGET_AREA_MIDDLE_X;
    const double d = r.x_wide ? static_cast<double>(x) - static_cast<double>(r.xmin)
                              : static_cast<double>(x - r.xmin);
    return gadget_area_x(d, r.xspan);
}
static float map_y(const PlotRanges &r, float y) {
    if (r.yspan == 0.0) return GADGET_AREA_MIDDLE_Y;
    const double d = r.y_wide ? static_cast<double>(r.ymax) - static_cast<double>(y)
                              : static_cast<double>(r.ymax - y);
    return gadget_area_y(d, r.yspan);
}

// Clips one segment P0-P1 to the axis ranges into X0, Y0, X1, Y1; false
// when the segment is left out. Every clip uses the slope of the unclipped
// segment. T is float for ordinary axes (each quotient, product and sum
// rounded to single precision); double when an axis is wide, where dx, dy
// and the distances to a bound would overflow in single precision.
//
// The comparisons use the bounds sorted, so that axes set high-first still
// show the data between them, mirrored by the mapping (which uses the
// bounds in the order received).
template <typename T>
static bool clip_segment(const PlotRanges &r, float x0f, float y0f, float x1f, float y1f,
                         float out[4]) {
    const T xlo = r.xmin < r.xmax ? r.xmin : r.xmax;
    const T xhi = r.xmin < r.xmax ? r.xmax : r.xmin;
    const T ylo = r.ymin < r.ymax ? r.ymin : r.ymax;
    const T yhi = r.ymin < r.ymax ? r.ymax : r.ymin;
    const T x0 = x0f, y0 = y0f, x1 = x1f, y1 = y1f;

    // Wholly beyond one bound: left out. A point on a bound is inside.
    if ((x0 < xlo && x1 < xlo) || (x0 > xhi && x1 > xhi) || (y0 < ylo && y1 < ylo) ||
        (y0 > yhi && y1 > yhi))
        return false;

    const T dx = x0 - x1, dy = y0 - y1;
    T X1 = x1, Y1 = y1, X0 = x0, Y0 = y0;
    if (x1 < xlo || x1 > xhi) {
        if (dx == 0) return false;
        const T b = x1 < xlo ? xlo : xhi;
        Y1 = (dy / dx) * (b - x1) + y1;
        X1 = b;
    }
    if (Y1 < ylo || Y1 > yhi) {
        if (dy == 0) return false;
        const T b = Y1 < ylo ? ylo : yhi;
        X1 = X1 + (dx / dy) * (b - Y1);
        Y1 = b;
    }
    if (x0 < xlo || x0 > xhi) {
        if (dx == 0) return false;
        const T b = x0 < xlo ? xlo : xhi;
        Y0 = y0 + (dy / dx) * (b - x0);
        X0 = b;
    }
    if (Y0 < ylo || Y0 > yhi) {
        if (dy == 0) return false;
        const T b = Y0 < ylo ? ylo : yhi;
        X0 = X0 + (dx / dy) * (b - Y0);
        Y0 = b;
    }
    out[0] = static_cast<float>(X0);
    out[1] = static_cast<float>(Y0);
    out[2] = static_cast<float>(X1);
    out[3] = static_cast<float>(Y1);
    return true;
}

// Clips one segment, maps it and adds it to the plot.
static void add_clipped_segment(OtkObject *plot, const PlotRanges &r, float x0, float y0, float x1,
                                float y1, OtkColor color) {
    float c[4];
    const bool kept = r.x_wide || r.y_wide ? clip_segment<double>(r, x0, y0, x1, y1, c)
                                           : clip_segment<float>(r, x0, y0, x1, y1, c);
    if (!kept) return;
    const float px0 = map_x(r, c[0]), py0 = map_y(r, c[1]);
    const float px1 = map_x(r, c[2]), py1 = map_y(r, c[3]);
    // A value that is not a number (the loader accepts "nan"), or an
    // infinite one whose clip is undefined, makes no drawable segment.
    if (!std::isfinite(px0) || !std::isfinite(py0) || !std::isfinite(px1) || !std::isfinite(py1))
        return;
    Otk_Add_Line(plot, color, 1.0f, px0, py0, px1, py1);
}

void Otk_Plot_Data(OtkObject *plot, int count, const float *x, const float *y,
                   OtkColor trace_color) {
    if (!is_plot(plot)) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Error: Otk_Plot_Data called on non-XYgraph object.");
        return;
    }
    const OtkObject *holder = Otk_First_Hidden_Child(plot);
    if (holder == nullptr) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Error: Otk_Plot_Data called on plot with unset axes ranges.");
        return;
    }
    if (count < 2 || x == nullptr || y == nullptr) return;

    const PlotRanges r = plot_ranges(holder);
    // The next segment starts from point i itself, not from its clipped copy.
    for (int i = 1; i < count; i++)
        add_clipped_segment(plot, r, x[i - 1], y[i - 1], x[i], y[i], trace_color);
    Otk_ReDraw_Display();
}

// ---------------------------------------------------------------------------
// 4. Otk_Plot_Data_AutoScaled
// ---------------------------------------------------------------------------

// hi - lo in single precision, or in double where the single difference
// of two finite values overflows.
static double difference(float hi, float lo) {
    const float d = hi - lo;
    if (std::isinf(d) && std::isfinite(hi) && std::isfinite(lo))
        return static_cast<double>(hi) - static_cast<double>(lo);
    return d;
}

// A bound rounded to single precision; one that a margin carries past the
// largest float stops there, so that the axes stay finite.
static float bound_of(double v) {
    const float f = static_cast<float>(v);
    if (std::isinf(f) && std::isfinite(v)) return v > 0 ? FLT_MAX : -FLT_MAX;
    return f;
}

// The data's extent widened by 5 % below, and above by 5 % of the span that
// already includes the lower margin (5.25 % of the data's span). Only an
// extent near or beyond the largest float reaches the double difference or
// the stop; every other one is widened exactly as single differences give.
static void widen(float lo, float hi, float *low, float *high) {
    *low = bound_of(static_cast<double>(lo) + difference(hi, lo) * -0.05);
    *high = bound_of(static_cast<double>(hi) + difference(hi, *low) * 0.05);
}

void Otk_Plot_Data_AutoScaled(OtkObject *plot, int count, const float *x, const float *y,
                              int x_ticks, int y_ticks, OtkColor trace_color, OtkColor label_color,
                              OtkColor grid_color) {
    float xmin = 1e29f, ymin = 1e29f, xmax = -1e29f, ymax = -1e29f;
    if (x != nullptr && y != nullptr) {
        // A value that is not a number fails every comparison and never
        // replaces a bound.
        for (int i = 0; i < count; i++) {
            if (x[i] < xmin) xmin = x[i];
            if (x[i] > xmax) xmax = x[i];
            if (y[i] < ymin) ymin = y[i];
            if (y[i] > ymax) ymax = y[i];
        }
    }
    float xlow, xhigh, ylow, yhigh;
    widen(xmin, xmax, &xlow, &xhigh);
    widen(ymin, ymax, &ylow, &yhigh);
    Otk_Plot_Set_Axes(plot, x_ticks, y_ticks, xlow, xhigh, ylow, yhigh, label_color, grid_color);
    Otk_Plot_Data(plot, count, x, y, trace_color);
    Otk_ReDraw_Display();
}

// ---------------------------------------------------------------------------
// 5. Otk_StripChart_AddPoint
// ---------------------------------------------------------------------------

// With a window of n points the x axis stays at 0 .. n + 1.5 while the
// chart fills, then runs from c - n + 1.9 to c + 1.5: it slides by one per
// value and always holds the n newest values, numbered from 1.
void Otk_StripChart_AddPoint(OtkObject *plot, float value) {
    if (!is_plot(plot)) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Error: Otk_StripChart_AddPoint called on non-XYgraph object.");
        return;
    }
    StripChartRecord *rec = record_of(plot);
    if (rec == nullptr) {
        OtkReport(
            OTK_ERROR_MISUSE, OTK_FROM_GADGET,
            "Error: Otk_StripChart_AddPoint called on plot with uninitialed stripchart ranges.");
        return;
    }
    const int c = rec->points_added;
    const int n = rec->window;
    const bool full = n > 0 && c >= n;
    const int m = full ? n : c + 1;

    // Both arrays are obtained before anything changes, so that a failure
    // leaves the chart as it was. A chart that has counted to the largest
    // 32-bit number cannot take another value.
    float *xs = nullptr, *ys = nullptr;
    if (c < 2147483647) {
        xs = static_cast<float *>(gadget_alloc(sizeof(float) * static_cast<size_t>(m)));
        ys = static_cast<float *>(gadget_alloc(sizeof(float) * static_cast<size_t>(m)));
    }
    if (xs == nullptr || ys == nullptr) {
        gadget_free(xs);
        gadget_free(ys);
        OtkReport(OTK_ERROR_FAILURE, OTK_FROM_GADGET,
                  "Error: Otk_StripChart_AddPoint could not allocate its values.");
        return;
    }

    float high = static_cast<float>(c + 1);
    float low;
    if (n > 0) {
        low = static_cast<float>(static_cast<double>(high - static_cast<float>(n)) + 0.9);
        if (low < 0.0f) {
            low = 0.0f;
            high = static_cast<float>(static_cast<double>(n) + 1.0);
        }
    } else {
        low = 0.0f;
    }
    high = high + 0.5f;
    const int x_ticks = high < 1000.0f ? 4 : 3;
    Otk_Plot_Set_Axes(plot, x_ticks, 4, low, high, rec->ymin, rec->ymax, rec->label_color,
                      rec->grid_color);

    if (full) {
        // The oldest value drops out.
        if (n > 1) std::memcpy(ys, rec->values + 1, sizeof(float) * static_cast<size_t>(n - 1));
        for (int i = 0; i < m; i++) xs[i] = static_cast<float>(c - n + 2 + i);
    } else {
        if (c > 0) std::memcpy(ys, rec->values, sizeof(float) * static_cast<size_t>(c));
        for (int i = 0; i < m; i++) xs[i] = static_cast<float>(i + 1);
    }
    ys[m - 1] = value;
    gadget_free(rec->values);
    rec->values = ys;
    rec->points_added = c + 1;

    Otk_Plot_Data(plot, m, xs, ys, rec->trace_color);
    gadget_free(xs);
    Otk_ReDraw_Display();
}
