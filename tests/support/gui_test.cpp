// gui_test.cpp - pictures, pixels, windows, clicks and window-manager
// messages on a private X server.
#include "gui_test.h"

#include "child_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {

// Errors from windows that vanish while we look are expected; ignore them.
int ignore_errors(Display *, XErrorEvent *) { return 0; }

// A connection of its own for one helper, with X errors ignored while it
// is open; closed (after the server has caught up) when it goes.
class Peer {
  public:
    // The X error handler belongs to the whole process, not to one connection, so the previous one
    // is kept here for the destructor to put back. When the display cannot be opened the handler
    // stays untouched and get() returns null, which each helper checks before its first request.
    explicit Peer(const std::string &display) : dpy_(XOpenDisplay(display.c_str())) {
        if (dpy_) old_ = XSetErrorHandler(ignore_errors);
    }
    ~Peer() {
        if (!dpy_) return;
        // Errors arrive asynchronously, so those of requests still queued must come in while
        // ignore_errors is installed; Xlib's default handler would end the test program. The round
        // trip also means that events and pointer moves sent by a helper have been processed by
        // the server when it returns.
        XSync(dpy_, False);
        XSetErrorHandler(old_);
        XCloseDisplay(dpy_);
    }
    // A copy would close the same connection twice.
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;
    Display *get() const { return dpy_; }

  private:
    Display *dpy_;
    XErrorHandler old_ = nullptr;
};

// One look at the direct children of the root; wait_for_window repeats it. Width and height must
// match exactly and do not include the window's border.
FoundWindow find_once(Display *dpy, int width, int height) {
    FoundWindow found;
    Window root = DefaultRootWindow(dpy), parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &kids, &n)) return found;
    // Children come bottom first: the topmost match is the newest window, not
    // one an earlier child left behind that the server has yet to remove.
    for (unsigned i = n; i-- > 0 && !found.id;) {
        XWindowAttributes a;
        // The window can vanish between XQueryTree and this request; the call then returns 0 and
        // the search goes on with the next one.
        if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
        if (a.map_state != IsViewable || a.width != width || a.height != height) continue;
        Window child;
        int x, y;
        if (!XTranslateCoordinates(dpy, kids[i], root, 0, 0, &x, &y, &child)) continue;
        found = {kids[i], x, y, a.width, a.height};
    }
    if (kids) XFree(kids);
    return found;
}

// One colour channel of a pixel, scaled from the bits its mask holds (5, 6,
// 8, 10 ...) to 0..255.
uint8_t channel(unsigned long px, unsigned long mask) {
    // __builtin_ctzl is undefined for 0, so an empty mask has to be caught first.
    if (mask == 0) return 0;
    // The largest value the channel can hold: mask 0xF800 has 11 trailing zeros, which gives 31.
    const unsigned long top = mask >> __builtin_ctzl(mask);
    const unsigned long v = (px & mask) >> __builtin_ctzl(mask);
    // Adding half of `top` rounds to nearest instead of down: with top 31, v = 16 gives (4080 +
    // 15) / 31 = 132, and v = 31 gives 255.
    return uint8_t((v * 255 + top / 2) / top);
}

// The topmost viewable window below `w` whose class hint names `res_name`.
FoundWindow find_named(Display *dpy, Window w, const char *res_name) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    FoundWindow found;
    if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return found;
    for (unsigned i = n; i-- > 0 && !found.id;) {
        XWindowAttributes a;
        // Skipping a window that is not viewable skips its whole subtree too, which loses nothing:
        // a window is viewable only when all its ancestors are mapped.
        if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable) continue;
        XClassHint hint = {nullptr, nullptr};
        if (XGetClassHint(dpy, kids[i], &hint)) {
            const bool named = hint.res_name && strcmp(hint.res_name, res_name) == 0;
            // Xlib allocated both strings for us; they are freed only after the comparison above
            // has used them.
            XFree(hint.res_name);
            XFree(hint.res_class);
            Window child;
            int x, y;
            if (named && XTranslateCoordinates(dpy, kids[i], root, 0, 0, &x, &y, &child)) {
                found = {kids[i], x, y, a.width, a.height};
                break;
            }
        }
        // Reached when this window has no class hint or another name, as a window manager's frame
        // may: its descendants are searched before the next sibling. An empty result lets the loop
        // go on.
        found = find_named(dpy, kids[i], res_name);
    }
    if (kids) XFree(kids);
    return found;
}

}  // namespace

