// window_setup_test.cpp - what the platform settles when it opens a window:
// the driver's limits on what it paints, the second request of a pair
// when the server refused the first, and the properties a window manager
// reads (size hints, class).
//
// Every window is opened in a forked child, which reports what it found on
// standard output.
#include <gtest/gtest.h>

#include "child_process.h"
#include "gl_painter.h"
#include "glx_context.h"
#include "x11_display.h"
#include "x11_platform_table.h"
#include "x11_test_control.h"
#include "x11_window.h"
#include "gui_test.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Runs `body` in a child on the test's server; its output when it ended
// with status 0, else a line saying how it ended.
std::string child_output(const std::function<void()> &body) {
    ChildResult r = run_child(
        [&] {
            body();
            fflush(stdout);
            _exit(0);
        },
        20);
    if (!r.exited || r.status != 0) return "failed: " + child_report(r) + r.out;
    return r.out;
}

}  // namespace

// ---------------------------------------------------------------------------
// 1. The driver's limits
// ---------------------------------------------------------------------------

// The side a window may have is the smallest limit the driver names among
// the viewport's two sides, a renderbuffer and a texture, in whichever of
// them it lies; a limit the driver does not know (0, or an error's
// leftover below it) takes no part, and with none known the fallback holds.
TEST(DriverLimits, TheSmallestKnownLimitGovernsTheSide) {
    struct Case {
        int viewport_w, viewport_h, renderbuffer, texture, side;
    };
    const Case cases[] = {
        {16384, 16384, 16384, 16384, 16384},
        {8192, 16384, 16384, 16384, 8192},  // each one the smallest in turn
        {16384, 8192, 16384, 16384, 8192},
        {16384, 16384, 8192, 16384, 8192},
        {16384, 16384, 16384, 8192, 8192},
        {16384, 16384, 16384, 16383, 16383},  // one below the others
        {16384, 16384, 16385, 16384, 16384},  // one above
        {0, 0, 0, 8192, 8192},                // unknown ones, wherever they stand
        {8192, 0, 16384, 0, 8192},
        {16384, 16384, 16384, 0, 16384},
        {-1, 16384, 8192, -5, 8192},
        {0, 0, 0, 0, 4096},  // none known
        {-1, -1, -1, -1, 4096},
        {1, 16384, 16384, 16384, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(otk_gl_side_limit(c.viewport_w, c.viewport_h, c.renderbuffer, c.texture), c.side)
            << c.viewport_w << " " << c.viewport_h << " " << c.renderbuffer << " " << c.texture;
}

// The colour buffers are reckoned at 4 bytes a pixel, front and back: the
// limit is 2^27 pixels, whatever the shape, and one pixel row or column
// more is refused. The side limit is lifted out of the way.
TEST(DriverLimits, TheColourBuffersLimitHoldsAtItsPixel) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    struct Case {
        int w, h;
        bool paints;
    };
    const Case cases[] = {
        // 2^27 exactly; a row more, a column more, a column less
        {16384, 8192, true},
        {16384, 8193, false},
        {16385, 8192, false},
        {16383, 8192, true},
        // on its side
        {8192, 16384, true},
        {8192, 16385, false},
        // as long as a side can be
        {32767, 4096, true},
        {32767, 4097, false},
        // the largest square, and a row or a column past it
        {11585, 11585, true},
        {11585, 11586, false},
        {11586, 11586, false},
    };
    std::string expected;
    for (const Case &c : cases) expected += c.paints ? "1" : "0";
    const std::string out = child_output([&] {
        if (!otk_x11_platform.open(640, 480)) _exit(10);
        otk_x11.max_side = OTK_WINDOW_SIZE_MAX;
        for (const Case &c : cases) printf("%d", otk_gl_can_paint(c.w, c.h));
    });
    EXPECT_EQ(out, expected);
}

// ---------------------------------------------------------------------------
// 2. A refused request, then its fall-back
// ---------------------------------------------------------------------------

namespace {

// Refuses the first request of every pair: the attempts whose failure is
// silent, since a second one follows them. Freeing the root window as if
// it were a colormap is the refused request.
void refuse_first_attempts(const char *failure) {
    if (!failure) XFreeColormap(otk_x11.display, otk_x11.root);
}

// Opens the display, chooses the visual and, unless `window_too` is false,
// makes the window; in the child, ending it with 10 on a failure.
void open_up_to_the_window(bool window_too = true) {
    if (!otk_x11_open_display() || !otk_glx_choose_visual()) _exit(10);
    if (window_too && !otk_x11_create_window(320, 200)) _exit(11);
}

}  // namespace

// Makes the context on the window, the direct one refused when `refused`,
// and says which it got; the end of the process.
[[noreturn]] void make_context(bool refused) {
    open_up_to_the_window();
    if (refused) otk_x11_checked_hook = refuse_first_attempts;
    const bool created = otk_glx_create_context();
    otk_x11_checked_hook = nullptr;
    if (created)
        printf("context: %s\n",
               glXIsDirect(otk_x11.paint_display, otk_x11.context) ? "direct" : "indirect");
    fflush(stdout);
    _exit(created ? 0 : 12);
}

// A direct context first; when the server refuses it, an indirect one,
// which the refusal before it must not spoil. The server is one that makes
// indirect contexts. While it makes one, the system's GLX library reads the
// server's empty version string with strtol past its one byte: under the
// address sanitizer the child is this test started again with the
// sanitizer's checks of the C library's string functions off.
TEST(FallBack, AnIndirectContextFollowsARefusedDirectOne) {
    if (const char *mode = getenv("WINDOW_SETUP_TEST_CONTEXT")) make_context(mode[0] == '1');
    XvfbServer server({"Xvfb", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                       "+extension", "GLX", "+iglx"},
                      {});
    ASSERT_TRUE(server.ok()) << server.error();
    const std::string display = server.display();
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the direct context refused" : "nothing refused");
        ChildResult r;
        if (UNDER_ADDRESS_SANITIZER) {
            ChildOptions opt;
            const char *asan = getenv("ASAN_OPTIONS");
            opt.env = {"DISPLAY=" + display,
                       std::string("WINDOW_SETUP_TEST_CONTEXT=") + (refused ? "1" : "0"),
                       std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":replace_str=0"};
            opt.timeout_s = 20;
            r = run_child(
                {self, "--gtest_filter=FallBack.AnIndirectContextFollowsARefusedDirectOne"}, opt);
        } else {
            r = run_child(
                [&] {
                    setenv("DISPLAY", display.c_str(), 1);
                    make_context(refused);
                },
                20);
        }
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << child_report(r) << r.out;
        const size_t at = r.out.find("context: ");
        EXPECT_EQ(at == std::string::npos ? r.out : r.out.substr(at),
                  refused ? "context: indirect\n" : "context: direct\n");
    }
}

