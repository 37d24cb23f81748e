// gui_test.h - what the kit's GUI test programs share: one private Xvfb for
// the whole program and pixel comparisons that say what they found.
// Linking `gui_test_main` gives the program a main() that starts the server
// before the first test (and exports DISPLAY) and stops it after the last.
#ifndef TESTS_SUPPORT_GUI_TEST_H
#define TESTS_SUPPORT_GUI_TEST_H

#include <gtest/gtest.h>

#include "xvfb_server.h"

#include <cstdint>

// The program's server (1024 x 768); null outside the tests.
XvfbServer *test_server();

// Whether each of the pixel's red, green and blue lies within `tol` of r, g, b.
bool rgb_near(const uint8_t *px, int r, int g, int b, int tol);
// The same for pixel (x, y) of `s`, naming its colour when it fails.
::testing::AssertionResult pixel_near(const ScreenShot &s, int x, int y, int r, int g, int b, int tol);

#endif
