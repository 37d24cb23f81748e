// platform_test.cpp - the X11/GLX platform on its own, under a private
// Xvfb: draw lists painted by hand, X events turned into kit events.
// gtest comes before the X headers, whose macros (None, Bool, ...) it
// would otherwise trip over.
#include <gtest/gtest.h>

#include "child_process.h"
#include "gl_painter.h"
#include "glx_context.h"
#include "x11_display.h"
#include "x11_platform_table.h"
#include "x11_test_control.h"
#include "gui_test.h"
#include "text_checks.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// 1. Stand-ins
// ---------------------------------------------------------------------------

namespace {
struct Recorded {
    std::vector<std::pair<int, int>> presses, clicks, resizes;
    std::vector<bool> visibility;
    int exposes = 0, closes = 0;
} rec;
}  // namespace

void otk_event_click(int px, int py, int x, int y) {
    rec.presses.push_back({px, py});
    rec.clicks.push_back({x, y});
}
void otk_event_visibility(bool visible) { rec.visibility.push_back(visible); }
void otk_event_resize(int w, int h) { rec.resizes.push_back({w, h}); }
void otk_event_expose(void) { ++rec.exposes; }
void otk_event_close(void) { ++rec.closes; }
[[noreturn]] void otk_event_lost_display(const char *message) {
    fprintf(stderr, "%s\n", message);
    _exit(1);
}

// ---------------------------------------------------------------------------
// 2. Fixture
// ---------------------------------------------------------------------------

namespace {

// Commands of a list with an atlas sample it (outside a label, its whole
// corner at (0, 0)).
OtkTexture texture_of(const OtkDrawList &l) {
    return l.atlas.side > 0 ? OTK_TEXTURE_ATLAS : OTK_TEXTURE_NONE;
}

void add_rect(OtkDrawList &l, float x0, float y0, float x1, float y1, OtkColor c) {
    OtkDrawCmd b{OTK_DRAW_TRIANGLES, 1.f, texture_of(l), uint32_t(l.vertices.size()), 6};
    const float p[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (auto &q : p) l.vertices.push_back({q[0], q[1], 0, 0, c.r, c.g, c.b});
    l.commands.push_back(b);
}

void add_line(OtkDrawList &l, float x0, float y0, float x1, float y1, float width, OtkColor c) {
    l.commands.push_back({OTK_DRAW_LINES, width, texture_of(l), uint32_t(l.vertices.size()), 2});
    l.vertices.push_back({x0, y0, 0, 0, c.r, c.g, c.b});
    l.vertices.push_back({x1, y1, 0, 0, c.r, c.g, c.b});
}

// The window is opened once for the program and closed at its end, which
// stops the painter and parks the connections: closing the last GLX
// connection would make Mesa unload its driver, whose one-time allocations
// then read as leaks to LeakSanitizer. Closing and opening again is tested
// in a child process.
class Platform : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!otk_x11.display && test_server().ok()) opened = otk_x11_platform.open(640, 480);
    }
    static void TearDownTestSuite() {
        if (opened) otk_x11_platform.close(true);
        opened = false;
    }
    void SetUp() override {
        ASSERT_TRUE(test_server().ok()) << test_server().error();
        ASSERT_TRUE(opened);
        rec = Recorded();
        peer = XOpenDisplay(test_server().display().c_str());
        ASSERT_NE(peer, nullptr);
        otk_x11_platform.map();
        settle();
    }
    void TearDown() override {
        if (peer) XCloseDisplay(peer);
    }
    // Polls the platform until `done` holds or a couple of seconds pass.
    template <class F>
    bool pump_until(F done) {
        const double deadline = monotonic_seconds() + 3.0;
        while (!done()) {
            if (monotonic_seconds() > deadline) return false;
            otk_x11_platform.poll_events();
            if (done()) break;
            struct pollfd p = {ConnectionNumber(otk_x11.display), POLLIN, 0};
            poll(&p, 1, 10);
        }
        return true;
    }
    // Lets every request of both connections reach the server and the
    // resulting events reach us.
    void settle() {
        XSync(peer, False);
        XSync(otk_x11.display, False);
        otk_x11_platform.poll_events();
    }
    // Paints `list`, waits until the server has it and takes the window's
    // picture (saved as `ppm` for a person to look at).
    bool paint_and_shoot(const OtkDrawList &list, ScreenShot &s, const char *ppm) {
        if (!otk_x11_platform.submit(list) || !otk_x11_painter_idle_within(5)) return false;
        if (!take_screenshot(test_server().display(), s, otk_x11.window)) return false;
        write_ppm(s, picture_path(ppm));
        return true;
    }
    Display *peer = nullptr;
    static bool opened;
};
bool Platform::opened = false;

