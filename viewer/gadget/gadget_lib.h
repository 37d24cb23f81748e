// gadget_lib.h - the plot gadget: XY graphs and strip charts built from
// kit objects (panels, text labels, lines, boxes).
//
// A plot is a container panel tagged OTK_KIND_XYGRAPH. Positions inside it
// are in percent of the panel; the data area is set in gadget_area.h.
// Messages for misuse are whole lines on standard output; after one the
// operation does nothing else.
#ifndef GADGET_LIB_H
#define GADGET_LIB_H

#include "otk.h"

// Kind tag of a plot panel and of its fixed parts (frame box, titles).
enum { OTK_KIND_XYGRAPH = 2300 };

// Makes a plot panel in `parent` (left, top, width, height in percent of
// the parent) with a frame box around the data area and the two axis
// titles fitted to it. Returns nullptr when the parent is not a container.
OtkObject *Otk_Plot_Init(OtkObject *parent, const char *x_title, const char *y_title, float left,
                         float top, float width, float height, OtkColor frame_color,
                         OtkColor panel_color);

// Lays out both axes: ticks at 1, 2 or 5 times a power of ten, labels, a
// grid, and the range holder that the data operations map through. Clears
// every tick, grid line and trace of earlier calls. Bounds may come in
// either order.
void Otk_Plot_Set_Axes(OtkObject *plot, int x_ticks, int y_ticks, float xmin, float xmax,
                       float ymin, float ymax, OtkColor label_color, OtkColor grid_color);

// Attaches strip-chart ranges (a window of `window` points, 0 or less: no
// limit; y bounds; colours) and sets the axes from them.
void Otk_StripChart_Init(OtkObject *plot, int window, float ymin, float ymax, OtkColor label_color,
                         OtkColor grid_color, OtkColor trace_color);

// Draws the polyline through (x[i], y[i]), i < count, clipped to the axis
// ranges, as count - 1 line segments.
void Otk_Plot_Data(OtkObject *plot, int count, const float *x, const float *y,
                   OtkColor trace_color);

// Sets the axes from the extent of the data plus margins, then draws it.
void Otk_Plot_Data_AutoScaled(OtkObject *plot, int count, const float *x, const float *y,
                              int x_ticks, int y_ticks, OtkColor trace_color, OtkColor label_color,
                              OtkColor grid_color);

// Appends one value to a strip chart and redraws it with the newest window.
void Otk_StripChart_AddPoint(OtkObject *plot, float value);

#endif
