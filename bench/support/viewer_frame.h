// viewer_frame.h - one viewer frame's object tree, for the kit's benchmarks:
// a plot panel with its frame box, two fitted titles, ten fitted tick
// labels, a hidden range holder and 1,023 trace segments. The labels are
// measured, fitted and moved the way the plot gadget does it, so the tree
// costs what the viewer's does without the gadget being linked.
#ifndef BENCH_SUPPORT_VIEWER_FRAME_H
#define BENCH_SUPPORT_VIEWER_FRAME_H

#include "otk.h"

#include <cmath>

namespace viewer_frame {

inline const OtkColor yellow{1, 1, 0}, black{0, 0, 0}, white{1, 1, 1}, grey{0.25f, 0.25f, 0.25f},
    red{1, 0, 0};

// Measure, set stretch and scale from that measurement, measure again, move.
inline void fitted_label(OtkObject *plot, const char *text, float x, float y, bool rotated) {
    OtkObject *t = OtkMakeTextLabel(plot, text, white, 1, 1, x, y);
    float w, h;
    Otk_Get_Text_Size(t, &w, &h);
    const float a = sqrtf(h * 5.f / (w * 3.f));
    Otk_Modify_Text_Aspect(t, a * a);
    Otk_Modify_Text_Scale(t, 4.f / (a * w));
    Otk_Get_Text_Size(t, &w, &h);
    if (rotated) Otk_Rotate_Text(t);
    Otk_move_object(t, 1, x - w / 2, y);
}

// Builds the tree under OtkOuterWindow; remove it with Otk_RemoveObject.
inline OtkObject *build(void) {
    OtkObject *plot = OtkMakePanel(OtkOuterWindow, 1, black, 2, 4, 96, 90);
    plot->kind = 2300;
    Otk_Set_Object_Border_Thickness(plot, 0.2f);
    Otk_Add_BoundingBox(plot, yellow, 2, 21, 5, 96, 84);
    fitted_label(plot, "Time step", 40, 91, false);
    fitted_label(plot, "Value", 2, 78, true);
    static const char *ticks[] = {"0",   "200", "400", "600",  "800",
                                  "0.0", "0.5", "1.0", "-0.5", "1.5"};
    for (int i = 0; i < 10; ++i)
        fitted_label(plot, ticks[i], i < 5 ? 21.f + 15 * i : 19.f, i < 5 ? 85.8f : 10.f * i, false);
    OtkObject *holder = Otk_Add_Line(plot, grey, 1, 0, -0.4f, 1024, 1.2f);
    Otk_object_detach(holder);
    Otk_object_attach_hidden(plot, holder);
    static float trace[1024];
    if (trace[1] == 0.f)
        for (int i = 0; i < 1024; ++i) trace[i] = 44.5f + 30 * sinf(float(i) * 0.05f);
    for (int i = 0; i < 1023; ++i) {
        const float x0 = 21.f + 75.f * float(i) / 1024, x1 = 21.f + 75.f * float(i + 1) / 1024;
        Otk_Add_Line(plot, red, 1, x0, trace[i], x1, trace[i + 1]);
    }
    return plot;
}

}  // namespace viewer_frame

#endif