// Colours match within 3 of each channel.
::testing::AssertionResult pixel_is(const ScreenShot &s, int x, int y, int r, int g, int b) {
    return pixel_near(s, x, y, r, g, b, 3);
}

// A forked child must not use the parent's connection (the two would
// share one protocol stream); it starts from a platform that never opened.
void forget_inherited_connection() { otk_x11_test_forget_platform(); }

}  // namespace

// ---------------------------------------------------------------------------
// 3. Window and painting
// ---------------------------------------------------------------------------

TEST_F(Platform, WindowHasTheAskedSizeAndCloseProtocol) {
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(peer, otk_x11.window, &wa));
    EXPECT_EQ(wa.width, 640);
    EXPECT_EQ(wa.height, 480);

    Atom *protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(peer, otk_x11.window, &protocols, &count));
    Atom del = XInternAtom(peer, "WM_DELETE_WINDOW", False);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || protocols[i] == del;
    XFree(protocols);
    EXPECT_TRUE(found);

    int double_buffered = 0;
    glXGetFBConfigAttrib(otk_x11.display, otk_x11.fbconfig, GLX_DOUBLEBUFFER, &double_buffered);
    EXPECT_TRUE(double_buffered);

    EXPECT_TRUE(otk_x11.mapped);
    ASSERT_TRUE(XGetWindowAttributes(peer, otk_x11.window, &wa));
    EXPECT_EQ(wa.map_state, IsViewable);
}

namespace {
// The property `name` of the window as `type`, in 8- or 32-bit items as
// the server holds them (longs for 32-bit items, as Xlib gives them).
std::vector<long> property_of(Display *dpy, Window w, const char *name, Atom type, int format) {
    Atom actual = None;
    int actual_format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False, type, &actual,
                           &actual_format, &count, &left, &data) != Success)
        return items;
    if (actual == type && actual_format == format)
        for (unsigned long i = 0; i < count; ++i)
            items.push_back(format == 8 ? long(data[i]) : reinterpret_cast<long *>(data)[i]);
    XFree(data);
    return items;
}
std::string text_of(const std::vector<long> &bytes) {
    std::string t;
    for (long b : bytes) t += char(b);
    return t;
}
}  // namespace

// What a window manager reads of the window: its names in UTF-8 beside
// the old encoding, whose process on which machine it is, that it takes
// the focus, and that it answers pings as well as the close.
TEST_F(Platform, TheWindowTellsTheWindowManagerWhatItIs) {
    const Window w = otk_x11.window;
    const Atom utf8 = XInternAtom(peer, "UTF8_STRING", False);
    EXPECT_EQ(text_of(property_of(peer, w, "_NET_WM_NAME", utf8, 8)), "Otk");
    EXPECT_EQ(text_of(property_of(peer, w, "_NET_WM_ICON_NAME", utf8, 8)), "Otk");
    EXPECT_EQ(text_of(property_of(peer, w, "WM_ICON_NAME", XA_STRING, 8)), "Otk");
    EXPECT_EQ(property_of(peer, w, "_NET_WM_PID", XA_CARDINAL, 32), std::vector<long>{getpid()});
    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host), 0);
    EXPECT_EQ(text_of(property_of(peer, w, "WM_CLIENT_MACHINE", XA_STRING, 8)), host);
    XWMHints *hints = XGetWMHints(peer, w);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & InputHint);
    EXPECT_TRUE(hints->input);
    XFree(hints);
    Atom *protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(peer, w, &protocols, &count));
    std::vector<Atom> got(protocols, protocols + count);
    XFree(protocols);
    EXPECT_EQ(got, (std::vector<Atom>{XInternAtom(peer, "WM_DELETE_WINDOW", False),
                                      XInternAtom(peer, "_NET_WM_PING", False)}));
}

