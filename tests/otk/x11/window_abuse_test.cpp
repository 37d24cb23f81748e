// window_abuse_test.cpp - what other clients may do to the kit's window:
// make it far larger than the driver can paint, destroy it, make our
// requests fail, stall the server; and the name the window carries for
// them.
//
// Every kit runs in a forked child, driven from the test's own connection.
#include <gtest/gtest.h>

#include "child_process.h"
#include "gui_test.h"
#include "window_test.h"
#include "otk.h"
#include "core_private.h"
#include "x11_display.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <sstream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// In the child: open the window with `argv`, paint a blue panel over the
// left half, say "ready", then run the viewer's loop (request a repaint,
// handle events, pause 5 ms). Each new window size is reported as
// "size W H" once the kit has seen it and lived through three repaints at
// that size.
// After `frames_before_act` frames `act` runs once. Ends with 3 when
// nothing ended it within `seconds`.
void kit_child(int argc, char **argv, const std::function<void()> &act = nullptr,
               int frames_before_act = 0, double seconds = 20) {
    OtkInitWindow(640, 480, argc, argv);
    OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 1), 0, 0, 50, 100);
    OtkUpdateCheck();
    printf("ready\n");
    fflush(stdout);
    int reported_w = 640, reported_h = 480, repaints_at_size = 0;
    const double end = monotonic_seconds() + seconds;
    for (int frame = 0; monotonic_seconds() < end; ++frame) {
        if (act && frame == frames_before_act) act();
        Otk_ReDraw_Display();
        const int repainted = OtkUpdateCheck();
        int w = 0, h = 0;
        otk_window_size(&w, &h);
        if (w != reported_w || h != reported_h) {
            repaints_at_size += repainted;
            if (repaints_at_size == 3) {
                printf("size %d %d\n", w, h);
                fflush(stdout);
                reported_w = w, reported_h = h, repaints_at_size = 0;
            }
        }
        usleep(5000);
    }
    _exit(3);
}

class WindowAbuse : public ChildWindowTest {
  protected:
    void start(const std::function<void()> &body) { start_child(body, 30); }
    void resize(int w, int h) {
        XResizeWindow(peer, window, unsigned(w), unsigned(h));
        XSync(peer, False);
    }
    // Whether the window's picture shows the panel's blue at 1/4 of its
    // width and the background beyond its middle, within 3 s.
    bool painted_at(int w, int h) {
        return poll_until(
            [&] {
                ScreenShot s;
                return take_screenshot(test_server().display(), s, window) && s.width == w &&
                       s.height == h && rgb_near(s.at(w / 4, h / 2), 0, 0, 255, 8) &&
                       !rgb_near(s.at(w * 3 / 4, h / 2), 0, 0, 255, 8);
            },
            3);
    }
};

// ---------------------------------------------------------------------------
// A window larger than the driver can paint
// ---------------------------------------------------------------------------

// Each size is far beyond what the software driver can hold in its back
// buffers, on one side or in all; the kit must live through frames at that
// size and paint the right picture as soon as the window is small again.
TEST_F(WindowAbuse, HugeWindowIsSurvivedAndPaintedAgainOnceSmall) {
    const struct {
        int w, h;            // the huge size
        int back_w, back_h;  // the size it shrinks to
    } cases[] = {
        {32767, 32767, 400, 300},
        {32767, 200, 640, 480},
        {300, 32767, 500, 400},
        {12000, 12000, 320, 240},
    };
    start([] { kit_child(0, nullptr, nullptr, 0, 25); });
    ASSERT_TRUE(painted_at(640, 480));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        resize(c.w, c.h);
        const std::string huge = "size " + std::to_string(c.w) + " " + std::to_string(c.h);
        ASSERT_TRUE(child->wait_for_line(huge, 10)) << child->finish(0).err;
        resize(c.back_w, c.back_h);
        const std::string back =
            "size " + std::to_string(c.back_w) + " " + std::to_string(c.back_h);
        ASSERT_TRUE(child->wait_for_line(back, 10)) << child->finish(0).err;
        EXPECT_TRUE(painted_at(c.back_w, c.back_h));
    }
    send_wm_protocol(test_server().display(), window, "WM_DELETE_WINDOW");
    ChildResult r = child->finish(5);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// The window destroyed, a request refused, the connection cut
