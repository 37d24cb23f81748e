// gadget_axes.cpp - the plot gadget's frame, titles and axes:
// Otk_Plot_Init and Otk_Plot_Set_Axes.
//
// All positions are in percent of the plot panel; the data area is the one
// of gadget_area.h. Numbers are single precision unless a line says double; a
// "(double)" line is computed in double and rounded once to single at the
// end. Every message is one whole line, reported through OtkReport.
#include "gadget_area.h"
#include "gadget_layout.h"
#include "gadget_lib.h"
#include "otk_gadget.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------

static bool positive_finite(float v) { return v > 0.0f && std::isfinite(v); }

// ---------------------------------------------------------------------------
// 2. Otk_Plot_Init
// ---------------------------------------------------------------------------

// The titles' boxes and places, in fractions of the plot panel (pw wide, ph
// high) or in percent of it. They follow the data area of gadget_area.h,
// which lies right of the panel's middle and above it; the numbers are
// those the plot has always used.
//
// The x title fills X_TITLE_FILL of a box X_TITLE_BOX_WIDTH pw wide and
// X_TITLE_BOX_HEIGHT ph high, the strip between the x labels' row and the
// panel's foot; its foot X_TITLE_RISE box heights per title height above
// X_TITLE_FOOT.
constexpr double X_TITLE_BOX_WIDTH = 0.9;
constexpr double X_TITLE_BOX_HEIGHT = 0.09;
constexpr double X_TITLE_FILL = 0.8;
constexpr double X_TITLE_FOOT = 98.0;
constexpr double X_TITLE_RISE = 8.5;
// The x title's left margin u (of the box) is bent by X_TITLE_BEND u u to
// the right, so that a title of any length sits under the middle of the
// data area rather than of the panel.
constexpr double X_TITLE_BEND = 0.4;
// The y title reads upwards along the panel's left edge, at Y_TITLE_X: it
// is Y_TITLE_LENGTH k ph long and stands in a box Y_TITLE_BOX_WIDTH pw
// wide; k is Y_TITLE_SHORT_K for a title narrower than Y_TITLE_SHORT as
// created, so that it does not look stretched, else Y_TITLE_LONG_K.
constexpr float Y_TITLE_X = 2.0f;
constexpr double Y_TITLE_LENGTH = 0.9;
constexpr double Y_TITLE_BOX_WIDTH = 0.04;
constexpr float Y_TITLE_SHORT = 10.0f;
constexpr float Y_TITLE_SHORT_K = 0.65f;
constexpr float Y_TITLE_LONG_K = 0.85f;
// The y title's margin e (of the panel's height) is bent by Y_TITLE_BEND e e
// upwards, so that a title of any length stands along the data area rather
// than the panel.
constexpr double Y_TITLE_BEND = 0.3;

// The x title is fitted to its box, then placed by the bend.
static void fit_x_title(OtkObject *plot, OtkObject *title) {
    float pw, ph;
    Otk_Get_Object_Size(plot, &pw, &ph);
    float W, H;
    Otk_Get_Text_Size(title, &W, &H);
    const float r = static_cast<float>(static_cast<double>(pw) * X_TITLE_BOX_WIDTH);
    const float t = static_cast<float>(static_cast<double>(ph) * X_TITLE_BOX_HEIGHT);
    // a = root of (H r) / (W t), all single; the kit takes the aspect and
    // keeps its root, so it is handed the quotient itself.
    const float aspect = (H * r) / (W * t);
    const float a = std::sqrt(aspect);
    const float scale = static_cast<float>(X_TITLE_FILL * static_cast<double>(r) /
                                           (static_cast<double>(a) * static_cast<double>(W)));
    // An empty title or a panel without area measures nothing to fit.
    if (!positive_finite(a) || !positive_finite(scale) || !positive_finite(t)) return;
    Otk_Modify_Text_Aspect(title, aspect);
    Otk_Modify_Text_Scale(title, scale);

    float W2, H2;
    Otk_Get_Text_Size(title, &W2, &H2);
    const float u = static_cast<float>(0.5 - static_cast<double>(W2) * 0.5 *
                                                 (X_TITLE_BOX_WIDTH / static_cast<double>(r)));
    const double ud = u;
    const float x = static_cast<float>((X_TITLE_BEND * ud * ud + ud) * 100.0);
    const float y = static_cast<float>(X_TITLE_FOOT - X_TITLE_RISE * static_cast<double>(H2) /
                                                          static_cast<double>(t));
    Otk_move_object(title, 1, x, y);
}