// A ping comes back to the root window, the same message but for its
// window; it closes nothing.
TEST_F(Platform, APingIsAnsweredOnTheRootWindow) {
    const Window root = DefaultRootWindow(peer);
    XSelectInput(peer, root, SubstructureNotifyMask);
    XEvent ping = {};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = otk_x11.window;
    ping.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = long(XInternAtom(peer, "_NET_WM_PING", False));
    ping.xclient.data.l[1] = 4242;
    ping.xclient.data.l[2] = long(otk_x11.window);
    ASSERT_TRUE(XSendEvent(peer, otk_x11.window, False, NoEventMask, &ping));
    XSync(peer, False);
    XEvent answer = {};
    const bool answered = pump_until([&] {
        XSync(otk_x11.display, False);
        return XCheckTypedWindowEvent(peer, root, ClientMessage, &answer) == True;
    });
    XSelectInput(peer, root, NoEventMask);
    ASSERT_TRUE(answered) << "no answer on the root window";
    EXPECT_EQ(answer.xclient.window, root);
    EXPECT_EQ(Atom(answer.xclient.data.l[0]), XInternAtom(peer, "_NET_WM_PING", False));
    EXPECT_EQ(answer.xclient.data.l[1], 4242);
    EXPECT_EQ(Window(answer.xclient.data.l[2]), otk_x11.window);
    EXPECT_EQ(rec.closes, 0);
}

TEST_F(Platform, PaintsClearColourTrianglesAndLinesAtTheirPixels) {
    OtkDrawList list;
    list.reset(640, 480, OtkColor{0.2f, 0.4f, 0.6f});
    add_rect(list, 100, 100, 200, 150, {1, 0, 0});
    add_line(list, 50, 300.5f, 590, 300.5f, 3, {0, 1, 0});
    add_line(list, 400.5f, 20, 400.5f, 80, 1, {1, 1, 1});
    // A command reaching past the vertices must be skipped, not read.
    list.commands.push_back({OTK_DRAW_TRIANGLES, 0.f, OTK_TEXTURE_NONE, 4, 600});
    // Painted last: a yellow square over part of the red one.
    add_rect(list, 180, 130, 220, 170, {1, 1, 0});
    ScreenShot s;
    ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_paint.ppm"));
    ASSERT_EQ(s.width, 640);
    ASSERT_EQ(s.height, 480);
    EXPECT_TRUE(pixel_is(s, 5, 5, 51, 102, 153));     // clear colour
    EXPECT_TRUE(pixel_is(s, 150, 120, 255, 0, 0));    // inside the red rectangle
    EXPECT_TRUE(pixel_is(s, 99, 120, 51, 102, 153));  // just left of it
    EXPECT_TRUE(pixel_is(s, 190, 140, 255, 255, 0));  // the later square on top
    EXPECT_TRUE(pixel_is(s, 210, 165, 255, 255, 0));
    EXPECT_TRUE(pixel_is(s, 320, 300, 0, 255, 0));  // the 3-pixel line...
    EXPECT_TRUE(pixel_is(s, 320, 299, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 320, 301, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 320, 303, 51, 102, 153));  // ...and no wider
    EXPECT_TRUE(pixel_is(s, 40, 300, 51, 102, 153));   // nor longer
    EXPECT_TRUE(pixel_is(s, 400, 50, 255, 255, 255));  // the 1-pixel line
    EXPECT_TRUE(pixel_is(s, 402, 50, 51, 102, 153));
}

TEST_F(Platform, ResizeIsReportedAndThePaintFillsTheNewSize) {
    // Both sides, then one side at a time: each change is reported.
    for (const auto &size : {std::make_pair(400, 200), std::make_pair(400, 300),
                             std::make_pair(640, 300), std::make_pair(400, 300)}) {
        XResizeWindow(peer, otk_x11.window, unsigned(size.first), unsigned(size.second));
        settle();
        ASSERT_TRUE(pump_until([&] { return !rec.resizes.empty() && rec.resizes.back() == size; }))
            << size.first << " x " << size.second;
    }

    OtkDrawList list;
    list.reset(400, 300, OtkColor{0, 0, 0});
    add_rect(list, 200, 0, 400, 300, {0, 0, 1});
    ScreenShot s;
    ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_resize.ppm"));
    ASSERT_EQ(s.width, 400);
    EXPECT_TRUE(pixel_is(s, 399, 299, 0, 0, 255));
    EXPECT_TRUE(pixel_is(s, 199, 150, 0, 0, 0));
    EXPECT_TRUE(pixel_is(s, 200, 150, 0, 0, 255));

    XResizeWindow(peer, otk_x11.window, 640, 480);  // as the other tests expect
    settle();
    EXPECT_TRUE(pump_until([] { return rec.resizes.back() == std::make_pair(640, 480); }));
}