// On a visual other than the root's, the server's shared colormap first;
// when the server refuses it, a private one, which the refusal before it
// must not spoil.
TEST(FallBack, APrivateColormapFollowsARefusedSharedOne) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the shared colormap refused" : "nothing refused");
        const std::string out = child_output([refused] {
            open_up_to_the_window(false);
            Display *dpy = otk_x11.display;
            XVisualInfo wanted = {};
            wanted.screen = otk_x11.screen;
            wanted.depth = DefaultDepth(dpy, otk_x11.screen);
            wanted.c_class = TrueColor;
            int count = 0;
            XVisualInfo *all = XGetVisualInfo(
                dpy, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
            const VisualID root_visual = XVisualIDFromVisual(DefaultVisual(dpy, otk_x11.screen));
            int other = -1;
            for (int i = 0; i < count && other < 0; ++i)
                if (all[i].visualid != root_visual) other = i;
            if (other < 0) _exit(20);
            *otk_x11.visual = all[other];
            XFree(all);
            if (refused) otk_x11_checked_hook = refuse_first_attempts;
            const bool created = otk_x11_create_window(320, 200);
            otk_x11_checked_hook = nullptr;
            if (!created) _exit(12);
            printf("%s\n", otk_x11.own_colormap ? "private" : "shared");
        });
        EXPECT_EQ(out, refused ? "private\n" : "shared\n");
    }
}

// ---------------------------------------------------------------------------
// 3. What a window manager reads
// ---------------------------------------------------------------------------

// The size hints as the server holds them: the size asked, and a minimum,
// flagged, of a tenth of each side (at least a pixel), on either side of
// the sizes where a tenth is a whole pixel.
TEST(WindowManagerProperties, TheMinimumSizeIsATenthOfEachSide) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    struct Case {
        int w, h, min_w, min_h;
    };
    const Case cases[] = {
        {640, 480, 64, 48}, {480, 640, 48, 64}, {9, 10, 1, 1},
        {11, 19, 1, 1},     {20, 21, 2, 2},     {30, 9, 3, 1},
    };
    std::string expected;
    for (const Case &c : cases)
        expected += std::to_string(c.w) + " " + std::to_string(c.h) + " min " +
                    std::to_string(c.min_w) + " " + std::to_string(c.min_h) + "\n";
    const std::string out = child_output([&] {
        open_up_to_the_window(false);
        // Read back as another client reads it.
        Display *other = XOpenDisplay(test_server().display().c_str());
        if (!other) _exit(13);
        for (const Case &c : cases) {
            if (!otk_x11_create_window(c.w, c.h)) _exit(11);
            XSync(otk_x11.display, False);
            XSizeHints hints = {};
            long supplied = 0;
            if (!XGetWMNormalHints(other, otk_x11.window, &hints, &supplied)) _exit(14);
            printf("%d %d", hints.width, hints.height);
            if (hints.flags & PMinSize) printf(" min %d %d", hints.min_width, hints.min_height);
            printf("\n");
        }
    });
    EXPECT_EQ(out, expected);
}

// The class is the name with its first letter in capitals: a to z have
// them, every other first byte (digits, signs, capitals, bytes of other
// scripts) stays as it is, and the rest of the name is never changed.
TEST(WindowManagerProperties, TheClassCapitalisesOnlyAToZ) {
    for (int first = 1; first < 256; ++first) {
        const char name[] = {char(first), 'a', 'z', '9', '\0'};
        char cls[16];
        otk_x11_class_name(name, cls, sizeof cls);
        const char expected = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : char(first);
        EXPECT_EQ(cls[0], expected) << "first byte " << first;
        EXPECT_STREQ(cls + 1, "az9") << "first byte " << first;
    }
    char cls[4];
    otk_x11_class_name("wavescope", cls, sizeof cls);
    EXPECT_STREQ(cls, "Wav");  // cut to its room
    otk_x11_class_name("", cls, sizeof cls);
    EXPECT_STREQ(cls, "");
}
