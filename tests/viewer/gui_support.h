// gui_support.h - finding the viewer's window on a private X server and
// acting on it as a user or a window manager would.
#ifndef TESTS_VIEWER_GUI_SUPPORT_H
#define TESTS_VIEWER_GUI_SUPPORT_H

#include <string>

struct FoundWindow {
    unsigned long id = 0;  // 0: none found
    int x = 0, y = 0;      // top-left corner on the root window
    int width = 0, height = 0;
};

// Waits up to timeout_s for a mapped top-level window of width x height.
FoundWindow wait_for_window(const std::string &display, int width, int height, double timeout_s);
// Moves the pointer to (x, y) of the window and clicks the left button (XTest).
bool click_in_window(const std::string &display, const FoundWindow &w, int x, int y);
// Sends the window manager's close request (WM_DELETE_WINDOW).
bool send_delete_window(const std::string &display, const FoundWindow &w);

#endif