// Each list handed over is painted with one swap of the buffers, and a
// list of a new size with one more (the empty frame that tells the driver
// the size) before it; nothing is swapped while no list comes, nor for a
// list larger than the driver can paint.
TEST_F(Platform, OneSwapForEachPaintedListAndNoneOtherwise) {
    auto list_of = [](int w, int h) {
        OtkDrawList l;
        l.reset(w, h, OtkColor{0, 0, 0});
        add_rect(l, 0, 0, 10, 10, {1, 1, 1});
        return l;
    };
    auto counts = [] {
        long paints = 0, swaps = 0;
        otk_x11_painter_counts(&paints, &swaps);
        return std::make_pair(paints, swaps);
    };
    auto paint = [&](const OtkDrawList &l) {
        EXPECT_TRUE(otk_x11_platform.submit(l));
        EXPECT_TRUE(otk_x11_painter_idle_within(5));
    };
    paint(list_of(640, 480));  // the drawable's size as the driver knows it
    const struct {
        const char *what;
        int w, h, lists;
        long paints, swaps;
    } steps[] = {
        {"the same size, five times", 640, 480, 5, 5, 5},
        {"no list", 640, 480, 0, 0, 0},
        {"a new size", 320, 240, 1, 1, 2},
        {"that size again", 320, 240, 2, 2, 2},
        {"a new height alone", 320, 480, 1, 1, 2},
        {"a new width alone", 640, 480, 1, 1, 2},
        {"back to the smaller", 320, 240, 1, 1, 2},
        {"back to the first", 640, 480, 1, 1, 2},
        {"too large to paint", otk_x11.max_side + 1, 480, 2, 0, 0},
        {"the first size after it", 640, 480, 1, 1, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = counts();
        for (int k = 0; k < step.lists; ++k) paint(list_of(step.w, step.h));
        const double quiet = monotonic_seconds() + 0.1;
        pump_until([&] { return monotonic_seconds() > quiet; });
        const auto after = counts();
        EXPECT_EQ(after.first - before.first, step.paints);
        EXPECT_EQ(after.second - before.second, step.swaps);
    }
}

// Lists handed over while the painter is busy replace one another: what is
// painted next is the newest, never one that waited behind it, however
// many came (each lands in another of the hand-over's slots).
TEST_F(Platform, TheNewestListIsPaintedWhenSeveralComeWhileThePainterIsBusy) {
    OtkDrawList busy;
    busy.reset(640, 480, OtkColor{0, 0, 0});
    for (int k = 0; k < 20000; ++k) add_rect(busy, 0, 0, 640, 480, {0.5f, 0.5f, 0.5f});
    const OtkColor colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
    for (int waiting = 1; waiting <= 5; ++waiting) {
        SCOPED_TRACE(waiting);
        ASSERT_TRUE(otk_x11_painter_idle_within(5));
        ASSERT_TRUE(otk_x11_platform.submit(busy));
        ASSERT_TRUE(poll_until([] { return otk_x11_painter_painting(); }, 5));
        for (int k = 0; k < waiting; ++k) {
            OtkDrawList l;
            l.reset(640, 480, colours[(waiting + k) % 5]);
            ASSERT_TRUE(otk_x11_platform.submit(l));
        }
        ASSERT_TRUE(otk_x11_painter_idle_within(10));
        ScreenShot s;
        ASSERT_TRUE(take_screenshot(test_server().display(), s, otk_x11.window));
        const OtkColor newest = colours[(2 * waiting - 1) % 5];
        EXPECT_TRUE(pixel_is(s, 320, 240, int(newest.r * 255), int(newest.g * 255),
                             int(newest.b * 255)));
    }
}

namespace {

// An atlas made by hand: side x side texels, its corner whole. Versions
// are new across all the atlases of the program, as the kit's are.
struct HandAtlas {
    int side;
    std::vector<uint8_t> pixels;
    uint64_t version;
    explicit HandAtlas(int s) : side(s), pixels(size_t(s) * size_t(s), 0), version(++versions) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) pixels[size_t(y) * size_t(s) + size_t(x)] = 255;
    }
    // Writes a picture of w x h texels at (x, y), each texel coverage(x, y).
    template <class F>
    void put(int x, int y, int w, int h, F coverage) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                pixels[size_t(y + r) * size_t(side) + size_t(x + c)] = uint8_t(coverage(c, r));
        version = ++versions;
    }
    // The list samples the atlas as it is now, changed from `from` by `rects`.
    void show_in(OtkDrawList &l, uint64_t from, std::initializer_list<OtkAtlasRect> rects) const {
        l.atlas.side = side;
        l.atlas.pixels = pixels.data();
        l.atlas.version = version;
        l.atlas.changed_from = from;
        l.atlas.changed.assign(rects.begin(), rects.end());
    }
    static uint64_t versions;
};
uint64_t HandAtlas::versions = 1000;

