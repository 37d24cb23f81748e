// init_window.cpp - OtkInitWindow, the one place that names the X11
// platform, so that headless programs link without it.
#include "kit_core.h"

void OtkInitWindow(int width, int height, int argc, char **argv) {
    // The kit defines no options of its own yet.
    (void)argc;
    (void)argv;
    otk_core_start(&otk_x11_platform, width, height);
}
