// gui_test.h - what GUI tests do on a private X server: take pictures of
// the screen and compare pixels, find a program's window, and act on it as
// a user (XTest clicks) or a window manager (WM_PROTOCOLS messages) would.
// Every helper opens its own short connection to `display` and waits until
// the server has done what was asked before it returns. The server itself
// is in xvfb_server.h.
#ifndef TESTS_SUPPORT_GUI_TEST_H
#define TESTS_SUPPORT_GUI_TEST_H

#include <gtest/gtest.h>

#include "xvfb_server.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An RGB picture of the whole screen (or of one window) taken with
// XGetImage: width * height * 3 bytes, rows top to bottom, each channel
// scaled to 0..255 whatever the depth.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Takes a picture of the root window of `display` (or of the window with id
// `window` when it is not 0). False when the display cannot be opened or
// the window is gone.
bool take_screenshot(const std::string &display, ScreenShot &out, unsigned long window = 0);
// Writes a binary PPM (convert it to PNG to look at it).
bool write_ppm(const ScreenShot &shot, const std::string &path);
// Reads a binary PPM of 255 levels as write_ppm writes it; false when it
// cannot.
bool read_ppm(const std::string &path, ScreenShot &out);
// Where a test program keeps the pictures it writes for a person to look
// at: `name` in the folder pictures/ beside the program in its build folder
// (made when missing), never the current folder, so that a run from the
// source tree leaves nothing in it. "" when the folder cannot be made.
std::string picture_path(const std::string &name);

// Whether each of the pixel's red, green and blue lies within `tol` of r, g, b.
bool rgb_near(const uint8_t *px, int r, int g, int b, int tol);
// The same for pixel (x, y) of `s`, naming its colour when it fails.
::testing::AssertionResult pixel_near(const ScreenShot &s, int x, int y, int r, int g, int b,
                                      int tol);

struct FoundWindow {
    unsigned long id = 0;  // 0: none found
    int x = 0, y = 0;      // top-left corner on the root window
    int width = 0, height = 0;
};

// Waits up to timeout_s for a mapped top-level window of width x height
// (with no window manager, a direct child of the root).
FoundWindow wait_for_window(const std::string &display, int width, int height, double timeout_s);

// Waits up to timeout_s for a viewable window, anywhere in the tree (a
// window manager's frame may hold it), whose class hint's name is
// `res_name`; its size is its own, without the frame.
FoundWindow wait_for_named_window(const std::string &display, const char *res_name,
                                  double timeout_s);
// The window's current size; false when it is gone.
bool window_size(const std::string &display, unsigned long window, int *width, int *height);
// Whether a window manager has announced itself on the root window.
bool window_manager_running(const std::string &display);
// Asks the window manager to close `window` (_NET_CLOSE_WINDOW), as its
// close button or key would.
bool ask_window_manager_to_close(const std::string &display, unsigned long window);

// Presses mouse button `button` at (x, y) of `window` and releases it at
// (to_x, to_y), with XTest. False when the server has no XTest.
bool drag_in_window(const std::string &display, unsigned long window, unsigned button, int x, int y,
                    int to_x, int to_y);
// A left click: pressed and released at (x, y) of `window`.
bool click_in_window(const std::string &display, unsigned long window, int x, int y);

// Sends `window` the window manager's WM_PROTOCOLS message `protocol` (for
// example "WM_DELETE_WINDOW", the close request).
bool send_wm_protocol(const std::string &display, unsigned long window, const char *protocol);

struct ChildResult;

// Runs `body` in a child whose DISPLAY is a private server of its own;
// once the child has written the line "ready" the server is killed, and
// the child is given `seconds` to end. A child still running then is
// killed and reported as timed out.
ChildResult run_until_server_killed(const std::function<void()> &body, double seconds);

#endif