// ---------------------------------------------------------------------------

// Each ends the process at once with status 1 and one line on standard
// error, never Xlib's report of several lines.
TEST_F(WindowAbuse, LossOfTheWindowOrAFailedRequestEndsWithOneLine) {
    const struct {
        const char *what;
        bool in_child;  // `act` runs in the kit's process, else on the test's connection
        std::function<void(Display *, Window)> act;
        const char *line;
    } cases[] = {
        {"another client destroys the window", false,
         [](Display *dpy, Window w) { XDestroyWindow(dpy, w); },
         "X11: the window was destroyed by another client\n"},
        {"another client cuts the kit's connection", false,
         [](Display *dpy, Window w) { XKillClient(dpy, w); },
         "X11: the connection to the display was lost\n"},
        {"a request of the kit's names no window", true,
         [](Display *dpy, Window) { XMapWindow(dpy, otk_x11.root ^ 0x1fffff); },
         "X11: request 8.0 failed: BadWindow (invalid Window parameter)\n"},
        {"the painter's own connection cut", true,
         [](Display *dpy, Window) { XKillClient(dpy, otk_x11.glx_window); },
         "X11: the connection to the display was lost\n"},
        {"a request of the kit's has a bad value", true,
         [](Display *dpy, Window w) { XResizeWindow(dpy, w, 0, 0); },
         "X11: request 12.0 failed: BadValue (integer parameter out of range for operation)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.in_child) {
            auto act = c.act;
            start([act] {
                kit_child(
                    0, nullptr, [act] { act(otk_x11.display, otk_x11.window); }, 20);
            });
        } else {
            start([] { kit_child(0, nullptr); });
            c.act(peer, window);
            XSync(peer, False);
        }
        ChildResult r = child->finish(5);
        ASSERT_FALSE(r.timed_out) << "the kit kept running";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.line);
        EXPECT_EQ(r.out, "ready\n");
        child.reset();
    }
}

// A window the kit is not painting, too large for the driver or unmapped
// (as a minimised one is), makes no request that could fail: only the
// server's word that it was destroyed ends the run, as promptly.
TEST_F(WindowAbuse, AWindowDestroyedWhileNotPaintedEndsWithOneLine) {
    const struct {
        const char *what;
        bool huge, unmapped;
    } cases[] = {
        {"too large to paint", true, false},
        {"unmapped", false, true},
        {"too large and unmapped", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start([] { kit_child(0, nullptr); });
        std::string out = "ready\n";
        if (c.huge) {
            resize(32767, 32767);
            ASSERT_TRUE(child->wait_for_line("size 32767 32767", 10)) << child->finish(0).err;
            out += "size 32767 32767\n";
        }
        if (c.unmapped) XUnmapWindow(peer, window);
        XDestroyWindow(peer, window);
        XSync(peer, False);
        ChildResult r = child->finish(5);
        ASSERT_FALSE(r.timed_out) << "the kit kept running";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "X11: the window was destroyed by another client\n");
        EXPECT_EQ(r.out, out);
        child.reset();
    }
}

// ---------------------------------------------------------------------------
// A stalled server
// ---------------------------------------------------------------------------

// The viewer's loop in a child on `display`, writing "repaint T" (T on the
// monotonic clock, which every process shares) after each repaint, until
// the window manager's close ends it.
void timed_kit_child(const std::string &display) {
    setenv("DISPLAY", display.c_str(), 1);
    OtkInitWindow(640, 480, 0, nullptr);
    OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 1), 0, 0, 50, 100);
    OtkUpdateCheck();
    printf("ready\n");
    fflush(stdout);
    const double end = monotonic_seconds() + 30;
    while (monotonic_seconds() < end) {
        Otk_ReDraw_Display();
        if (OtkUpdateCheck()) {
            printf("repaint %.6f\n", monotonic_seconds());
            fflush(stdout);
        }
        usleep(5000);
    }
    _exit(3);
}