// A label: its two triangles over pixels [x, x + w) x [y, y + h), in
// `color`, sampling the picture at texel (tx, ty) of the list's atlas, and
// its own triangles (a rectangle over the same pixels, in `triangles`) for
// a painter without the atlas.
void add_label(OtkDrawList &l, int x, int y, int w, int h, int tx, int ty, OtkColor color,
               OtkColor triangles) {
    static const float kept[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    static std::vector<std::vector<float>> sizes;  // live to the end of the program
    std::vector<float> rect(kept, kept + 12);
    for (size_t i = 0; i < 12; i += 2) rect[i] *= float(w), rect[i + 1] *= float(h);
    sizes.push_back(rect);
    const uint32_t first = uint32_t(l.vertices.size());
    add_rect(l, float(x), float(y), float(x + w), float(y + h), color);
    const float s = float(l.atlas.side);
    const float u0 = float(tx) / s, v0 = float(ty) / s, u1 = float(tx + w) / s,
                v1 = float(ty + h) / s;
    const float uv[6][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 6; ++i) {
        l.vertices[first + i].u = uv[i][0];
        l.vertices[first + i].v = uv[i][1];
    }
    l.labels.push_back(
        OtkDrawLabel{first, first, float(x), float(y), triangles, sizes.back().data(), 6});
}

// Coverage full in columns [from, from + 4) of each row, none elsewhere.
auto stripe(int from) {
    return [from](int x, int) { return x >= from && x < from + 4 ? 255 : 0; };
}

const OtkColor magenta{1, 0, 1};

}  // namespace

// Pictures show their coverage in their colour, blended over what lies
// below; whatever the list paints after a label covers it.
TEST_F(Platform, LabelPicturesPaintInTheListsOrder) {
    HandAtlas atlas(512);
    atlas.put(10, 10, 40, 20, [](int, int) { return 255; });
    atlas.put(60, 10, 40, 20, [](int, int) { return 128; });
    OtkDrawList list;
    list.reset(640, 480, OtkColor{0, 0, 0});
    atlas.show_in(list, 0, {});
    add_rect(list, 90, 90, 120, 130, {1, 0, 0});
    add_label(list, 100, 100, 40, 20, 10, 10, {0, 1, 0}, magenta);  // over the red
    add_label(list, 300, 100, 40, 20, 60, 10, {1, 1, 1}, magenta);  // half covered
    add_label(list, 100, 300, 40, 20, 10, 10, {0, 0, 1}, magenta);  // nothing over it
    add_rect(list, 130, 110, 150, 130, {1, 1, 0});                  // over label 1
    add_line(list, 290, 110.5f, 350, 110.5f, 1, {0, 1, 1});         // across label 2
    add_label(list, 100, 310, 40, 20, 10, 10, {1, 1, 1}, magenta);  // over label 3
    ScreenShot s;
    ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_labels.ppm"));
    EXPECT_TRUE(pixel_is(s, 105, 105, 0, 255, 0));    // label 1 over the red rectangle
    EXPECT_TRUE(pixel_is(s, 95, 105, 255, 0, 0));     // the red beside it
    EXPECT_TRUE(pixel_is(s, 135, 115, 255, 255, 0));  // the later square over label 1
    EXPECT_TRUE(pixel_is(s, 135, 105, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 320, 105, 128, 128, 128));  // half coverage
    EXPECT_TRUE(pixel_is(s, 320, 110, 0, 255, 255));    // the later line over label 2
    EXPECT_TRUE(pixel_is(s, 120, 305, 0, 0, 255));      // label 3 alone
    EXPECT_TRUE(pixel_is(s, 120, 315, 255, 255, 255));  // its later copy over it
    EXPECT_TRUE(pixel_is(s, 141, 305, 0, 0, 0));        // nothing past a picture
}

