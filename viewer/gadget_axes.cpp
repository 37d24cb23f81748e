// gadget_axes.cpp - the plot gadget's frame, titles and axes:
// Otk_Plot_Init and Otk_Plot_Set_Axes.
//
// All positions are in percent of the plot panel; the data area is x 21..96,
// y 5..84. Numbers are single precision unless a line says double; a
// "(double)" line is computed in double and rounded once to single at the
// end. Every message is one whole line on standard output.
#include "gadget_lib.h"
#include "gadget_ticks.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------

static bool positive_finite(float v) { return v > 0.0f && std::isfinite(v); }

static float panel_width(const OtkObject *plot) { return plot->right - plot->left; }
static float panel_height(const OtkObject *plot) { return plot->bottom - plot->top; }

// ---------------------------------------------------------------------------
// 2. Otk_Plot_Init
// ---------------------------------------------------------------------------

// The x title is fitted to 0.8 of a box 0.9 pw wide and 0.09 ph high, then
// placed by a small correction curve so that it sits centred under the data
// area: with the kit's proportions u = 0.14 and the title stands at
// (14.784, 91.2).
static void fit_x_title(OtkObject *plot, OtkObject *title) {
    const float pw = panel_width(plot), ph = panel_height(plot);
    float W, H;
    Otk_Get_Text_Size(title, &W, &H);
    const float r = static_cast<float>(static_cast<double>(pw) * 0.9);
    const float t = static_cast<float>(static_cast<double>(ph) * 0.09);
    // a = root of (H r) / (W t), all single; the kit takes the aspect and
    // keeps its root, so it is handed the quotient itself.
    const float aspect = (H * r) / (W * t);
    const float a = std::sqrt(aspect);
    const float scale = static_cast<float>(0.8 * static_cast<double>(r) /
                                           (static_cast<double>(a) * static_cast<double>(W)));
    // An empty title or a panel without area measures nothing to fit.
    if (!positive_finite(a) || !positive_finite(scale) || !positive_finite(t)) return;
    Otk_Modify_Text_Aspect(title, aspect);
    Otk_Modify_Text_Scale(title, scale);

    float W2, H2;
    Otk_Get_Text_Size(title, &W2, &H2);
    const float u =
        static_cast<float>(0.5 - static_cast<double>(W2) * 0.5 * (0.9 / static_cast<double>(r)));
    const double ud = u;
    const float x = static_cast<float>((0.4 * ud * ud + ud) * 100.0);
    const float y =
        static_cast<float>(98.0 - 8.5 * static_cast<double>(H2) / static_cast<double>(t));
    Otk_move_object(title, 1, x, y);
}

// The y title reads upwards along the left side, 0.9 k ph long and 0.036 pw
// thick; a short title (narrower than 10 units as created) gets k = 0.65 so
// that it does not look stretched. It starts at y 77.9583125 (k = 0.65) or
// 87.8358125 (k = 0.85).
static void fit_y_title(OtkObject *plot, OtkObject *title) {
    const float pw = panel_width(plot), ph = panel_height(plot);
    float W, H;
    Otk_Get_Text_Size(title, &W, &H);
    const float k = W < 10.0f ? 0.65f : 0.85f;
    const float q = static_cast<float>(static_cast<double>(pw) * 0.04);
    // a = root of (H ph) k / (W q) (double; H ph single).
    const float Hph = H * ph;
    const double aspect = static_cast<double>(Hph) * static_cast<double>(k) /
                          (static_cast<double>(W) * static_cast<double>(q));
    const float a = static_cast<float>(std::sqrt(aspect));
    const float scale = static_cast<float>(static_cast<double>(ph) * 0.9 * static_cast<double>(k) /
                                           (static_cast<double>(a) * static_cast<double>(W)));
    if (!positive_finite(a) || !positive_finite(scale) || !positive_finite(ph)) {
        Otk_Rotate_Text(title);
        return;
    }
    // The kit keeps the root of the aspect as the stretch; handing it a x a
    // makes that root a itself (the square root of a correctly rounded
    // square is the number again), where the quotient in single precision
    // could come back a unit off.
    Otk_Modify_Text_Aspect(title, a * a);
    Otk_Modify_Text_Scale(title, scale);

    float W2, H2;
    Otk_Get_Text_Size(title, &W2, &H2);
    Otk_Rotate_Text(title);
    const float e =
        static_cast<float>(0.5 - static_cast<double>(W2) * 0.5 / static_cast<double>(ph));
    const double ed = e;
    const float y = static_cast<float>((-0.3 * ed * ed + (1.0 - ed)) * 100.0);
    Otk_move_object(title, 1, 2.0f, y);
}

