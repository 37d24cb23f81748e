// otk_init_window.cpp - OtkInitWindow, the one place that names the X11
// platform, so that headless programs link without it.
#include "x11_platform_table.h"
#include "x11_window.h"

void OtkInitWindow(int width, int height, int argc, char **argv) {
    // The kit defines no options of its own yet; argv[0] names the window.
    otk_x11_set_program_name(argc, argv);
    otk_core_start(&otk_x11_platform, width, height);
}