FoundWindow wait_for_named_window(const std::string &display, const char *res_name,
                                  double timeout_s) {
    FoundWindow found;
    // One connection serves all the polls, so X errors stay ignored for the whole wait.
    Peer peer(display);
    if (!peer.get()) return found;
    poll_until(
        [&] {
            found = find_named(peer.get(), DefaultRootWindow(peer.get()), res_name);
            return found.id != 0;
        },
        timeout_s);
    return found;
}

bool window_size(const std::string &display, unsigned long window, int *width, int *height) {
    Peer peer(display);
    XWindowAttributes a;
    // On failure the caller's width and height are left as they were.
    if (!peer.get() || !XGetWindowAttributes(peer.get(), window, &a)) return false;
    *width = a.width;
    *height = a.height;
    return true;
}

bool window_manager_running(const std::string &display) {
    Peer peer(display);
    Display *dpy = peer.get();
    if (!dpy) return false;
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int rc = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                      &type, &format, &count, &after, &data);
    if (data) XFree(data);
    // A missing property also returns Success, but with type None and no items, so the return code
    // alone proves nothing.
    return rc == Success && type == XA_WINDOW && count == 1;
}

// Sends `dpy`'s server a 32-bit client message about `window` of `type`
// with two data words, to `to` with `mask`.
static bool send_client_message(Display *dpy, Window to, unsigned long window, const char *type,
                                long l0, long l1, long mask) {
    // Zeroed so that the data words not set below go out as 0.
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    // Nonzero means only that the event was sent, not that anyone acted on it. If `to` is gone,
    // the error arrives later and is swallowed by the caller's Peer.
    return XSendEvent(dpy, to, False, mask, &ev) != 0;
}

bool ask_window_manager_to_close(const std::string &display, unsigned long window) {
    Peer peer(display);
    Display *dpy = peer.get();
    // From a pager (source 2): the user's own request.
    return dpy &&
           send_client_message(dpy, DefaultRootWindow(dpy), window, "_NET_CLOSE_WINDOW",
                               CurrentTime, 2, SubstructureRedirectMask | SubstructureNotifyMask);
}

bool take_screenshot(const std::string &display, ScreenShot &out, unsigned long window) {
    Peer peer(display);
    Display *dpy = peer.get();
    if (!dpy) return false;
    Window w = window ? window : DefaultRootWindow(dpy);
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, w, &attr)) return false;
    // Fails as well, with a null image, for a window that is unmapped or reaches beyond the
    // screen.
    XImage *img = XGetImage(dpy, w, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (!img) return false;
    out.width = attr.width;
    out.height = attr.height;
    // Widened to size_t before multiplying, so that a large picture does not overflow int.
    out.rgb.assign(size_t(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            uint8_t *d = &out.rgb[(size_t(y) * out.width + x) * 3];
            d[0] = channel(px, img->red_mask);
            d[1] = channel(px, img->green_mask);
            d[2] = channel(px, img->blue_mask);
        }
    XDestroyImage(img);
    return true;
}

bool write_ppm(const ScreenShot &shot, const std::string &path) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", shot.width, shot.height);
    size_t n = fwrite(shot.rgb.data(), 1, shot.rgb.size(), f);
    // fclose comes first so that it runs even after a short write; buffered bytes may reach the
    // disk only then, and a full disk shows up in its result.
    return fclose(f) == 0 && n == shot.rgb.size();
}

bool read_ppm(const std::string &path, ScreenShot &out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    if (!(in >> magic >> out.width >> out.height >> max) || magic != "P6" || max != 255)
        return false;
    // Takes exactly the one whitespace byte after 255. Skipping whitespace with >> could swallow
    // first pixels whose bytes happen to be 10 or 32.
    in.get();
    out.rgb.resize(size_t(out.width) * out.height * 3);
    // A file with too few pixel bytes makes the read fail, but `out` already has the new size by
    // then.
    return bool(in.read(reinterpret_cast<char *>(out.rgb.data()), std::streamsize(out.rgb.size())));
}