OtkObject *Otk_Plot_Init(OtkObject *parent, const char *x_title, const char *y_title, float left,
                         float top, float width, float height, OtkColor frame_color,
                         OtkColor panel_color) {
    if (parent == nullptr || parent->object_class != OTK_CLASS_CONTAINER) {
        OtkReport(OTK_ERROR_GADGET, "Otk Error: Add Plot-Gadget parent not container panel.");
        return nullptr;
    }
    OtkObject *plot = OtkMakePanel(parent, 1, panel_color, left, top, width, height);
    if (plot == nullptr) return nullptr;  // the kit has said why
    plot->kind = OTK_KIND_XYGRAPH;
    Otk_Set_Object_Border_Thickness(plot, 0.2f);

    Otk_Add_BoundingBox(plot, frame_color, 2.0f, 21.0f, 5.0f, 96.0f, 84.0f);
    for (OtkObject *c = plot->children; c != nullptr; c = c->next) c->kind = OTK_KIND_XYGRAPH;

    OtkObject *xt = OtkMakeTextLabel(plot, x_title != nullptr ? x_title : "", frame_color, 1.0f,
                                     1.0f, 1.0f, 100.0f);
    if (xt != nullptr) {
        xt->kind = OTK_KIND_XYGRAPH;
        fit_x_title(plot, xt);
    }
    OtkObject *yt = OtkMakeTextLabel(plot, y_title != nullptr ? y_title : "", frame_color, 1.0f,
                                     1.0f, 1.0f, 100.0f);
    if (yt != nullptr) {
        yt->kind = OTK_KIND_XYGRAPH;
        fit_y_title(plot, yt);
    }

    plot->gadget_data = nullptr;
    plot->gadget_release = nullptr;
    return plot;
}

// ---------------------------------------------------------------------------
// 3. The tick walks
// ---------------------------------------------------------------------------

// Makes a tick label at its place (x, y) with stretch and scale 1 and fits
// it to the width fraction K of the panel (nothing when the kit could not
// make it). The label is made where it stays, so that it is laid out once
// less than if it were moved there after fitting.
static void make_tick_label(OtkObject *plot, const char *text, OtkColor color, float x, float y,
                            float K) {
    OtkObject *label = OtkMakeTextLabel(plot, text, color, 1.0f, 1.0f, x, y);
    if (label == nullptr) return;
    float W, H;  // as made: scale 1, stretch 1
    Otk_Get_Text_Size(label, &W, &H);
    const GadgetLabelFit fit =
        gadget_fit_tick_label(W, H, panel_width(plot), panel_height(plot), K);
    if (fit.ok) {
        Otk_Modify_Text_Aspect(label, fit.aspect);
        Otk_Modify_Text_Scale(label, fit.scale);
    }
}

// x ticks: a label under every tick not within 5 % of hi, a vertical grid
// line at every tick more than 2 % away from both ends. So the tick at lo
// is labelled but has no grid line.
static void walk_x_ticks(OtkObject *plot, const GadgetAxisTicks &t, OtkColor label_color,
                         OtkColor grid_color) {
    float values[GADGET_MAX_TICKS];
    const int n = gadget_tick_values(t, values, GADGET_MAX_TICKS);
    for (int i = 0; i < n; i++) {
        const float v = values[i];
        const float x = static_cast<float>(21.0 + static_cast<double>(v - t.lo) * 75.0 /
                                                      static_cast<double>(t.range));
        const float h = (t.hi - v) / t.range;
        if (h > 0.05) {
            // K, the width fraction of the panel the label is fitted to,
            // sets its place; what the label measures does not.
            char text[32];
            const float K = gadget_tick_label_k(gadget_tick_text(t, v, text, sizeof text), false);
            make_tick_label(
                plot, text, label_color,
                static_cast<float>(static_cast<double>(x) + 1.0 - 50.0 * static_cast<double>(K)),
                85.8f, K);
        }
        const float from_lo = (v - t.lo) / t.range;
        if (from_lo > 0.02 && h > 0.02) Otk_Add_Line(plot, grid_color, 1.0f, x, 5.5f, x, 83.5f);
    }
}

