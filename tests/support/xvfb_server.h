// xvfb_server.h - a private virtual X server for one test program.
//
// The server is started with -displayfd, so the display number is known
// only once the server is ready to accept clients: no sleeping, no guessed
// display numbers. The destructor stops it.
#ifndef TESTS_SUPPORT_XVFB_SERVER_H
#define TESTS_SUPPORT_XVFB_SERVER_H

#include <string>
#include <vector>
#include <cstdint>
#include <sys/types.h>

class XvfbServer {
public:
    // Starts `Xvfb -displayfd FD -screen 0 WxHx24 -nolisten tcp`; on success
    // `ok()` is true and `display()` holds ":N".
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string &display() const { return display_; }
    const std::string &error() const { return error_; }
    // Sets DISPLAY in this process's environment to the server.
    void export_display() const;
    // Stops the server now (the destructor does it otherwise).
    void stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

// An RGB picture of the whole screen (or of one window) taken with
// XGetImage: width * height * 3 bytes, rows top to bottom.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Takes a picture of the root window of `display` (or of the window with id
// `window` when it is not 0). Returns false when the display cannot be opened.
bool take_screenshot(const std::string &display, ScreenShot &out, unsigned long window = 0);
// Writes a binary PPM (convert it to PNG to look at it).
bool write_ppm(const ScreenShot &shot, const std::string &path);

// Sends `window` the window manager's WM_PROTOCOLS message `protocol` (for
// example "WM_DELETE_WINDOW", the close request) over the connection `dpy`
// and waits until the server has it. `dpy` is an Xlib Display.
bool send_wm_protocol(struct _XDisplay *dpy, unsigned long window, const char *protocol);

#endif