// The server stopped for a second (SIGSTOP, then SIGCONT), as a grab by
// another client or a busy link would hold it: the repaint that waited for
// it must not hold back the ones after it for seconds.
TEST(StalledServer, RepaintsGoOnAtTheirUsualRateOnceItIsBack) {
    XvfbServer own(640, 480);
    ASSERT_TRUE(own.ok()) << own.error();
    const std::string display = own.display();
    Child child([display] { timed_kit_child(display); }, 30);
    ASSERT_TRUE(child.wait_for_line("ready", 20)) << child.finish(0).err;
    const double before = monotonic_seconds();
    poll_until([&] { return monotonic_seconds() > before + 1.5; }, 2);
    const double stall_start = monotonic_seconds();
    ASSERT_EQ(kill(own.pid(), SIGSTOP), 0);
    poll_until([&] { return monotonic_seconds() > stall_start + 1; }, 2);
    ASSERT_EQ(kill(own.pid(), SIGCONT), 0);
    const double stall_end = monotonic_seconds();
    poll_until([&] { return monotonic_seconds() > stall_end + 3.2; }, 4);
    const FoundWindow w = wait_for_window(display, 640, 480, 5);
    ASSERT_NE(w.id, 0u);
    send_wm_protocol(display, w.id, "WM_DELETE_WINDOW");
    ChildResult r = child.finish(10);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.err;

    std::vector<double> repaints;
    std::istringstream lines(r.out);
    for (std::string word; lines >> word;)
        if (word == "repaint") {
            double t = 0;
            lines >> t;
            repaints.push_back(t);
        }
    auto count_in = [&](double from, double to) {
        return std::count_if(repaints.begin(), repaints.end(),
                             [&](double t) { return t >= from && t < to; });
    };
    const long usual = count_in(stall_start - 1, stall_start);
    ASSERT_GE(usual, 5) << r.out;
    EXPECT_GE(count_in(stall_end, stall_end + 0.5), 1) << "none in the half second after";
    // Before, one repaint followed the stall and then none for seconds. The
    // rate moves with the machine's load: a quarter of the usual is back.
    EXPECT_GE(count_in(stall_end + 2, stall_end + 3), usual / 4) << r.out;
}

// ---------------------------------------------------------------------------
// The window's name
// ---------------------------------------------------------------------------

// Title and WM_CLASS as another client reads them.
TEST_F(WindowAbuse, WindowIsNamedAfterTheProgram) {
    const std::string long_name(300, 'w');
    const std::string long_class = std::string(1, 'W') + std::string(254, 'w');
    const std::string self = program_invocation_short_name;
    std::string self_class = self;
    if (self_class[0] >= 'a' && self_class[0] <= 'z')
        self_class[0] = char(self_class[0] - 'a' + 'A');
    const struct {
        const char *what;
        std::vector<std::string> args;  // argv; empty: no argv at all
        bool forget_process_name;
        std::string title, res_name, res_class;
    } cases[] = {
        {"a path",
         {"/usr/local/bin/wavescope", "-x"},
         false,
         "wavescope",
         "wavescope",
         "Wavescope"},
        {"a bare name", {"heartsim"}, false, "heartsim", "heartsim", "Heartsim"},
        {"no letter to capitalise", {"./2scope"}, false, "2scope", "2scope", "2scope"},
        {"a path ending in /", {"bin/"}, false, self, self, self_class},
        {"no argv", {}, false, self, self, self_class},
        {"no name at all", {}, true, "Otk", "otk", "Otk"},
        {"a name longer than a title needs",
         {long_name},
         false,
         long_name.substr(0, 255),
         long_name.substr(0, 255),
         long_class},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start([&c] {
            std::vector<char *> argv;
            for (const std::string &a : c.args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            if (c.forget_process_name) program_invocation_short_name = const_cast<char *>("");
            kit_child(int(c.args.size()), c.args.empty() ? nullptr : argv.data());
        });
        char *title = nullptr;
        ASSERT_TRUE(XFetchName(peer, window, &title));
        EXPECT_EQ(std::string(title), c.title);
        XFree(title);
        XClassHint hint = {nullptr, nullptr};
        ASSERT_TRUE(XGetClassHint(peer, window, &hint));
        EXPECT_EQ(std::string(hint.res_name), c.res_name);
        EXPECT_EQ(std::string(hint.res_class), c.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
        child.reset();
    }
}

}  // namespace