// y ticks: every tick is labelled, right-aligned against x 19. The label is
// placed with the factor 76.5 and raised by 1, the grid line (like the data)
// with 79: for bounds -1 and 1 the label of 0.0 stands at 42.25 and its
// grid line at 44.5.
static void walk_y_ticks(OtkObject *plot, const GadgetAxisTicks &t, OtkColor label_color,
                         OtkColor grid_color) {
    float values[GADGET_MAX_TICKS];
    const int n = gadget_tick_values(t, values, GADGET_MAX_TICKS);
    const double range = t.range;
    for (int i = 0; i < n; i++) {
        const float v = values[i];
        const double d = static_cast<double>(t.hi - v);
        const float y = static_cast<float>(d * 76.5 / range + 5.0) - 1.0f;
        char text[32];
        const float K = gadget_tick_label_k(gadget_tick_text(t, v, text, sizeof text), true);
        make_tick_label(plot, text, label_color,
                        static_cast<float>(19.0 - 78.0 * static_cast<double>(K)), y, K);
        if (static_cast<double>(std::fabs(v - t.lo)) / range > 0.02 &&
            static_cast<double>(std::fabs(v - t.hi)) / range > 0.02) {
            const float g = static_cast<float>(5.0 + d * 79.0 / range);
            Otk_Add_Line(plot, grid_color, 1.0f, 21.5f, g, 95.5f, g);
        }
    }
}

// ---------------------------------------------------------------------------
// 4. Otk_Plot_Set_Axes
// ---------------------------------------------------------------------------

// Reports the line "Otk_Plot: <axis>-range too small. <range as %g>".
// Fuzzed and degenerate bounds make many such lines, and formatting the
// number alone costs a fraction of printf.
static void report_narrow_range(char axis, float range) {
    static const char head[] = "Otk_Plot: ?-range too small. ";
    constexpr size_t HEAD = sizeof head - 1;
    char line[HEAD + 32];
    std::memcpy(line, head, HEAD);
    line[10] = axis;
    gadget_g_text(range, line + HEAD, sizeof line - HEAD);
    OtkReport(OTK_ERROR_GADGET, line);
}

void Otk_Plot_Set_Axes(OtkObject *plot, int x_ticks, int y_ticks, float xmin, float xmax,
                       float ymin, float ymax, OtkColor label_color, OtkColor grid_color) {
    if (plot == nullptr || plot->kind != OTK_KIND_XYGRAPH) {
        OtkReport(OTK_ERROR_GADGET, "Error: Otk_Plot_Set_Axes called on non-XYgraph object.");
        return;
    }

    // Everything but the frame box and the titles (tagged with the plot's
    // kind) goes: tick labels, grid lines and traces of earlier calls.
    OtkObject *c = plot->children;
    while (c != nullptr) {
        OtkObject *next = c->next;
        if (c->kind != OTK_KIND_XYGRAPH) Otk_RemoveObject(c);
        c = next;
    }
    // The previous range holder is the only hidden child.
    while (plot->hidden != nullptr) Otk_RemoveObject(plot->hidden);

    // The range holder keeps the bounds exactly as received, unsorted: the
    // data operations map through them in this order.
    OtkObject *holder = Otk_Add_Line(plot, grid_color, 1.0f, xmin, ymin, xmax, ymax);
    if (holder == nullptr) return;  // the kit has said why
    Otk_object_detach(holder);
    Otk_object_attach_hidden(plot, holder);

    const GadgetAxisTicks xt = gadget_axis_ticks(xmin, xmax, x_ticks);
    if (xt.too_small) report_narrow_range('x', xt.given_range);
    walk_x_ticks(plot, xt, label_color, grid_color);

    const GadgetAxisTicks yt = gadget_axis_ticks(ymin, ymax, y_ticks);
    if (yt.too_small) report_narrow_range('y', yt.given_range);
    walk_y_ticks(plot, yt, label_color, grid_color);
}