// The y title is fitted to its length and box, turned, then placed by the
// bend.
static void fit_y_title(OtkObject *plot, OtkObject *title) {
    float pw, ph;
    Otk_Get_Object_Size(plot, &pw, &ph);
    float W, H;
    Otk_Get_Text_Size(title, &W, &H);
    const float k = W < Y_TITLE_SHORT ? Y_TITLE_SHORT_K : Y_TITLE_LONG_K;
    const float q = static_cast<float>(static_cast<double>(pw) * Y_TITLE_BOX_WIDTH);
    // a = root of (H ph) k / (W q) (double; H ph single).
    const float h_ph = H * ph;
    const double aspect = static_cast<double>(h_ph) * static_cast<double>(k) /
                          (static_cast<double>(W) * static_cast<double>(q));
    const float a = static_cast<float>(std::sqrt(aspect));
    const float scale =
        static_cast<float>(static_cast<double>(ph) * Y_TITLE_LENGTH * static_cast<double>(k) /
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
    const float y = static_cast<float>((-Y_TITLE_BEND * ed * ed + (1.0 - ed)) * 100.0);
    Otk_move_object(title, 1, Y_TITLE_X, y);
}

OtkObject *Otk_Plot_Init(OtkObject *parent, const char *x_title, const char *y_title, float left,
                         float top, float width, float height, OtkColor frame_color,
                         OtkColor panel_color) {
    if (!Otk_Is_Container(parent)) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Otk Error: Add Plot-Gadget parent not container panel.");
        return nullptr;
    }
    OtkObject *plot = OtkMakePanel(parent, 1, panel_color, left, top, width, height);
    if (plot == nullptr) return nullptr;  // the kit has said why
    Otk_Set_Kind(plot, OTK_KIND_XYGRAPH);
    Otk_Set_Object_Border_Thickness(plot, 0.2f);

    // The new panel's only child.
    OtkObject *frame = Otk_Add_BoundingBox(plot, frame_color, 2.0f, GADGET_AREA_LEFT,
                                           GADGET_AREA_TOP, GADGET_AREA_RIGHT, GADGET_AREA_BOTTOM);
    if (frame != nullptr) Otk_Set_Kind(frame, OTK_KIND_XYGRAPH);

    OtkObject *xt = OtkMakeTextLabel(plot, x_title != nullptr ? x_title : "", frame_color, 1.0f,
                                     1.0f, 1.0f, 100.0f);
    if (xt != nullptr) {
        Otk_Set_Kind(xt, OTK_KIND_XYGRAPH);
        fit_x_title(plot, xt);
    }
    OtkObject *yt = OtkMakeTextLabel(plot, y_title != nullptr ? y_title : "", frame_color, 1.0f,
                                     1.0f, 1.0f, 100.0f);
    if (yt != nullptr) {
        Otk_Set_Kind(yt, OTK_KIND_XYGRAPH);
        fit_y_title(plot, yt);
    }
    return plot;
}

// ---------------------------------------------------------------------------
// 3. Making the axes
// ---------------------------------------------------------------------------

// Makes a tick label at its place (x, y) with stretch and scale 1 and fits
// it to the width fraction K of the panel pw x ph (nothing when the kit
// could not make it).
static void make_tick_label(OtkObject *plot, float pw, float ph, const char *text, OtkColor color,
                            float x, float y, float K) {
    OtkObject *label = OtkMakeTextLabel(plot, text, color, 1.0f, 1.0f, x, y);
    if (label == nullptr) return;
    float W, H;  // as made: scale 1, stretch 1
    Otk_Get_Text_Size(label, &W, &H);
    const GadgetLabelFit fit = gadget_fit_tick_label(W, H, pw, ph, K);
    if (fit.ok) {
        Otk_Modify_Text_Aspect(label, fit.aspect);
        Otk_Modify_Text_Scale(label, fit.scale);
    }
}

// Makes the objects of an axis's layout, tick by tick: its label, then its
// grid line. Only the fit needs the kit, since it measures the label.
static void make_axis(OtkObject *plot, const GadgetAxisLayout &layout, OtkColor label_color,
                      OtkColor grid_color) {
    float pw, ph;
    Otk_Get_Object_Size(plot, &pw, &ph);
    for (int i = 0; i < layout.count; i++) {
        const GadgetTickLayout &t = layout.ticks[i];
        if (t.labelled)
            make_tick_label(plot, pw, ph, t.text, label_color, t.label_x, t.label_y, t.k);
        if (t.gridded)
            Otk_Add_Line(plot, grid_color, 1.0f, t.grid_x1, t.grid_y1, t.grid_x2, t.grid_y2);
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
    OtkReport(OTK_ERROR_WARNING, OTK_FROM_GADGET, line);
}

void Otk_Plot_Set_Axes(OtkObject *plot, int x_ticks, int y_ticks, float xmin, float xmax,
                       float ymin, float ymax, OtkColor label_color, OtkColor grid_color) {
    if (plot == nullptr || Otk_Get_Kind(plot) != OTK_KIND_XYGRAPH) {
        OtkReport(OTK_ERROR_MISUSE, OTK_FROM_GADGET,
                  "Error: Otk_Plot_Set_Axes called on non-XYgraph object.");
        return;
    }

    // Everything but the frame box and the titles (tagged with the plot's
    // kind) goes: tick labels, grid lines and traces of earlier calls.
    Otk_Remove_Children_Not_Of_Kind(plot, OTK_KIND_XYGRAPH);
    // The previous range holder is the only hidden child.
    while (OtkObject *old = Otk_First_Hidden_Child(plot)) Otk_RemoveObject(old);

    // The range holder keeps the bounds exactly as received, unsorted: the
    // data operations map through them in this order.
    OtkObject *holder = Otk_Add_Line(plot, grid_color, 1.0f, xmin, ymin, xmax, ymax);
    if (holder == nullptr) return;  // the kit has said why
    Otk_object_detach(holder);
    Otk_object_attach_hidden(plot, holder);

    GadgetAxisLayout layout;
    const GadgetAxisTicks xt = gadget_axis_ticks(xmin, xmax, x_ticks);
    if (xt.too_small) report_narrow_range('x', xt.given_range);
    gadget_x_axis_layout(xt, &layout);
    make_axis(plot, layout, label_color, grid_color);

    const GadgetAxisTicks yt = gadget_axis_ticks(ymin, ymax, y_ticks);
    if (yt.too_small) report_narrow_range('y', yt.given_range);
    gadget_y_axis_layout(yt, &layout);
    make_axis(plot, layout, label_color, grid_color);
}
