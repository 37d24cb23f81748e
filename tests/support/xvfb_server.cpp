// xvfb_server.cpp - start and stop a private Xvfb; grab screen pixels; send
// what a window manager would.
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = std::string("pipe: ") + strerror(errno);
        return;
    }
    // The read end must not leak into the server; the write end must.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset", "+extension", "GLX"};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Keep the test's output readable: the server's chatter goes nowhere.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error_ = std::string("cannot start Xvfb: ") + strerror(rc);
        return;
    }
    pid_ = pid;

    // Read "N\n"; give up after 20 s or when the server dies.
    std::string num;
    for (;;) {
        struct pollfd p = {fds[0], POLLIN, 0};
        int r = poll(&p, 1, 20000);
        if (r <= 0) { error_ = "Xvfb did not report a display"; break; }
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) { error_ = "Xvfb ended before reporting a display"; break; }
        if (c == '\n') break;
        num.push_back(c);
    }
    close(fds[0]);
    if (!error_.empty() || num.empty()) {
        if (error_.empty()) error_ = "Xvfb reported no display";
        stop();
        return;
    }
    display_ = ":" + num;
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

void XvfbServer::export_display() const { setenv("DISPLAY", display_.c_str(), 1); }

bool take_screenshot(const std::string &display, ScreenShot &out, unsigned long window) {
    Display *dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    Window w = window ? window : DefaultRootWindow(dpy);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, w, &attr)) {
        XCloseDisplay(dpy);
        return false;
    }
    XImage *img = XGetImage(dpy, w, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (!img) {
        XCloseDisplay(dpy);
        return false;
    }
    out.width = attr.width;
    out.height = attr.height;
    out.rgb.assign(size_t(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            uint8_t *d = &out.rgb[(size_t(y) * out.width + x) * 3];
            d[0] = uint8_t((px & img->red_mask) >> __builtin_ctzl(img->red_mask));
            d[1] = uint8_t((px & img->green_mask) >> __builtin_ctzl(img->green_mask));
            d[2] = uint8_t((px & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return true;
}

bool write_ppm(const ScreenShot &shot, const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", shot.width, shot.height);
    size_t n = fwrite(shot.rgb.data(), 1, shot.rgb.size(), f);
    return fclose(f) == 0 && n == shot.rgb.size();
}

bool send_wm_protocol(Display *dpy, unsigned long window, const char *protocol) {
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, protocol, False));
    ev.xclient.data.l[1] = CurrentTime;
    bool ok = XSendEvent(dpy, window, False, NoEventMask, &ev) != 0;
    XSync(dpy, False);
    return ok;
}
