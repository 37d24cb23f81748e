// kit_looks.cpp - the colours of the kit's own parts, and the colour values
// the program builds.
#include "core_private.h"

const OtkColor otk_window_background = {0.42f, 0.45f, 0.50f};
const OtkColor otk_panel_border_color = {0.62f, 0.62f, 0.62f};
const OtkColor otk_button_face = {0.82f, 0.82f, 0.80f};
const OtkColor otk_button_light = {0.97f, 0.97f, 0.97f};
const OtkColor otk_button_shade = {0.35f, 0.35f, 0.35f};
const OtkColor otk_button_text = {0.08f, 0.08f, 0.10f};

OtkColor OtkSetColor(float r, float g, float b) { return OtkColor{r, g, b}; }