// Frame after frame the atlas changes: new pictures named as changed, a
// side twice as large, a list that was never painted in between (its
// change named only there). Each label shows its own texels.
TEST_F(Platform, TheTextureFollowsTheAtlasChangeByChange) {
    auto atlas = std::make_unique<HandAtlas>(512);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        const uint64_t from = atlas->version;
        if (frame == 20) atlas = std::make_unique<HandAtlas>(1024);
        const int w = 70, h = 50, row = frame == 20 ? 900 : (frame % 8) * 60 + 10;
        std::vector<OtkAtlasRect> changed;
        for (int k = 0; k < 6; ++k) {
            atlas->put(2 + 80 * k + (frame % 3), row, w, h, stripe((frame * 7 + k * 13) % (w - 4)));
            changed.push_back(OtkAtlasRect{2 + 80 * k + (frame % 3), row, w, h});
        }
        if (frame == 30) {
            // A change in a list never painted: this list names only its own.
            atlas->put(2, row, w, h, stripe(0));
            changed = {OtkAtlasRect{82, row, w, h}};
        }
        OtkDrawList list;
        list.reset(640, 480, OtkColor{0, 0, 0});
        atlas->show_in(list, frame == 30 ? atlas->version - 1 : from, {});
        list.atlas.changed.assign(changed.begin(), changed.end());
        for (int k = 0; k < 6; ++k)
            add_label(list, 10 + 100 * k, 200, w, h, 2 + 80 * k + (frame % 3), row, {0, 1, 0},
                      magenta);
        ScreenShot s;
        ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_pictures.ppm"));
        for (int k = 0; k < 6; ++k) {
            const int from_column = frame == 30 && k == 0 ? 0 : (frame * 7 + k * 13) % (w - 4);
            const int x = 10 + 100 * k, y = 200 + h / 2;
            EXPECT_TRUE(pixel_is(s, x + from_column + 1, y, 0, 255, 0)) << k;
            EXPECT_TRUE(pixel_is(s, x + (from_column + 6) % w, y, 0, 0, 0)) << k;
        }
    }
}

// An atlas the driver cannot take is not sampled: each label is painted
// from its own triangles in its place, whether the platform knows the
// texture to be too large or the driver refuses it (told that it has
// larger ones than it has). The next list whose atlas it takes has its
// pictures again.
TEST_F(Platform, AnAtlasTheDriverCannotTakeLeavesTheLabelsToTheirTriangles) {
    const int real_max = otk_x11.max_texture_side;
    HandAtlas usable(512);
    usable.put(10, 10, 40, 20, [](int, int) { return 255; });
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused by the driver" : "too large for the driver");
        otk_x11.max_texture_side = refused ? 4 * real_max : 256;
        OtkDrawList list;
        list.reset(640, 480, OtkColor{0, 0, 0});
        usable.show_in(list, 0, {});
        // A side larger than the driver takes, with no pixels: none is read.
        if (refused) {
            list.atlas.side = 2 * real_max;
            list.atlas.pixels = nullptr;
        }
        add_label(list, 100, 100, 40, 20, 10, 10, {0, 1, 0}, magenta);
        add_rect(list, 120, 90, 130, 130, {1, 1, 0});  // over the label
        add_label(list, 100, 300, 40, 20, 10, 10, {0, 1, 0}, {0, 0, 1});
        ScreenShot s;
        ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_refused.ppm"));
        EXPECT_TRUE(pixel_is(s, 110, 110, 255, 0, 255));
        EXPECT_TRUE(pixel_is(s, 125, 110, 255, 255, 0));
        EXPECT_TRUE(pixel_is(s, 135, 110, 255, 0, 255));
        EXPECT_TRUE(pixel_is(s, 110, 310, 0, 0, 255));

        otk_x11.max_texture_side = real_max;
        usable.show_in(list, 0, {});
        ASSERT_TRUE(paint_and_shoot(list, s, "otk_gui_platform_refused.ppm"));
        EXPECT_TRUE(pixel_is(s, 110, 110, 0, 255, 0));
        EXPECT_TRUE(pixel_is(s, 125, 110, 255, 255, 0));
        EXPECT_TRUE(pixel_is(s, 110, 310, 0, 255, 0));
    }
}

// ---------------------------------------------------------------------------
// 4. Events
// ---------------------------------------------------------------------------

TEST_F(Platform, OnlyAButton1PressAndReleaseInsideTheWindowClick) {
    auto click = [&](unsigned button, int px, int py, int qx, int qy) {
        ASSERT_TRUE(
            drag_in_window(test_server().display(), otk_x11.window, button, px, py, qx, qy));
        settle();
    };
    click(3, 100, 100, 100, 100);  // another button
    click(1, 10, 10, 700, 10);     // dragged off the window
    click(1, 10, 10, 640, 10);     // released just past the right edge
    click(1, 10, 10, 10, 480);     // and just past the bottom
    click(1, 123, 45, 123, 45);    // a real click
    click(1, 10, 10, 639, 479);    // released on the last pixel: a click there
    ASSERT_TRUE(pump_until([] { return rec.clicks.size() >= 2; }));
    settle();
    ASSERT_EQ(rec.clicks.size(), 2u);
    EXPECT_EQ(rec.clicks[0], std::make_pair(123, 45));
    EXPECT_EQ(rec.clicks[1], std::make_pair(639, 479));
    // The kit hears where each press began: it clicks the button under both.
    EXPECT_EQ(rec.presses[0], std::make_pair(123, 45));
    EXPECT_EQ(rec.presses[1], std::make_pair(10, 10));
}

