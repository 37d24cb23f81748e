// text_metrics.h - private to the kit's logic: the size of text in window
// units (text_metrics.cpp), which the layout and the draw-list builder
// use. It calls nothing of the layout.
#ifndef OTK_TEXT_METRICS_H
#define OTK_TEXT_METRICS_H

#include "otk.h"

// The base height of a line of text at scale 1, in window units: the line
// spans the font's ascender to its descender.
constexpr double OTK_TEXT_LINE_HEIGHT = 4.0;

// The label's size in window units at its scale and stretch (unrotated:
// width along x, height along y).
void otk_text_extent(const OtkObject *label, float *width, float *height);

// Window units per em at scale 1 and stretch 1: down (y units) and across
// (x units, so that an em is as many pixels across as down at the
// window's initial size).
double otk_text_em_down(void);
double otk_text_em_across(void);
// Works both out again from the font and the initial window size.
void otk_text_metrics_update(void);

#endif  // OTK_TEXT_METRICS_H