std::string picture_path(const std::string &name) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the length it returned has to be given.
    std::string dir(exe, size_t(n));
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return "";
    dir.resize(slash);
    dir += "/pictures";
    // EEXIST is the normal case from the second picture on.
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return "";
    return dir + "/" + name;
}

bool rgb_near(const uint8_t *px, int r, int g, int b, int tol) {
    return std::abs(px[0] - r) <= tol && std::abs(px[1] - g) <= tol && std::abs(px[2] - b) <= tol;
}

::testing::AssertionResult pixel_near(const ScreenShot &s, int x, int y, int r, int g, int b,
                                      int tol) {
    // at() does not check its range: (x, y) must lie inside the picture.
    const uint8_t *px = s.at(x, y);
    if (rgb_near(px, r, g, b, tol)) return ::testing::AssertionSuccess();
    // The casts to int make the channels print as numbers; a uint8_t would be written as a
    // character.
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << int(px[0]) << " " << int(px[1]) << " "
           << int(px[2]) << ", wanted " << r << " " << g << " " << b;
}

FoundWindow wait_for_window(const std::string &display, int width, int height, double timeout_s) {
    FoundWindow found;
    Peer peer(display);
    if (!peer.get()) return found;
    poll_until([&] { return (found = find_once(peer.get(), width, height)).id != 0; }, timeout_s);
    return found;
}

bool drag_in_window(const std::string &display, unsigned long window, unsigned button, int x, int y,
                    int to_x, int to_y) {
    Peer peer(display);
    Display *dpy = peer.get();
    int ev, err, major, minor;
    if (!dpy || !XTestQueryExtension(dpy, &ev, &err, &major, &minor)) return false;
    Window root = DefaultRootWindow(dpy), child;
    int rx, ry;
    // Turns the window's origin into root coordinates, to which the offsets are added. The press
    // goes to whatever window is on top at that point, so `window` must not be covered there.
    if (!XTranslateCoordinates(dpy, window, root, 0, 0, &rx, &ry, &child)) return false;
    // Warped, not moved: a motion cannot take the pointer to another
    // screen of the display, a warp to that screen's root can.
    XWarpPointer(dpy, None, root, 0, 0, 0, 0, rx + x, ry + y);
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    // Left out for a plain click, so that no pointer movement comes between press and release.
    if (to_x != x || to_y != y) XWarpPointer(dpy, None, root, 0, 0, 0, 0, rx + to_x, ry + to_y);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    return true;
}

bool click_in_window(const std::string &display, unsigned long window, int x, int y) {
    return drag_in_window(display, window, 1, x, y, x, y);
}

// Goes straight to the window rather than through the root. With an empty event mask the server
// delivers it to the client that created the window, whatever events that client selected.
bool send_wm_protocol(const std::string &display, unsigned long window, const char *protocol) {
    Peer peer(display);
    Display *dpy = peer.get();
    return dpy &&
           send_client_message(dpy, window, window, "WM_PROTOCOLS",
                               long(XInternAtom(dpy, protocol, False)), CurrentTime, NoEventMask);
}

ChildResult run_until_server_killed(const std::function<void()> &body, double seconds) {
    XvfbServer doomed(640, 480);
    if (!doomed.ok()) {
        // `started` stays false, so the caller can tell that `body` never ran and finds the reason
        // in `err`.
        ChildResult none;
        none.err = doomed.error();
        return none;
    }
    const std::string display = doomed.display();
    Child child([display, body] {
        // Set in the forked child only; the test program keeps its own DISPLAY.
        setenv("DISPLAY", display.c_str(), 1);
        body();
    });
    // `body` must flush after writing "ready": its standard output is a pipe, which stdio buffers
    // in full. Without that line within 20 seconds the child gets no further time, and the server
    // is not killed under it.
    if (!child.started() || !child.wait_for_line("ready", 20)) return child.finish(0);
    kill(doomed.pid(), SIGKILL);
    doomed.stop();
    // `seconds` counts from the server's death, so a slow start does not use it up.
    return child.finish(seconds);
}