TEST_F(Platform, DeleteWindowMessageIsTheCloseEvent) {
    // Another protocol message first: not a close.
    ASSERT_TRUE(send_wm_protocol(test_server().display(), otk_x11.window, "WM_TAKE_FOCUS"));
    ASSERT_TRUE(send_wm_protocol(test_server().display(), otk_x11.window, "WM_DELETE_WINDOW"));
    settle();
    ASSERT_TRUE(pump_until([] { return rec.closes > 0; }));
    EXPECT_EQ(rec.closes, 1);
}

// ---------------------------------------------------------------------------
// 5. Failures
// ---------------------------------------------------------------------------

// Exit codes of the child name the step that went wrong.
TEST(PlatformLifecycle, MapsOnDemandClosesAndOpensAgain) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    ChildResult r = run_child(
        [] {
            forget_inherited_connection();
            rec = Recorded();
            if (!otk_x11_platform.open(320, 200)) _exit(10);
            XWindowAttributes wa;
            XGetWindowAttributes(otk_x11.display, otk_x11.window, &wa);
            if (wa.width != 320 || wa.height != 200) _exit(11);
            if (wa.map_state != IsUnmapped) _exit(12);  // mapped only on demand
            otk_x11_platform.map();
            XGetWindowAttributes(otk_x11.display, otk_x11.window, &wa);
            if (wa.map_state != IsViewable) _exit(13);
            // The server asks for the first paint of a newly mapped window.
            if (!poll_until([] { return otk_x11_platform.poll_events(), rec.exposes > 0; }, 3))
                _exit(14);
            if (!otk_x11_platform.close(true)) _exit(17);
            if (otk_x11.display || otk_x11.window) _exit(15);
            if (!otk_x11_platform.close(true)) _exit(18);  // a second close does nothing
            if (!otk_x11_platform.open(640, 480)) _exit(16);
            OtkDrawList list;
            list.reset(640, 480, OtkColor{1, 1, 1});
            otk_x11_platform.map();
            otk_x11_platform.submit(list);
            if (!otk_x11_platform.close(true)) _exit(19);
            _exit(0);
        },
        20);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST(PlatformFailure, NoDisplayWritesTheMessageAndFails) {
    ChildResult r = run_child(
        [] {
            forget_inherited_connection();
            setenv("DISPLAY", ":32765", 1);
            bool opened = otk_x11_platform.open(640, 480);
            _exit(opened ? 3 : 0);
        },
        10);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Error: Could not open display.\n");
}

// A checked call fails when the server refused one of its requests, even
// though the calls themselves got what they asked for, and says so in one
// line naming the server's error; calls that got nothing fail without a
// name; a failure given no text is silent. Freeing a colormap that does not
// exist is the refused request.
TEST(PlatformFailure, ACheckedCallFailsOnARefusedRequest) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    struct Case {
        bool refused, done;
        const char *failure;
        int status;  // 0: the call succeeded, 1: it failed
        const char *out;
    } const cases[] = {
        {true, true, "X11: could not free it", 1,
         "Error: X11: could not free it: BadColor (invalid Colormap parameter).\n"},
        {true, true, nullptr, 1, ""},
        {false, false, "X11: got nothing", 1, "Error: X11: got nothing.\n"},
        {false, true, "X11: never written", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.refused ? "refused" : "accepted") + (c.done ? ", done" : "") +
                     (c.failure ? "" : ", no text"));
        ChildResult r = run_child(
            [&] {
                forget_inherited_connection();
                otk_x11.display = XOpenDisplay(test_server().display().c_str());
                if (!otk_x11.display) _exit(10);
                const bool ok = otk_x11_checked(c.failure, [&] {
                    if (c.refused)
                        XFreeColormap(otk_x11.display, XAllocID(otk_x11.display));
                    else
                        XNoOp(otk_x11.display);
                    return c.done;
                });
                _exit(ok ? 0 : 1);
            },
            10);
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, c.status) << child_report(r);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(PlatformFailure, ServerGoingAwayEndsTheProcessPromptly) {
    ChildResult r = run_until_server_killed(
        [] {
            forget_inherited_connection();
            if (!otk_x11_platform.open(640, 480)) _exit(3);
            otk_x11_platform.map();
            OtkDrawList list;
            list.reset(640, 480, OtkColor{0, 0, 0});
            add_rect(list, 10, 10, 100, 100, {1, 1, 1});
            printf("ready\n");
            fflush(stdout);
            for (;;) {  // what the viewer does: poll, paint, pause
                otk_x11_platform.poll_events();
                otk_x11_platform.submit(list);
                usleep(5000);
            }
        },
        10);  // a hang ends at this deadline, as a failure
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out) << "the child kept running without its server";
    EXPECT_TRUE(r.exited) << child_report(r);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("X11: the connection to the display was lost"), std::string::npos)
        << r.err;
}

// A context is usable when it names its version and renderer and its
// limits hold the window, side by side at the boundary; otherwise one
// line says why. The limits are those the driver named (an indirect
// context the server cannot back names nothing; a nested server's has
// read back as 48).
TEST(PlatformFailure, AContextThatCannotDrawIsRefusedWithOneLine) {
    const std::string no_strings =
        "Error: GLX: the rendering context does not work (it names no OpenGL version or "
        "renderer).\n";
    auto too_small = [](int w, int h, int side) {
        return "Error: GLX: the rendering context cannot paint a window of " + std::to_string(w) +
               " x " + std::to_string(h) + " pixels (its largest is " + std::to_string(side) +
               " x " + std::to_string(side) + ").\n";
    };
    struct Case {
        const char *version, *renderer;
        int max_side, w, h;
        std::string out;  // "": usable
    };
    const Case cases[] = {
        {"1.4 Mesa", "llvmpipe", 16384, 640, 480, ""},
        {"", "", 16384, 640, 480, no_strings},
        {nullptr, nullptr, 16384, 640, 480, no_strings},
        {"1.4", "", 16384, 640, 480, no_strings},
        {"", "softpipe", 16384, 640, 480, no_strings},
        {"1.4", "r", 48, 640, 480, too_small(640, 480, 48)},
        {"1.4", "r", 639, 640, 480, too_small(640, 480, 639)},
        {"1.4", "r", 640, 640, 480, ""},
        {"1.4", "r", 641, 640, 480, ""},
        {"1.4", "r", 479, 320, 480, too_small(320, 480, 479)},
        {"1.4", "r", 480, 320, 480, ""},
    };
    const OtkX11State saved = otk_x11;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.max_side) + " " + (c.renderer ? c.renderer : "(null)"));
        otk_x11.max_side = c.max_side;
        otk_x11.max_pixels = 1e9;
        bool usable = false;
        const std::string out =
            stdout_of([&] { usable = otk_gl_context_usable(c.version, c.renderer, c.w, c.h); });
        EXPECT_EQ(usable, c.out.empty());
        EXPECT_EQ(out, c.out);
    }
    otk_x11 = saved;
}

// ---------------------------------------------------------------------------
// 6. Extension strings
// ---------------------------------------------------------------------------

// An extension is named by a whole word of the list: a longer name that
// starts with it (the tear variant of swap control) is another extension,
// and so is one that ends with it.
TEST(ExtensionString, OnlyAWholeWordNamesTheExtension) {
    const char *const name = "GLX_EXT_swap_control";
    struct Case {
        const char *list;
        bool has;
    };
    const Case cases[] = {
        {"GLX_EXT_swap_control", true},
        {"GLX_EXT_swap_control GLX_ARB_multisample", true},                            // first
        {"GLX_ARB_multisample GLX_EXT_swap_control GLX_SGI_make_current_read", true},  // middle
        {"GLX_ARB_multisample GLX_EXT_swap_control", true},                            // last
        {"GLX_ARB_multisample GLX_EXT_swap_control ", true},  // trailing space
        {"GLX_EXT_swap_control_tear", false},                 // a longer name alone
        {"GLX_EXT_swap_control_tear GLX_ARB_multisample", false},
        {"GLX_EXT_swap_control_tear GLX_EXT_swap_control", true},  // after a longer one
        {"XGLX_EXT_swap_control", false},                          // ends with the name
        {"GLX_ARB_multisample MY_GLX_EXT_swap_control", false},
        {"GLX_EXT_swap", false},  // a shorter one
        {"", false},
        {nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(otk_glx_has_extension(c.list, name), c.has) << (c.list ? c.list : "(null)");
}
