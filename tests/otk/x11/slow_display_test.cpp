// slow_display_test.cpp - the kit on displays slower than a local virtual
// server, each on a private server of its own: a train of stalls (grabs of
// the server by another client, a stopped and continued server), a link
// with latency, a window that cannot be seen; and every ending of a run
// while the painter is in the middle of a frame.
//
// In each, the caller's frames keep their pace whatever the display does,
// and the picture follows as closely as the display allows.
#include <gtest/gtest.h>

#include "child_process.h"
#include "gui_test.h"
#include "kit_child.h"
#include "latency_proxy.h"
#include "otk.h"
#include "x11_display.h"
#include "x11_test_control.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// 1. The kit's child and what it wrote
// ---------------------------------------------------------------------------

// The viewer's loop in a child on `display` for `seconds`: a frame every
// 5 ms, each asking for a repaint. It writes "ready" once its window is
// up, then a line a frame: "f T H P", T on the monotonic clock (which
// every process shares), H 1 when the frame handed a picture to the
// painter, P the frames the painter has painted so far; "end" last.
void kit_child(const std::string &display, double seconds, int width = 640, int height = 480) {
    setenv("DISPLAY", display.c_str(), 1);
    OtkInitWindow(width, height, 0, nullptr);
    OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 1), 0, 0, 50, 100);
    OtkMakeTextLabel(OtkOuterWindow, "Time step", OtkSetColor(1, 1, 1), 3, 1, 60, 40);
    kit_child_loop(seconds, [](int handed) {
        long paints = 0, swaps = 0;
        otk_x11_painter_counts(&paints, &swaps);
        printf("f %.6f %d %ld\n", monotonic_seconds(), handed, paints);
    });
    printf("end\n");
    fflush(stdout);
    _exit(0);
}

struct Frame {
    double t;
    bool handed;
    long painted;
};

struct KitRun {
    std::vector<Frame> frames;
    bool ended = false;
    // Frames in [from, to); pictures handed over in it; frames painted in it.
    long frames_in(double from, double to) const {
        return std::count_if(frames.begin(), frames.end(),
                             [&](const Frame &f) { return f.t >= from && f.t < to; });
    }
    long handed_in(double from, double to) const {
        return std::count_if(frames.begin(), frames.end(), [&](const Frame &f) {
            return f.handed && f.t >= from && f.t < to;
        });
    }
    long painted_by(double t) const {
        long p = 0;
        for (const Frame &f : frames)
            if (f.t < t) p = f.painted;
        return p;
    }
    // The first frame at or after `t` that handed a picture over.
    double first_handed_after(double t) const {
        for (const Frame &f : frames)
            if (f.handed && f.t >= t) return f.t;
        return 1e300;
    }
    // The first time at or after `t` when the painter had painted more than
    // it had by `t`.
    double first_painted_after(double t) const {
        const long before = painted_by(t);
        for (const Frame &f : frames)
            if (f.t >= t && f.painted > before) return f.t;
        return 1e300;
    }
};

KitRun parse(const std::string &out) {
    KitRun run;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        Frame f{};
        int handed = 0;
        if (sscanf(line.c_str(), "f %lf %d %ld", &f.t, &handed, &f.painted) == 3) {
            f.handed = handed != 0;
            run.frames.push_back(f);
        } else if (line == "end") {
            run.ended = true;
        }
    }
    return run;
}

// Waits until `seconds` have passed since `from` on the monotonic clock.
void wait_until(double t) {
    poll_until([&] { return monotonic_seconds() >= t; }, t - monotonic_seconds() + 1);
}

// The frames' pace: a frame every 5 ms and a little; nothing the display
// does may hold a frame up.
void expect_frames_kept_their_pace(const KitRun &run, double from, double to) {
    const double expected = (to - from) / 0.0052;
    EXPECT_GE(double(run.frames_in(from, to)), expected * 0.8)
        << "the frames were held up between " << from << " and " << to;
    double longest = 0;
    for (size_t k = 1; k < run.frames.size(); ++k)
        if (run.frames[k].t >= from && run.frames[k].t < to)
            longest = std::max(longest, run.frames[k].t - run.frames[k - 1].t);
    EXPECT_LT(longest, 0.2) << "one frame waited " << longest << " s";
}

// ---------------------------------------------------------------------------
// 2. A train of stalls
// ---------------------------------------------------------------------------

// Another client grabs the server (a screenshot tool, a busy compositor),
// or the server is stopped and continued (a cgroup freezer, a CPU limiter),
// again and again. While a stall lasts nothing is handed over and the
// frames go on; after each the picture comes back at once: the first
// picture after the train within 0.1 s, the usual rate right after.
TEST(StallTrain, TheFramesGoOnAndThePictureFollowsAtOnceAfterEachStall) {
    const struct {
        const char *name;
        bool grab;  // a grab by another client, else SIGSTOP and SIGCONT
        int stalls;
        double length, gap;
    } cases[] = {
        {"4 grabs of 0.5 s, 50 ms apart", true, 4, 0.5, 0.05},
        {"8 grabs of 0.3 s", true, 8, 0.3, 0.05},
        {"stopped and continued 8 x 0.3 s", false, 8, 0.3, 0.05},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XvfbServer own(640, 480);
        ASSERT_TRUE(own.ok()) << own.error();
        const std::string display = own.display();
        Display *peer = XOpenDisplay(display.c_str());
        ASSERT_NE(peer, nullptr);
        const double length = 1.0 + c.stalls * (c.length + c.gap) + 1.5;
        Child child([display, length] { kit_child(display, length); }, 60);
        ASSERT_TRUE(child.wait_for_line("ready", 20)) << child.finish(0).err;
        const double train_start = monotonic_seconds() + 1.0;
        wait_until(train_start);
        std::vector<double> ends;
        for (int k = 0; k < c.stalls; ++k) {
            const double start = monotonic_seconds();
            if (c.grab) {
                XGrabServer(peer);
                XSync(peer, False);
            } else {
                ASSERT_EQ(kill(own.pid(), SIGSTOP), 0);
            }
            wait_until(start + c.length);
            if (c.grab) {
                XUngrabServer(peer);
                XSync(peer, False);
            } else {
                ASSERT_EQ(kill(own.pid(), SIGCONT), 0);
            }
            ends.push_back(monotonic_seconds());
            wait_until(ends.back() + c.gap);
        }
        const double train_end = ends.back();
        ChildResult r = child.finish(20);
        XCloseDisplay(peer);
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
        const KitRun run = parse(r.out);
        ASSERT_TRUE(run.ended) << r.err;

        expect_frames_kept_their_pace(run, train_start, train_end);
        const long usual = run.handed_in(train_start - 1, train_start);
        ASSERT_GE(usual, 5) << "no steady repaints before the train";
        EXPECT_LE(run.first_handed_after(train_end) - train_end, 0.1)
            << "no picture in the 0.1 s after the train";
        EXPECT_LE(run.first_painted_after(train_end) - train_end, 0.1)
            << "nothing painted in the 0.1 s after the train";
        EXPECT_GE(run.handed_in(train_end + 0.2, train_end + 1.2), usual / 2)
            << "the usual rate is not back";
    }
}

// ---------------------------------------------------------------------------
// 3. A slow link
// ---------------------------------------------------------------------------

// A display 50 ms away each way (X forwarding over a real network): the
// frames take the same time as on the direct display, and the picture
// follows as often as the link allows, at least five times a second. The
// server has no shared memory, as none can be shared across a network.
TEST(SlowLink, TheFramesKeepTheirPaceAndThePictureFollowsSeveralTimesASecond) {
    XvfbServer own({"Xvfb", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-extension",
                    "MIT-SHM"},
                   {});
    ASSERT_TRUE(own.ok()) << own.error();
    LatencyProxy link(own.display(), 0.05);
    ASSERT_TRUE(link.ok()) << link.error();
    auto run_on = [](const std::string &display) {
        Child child([display] { kit_child(display, 3.0); }, 60);
        EXPECT_TRUE(child.wait_for_line("ready", 30));
        ChildResult r = child.finish(30);
        EXPECT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
        return parse(r.out);
    };
    const KitRun direct = run_on(own.display());
    const KitRun slow = run_on(link.display());
    ASSERT_TRUE(direct.ended);
    ASSERT_TRUE(slow.ended);
    ASSERT_GT(slow.frames.size(), 100u);
    const double from = slow.frames.front().t, to = slow.frames.back().t;
    expect_frames_kept_their_pace(slow, from, to);
    EXPECT_NEAR(double(slow.frames.size()), double(direct.frames.size()),
                double(direct.frames.size()) * 0.1)
        << "the frames of the same three seconds";
    const double painted = double(slow.frames.back().painted - slow.painted_by(from + 1));
    EXPECT_GE(painted / (to - from - 1), 5.0) << "painted " << painted << " in " << to - from - 1;
}

// ---------------------------------------------------------------------------
// 4. A window that cannot be seen
// ---------------------------------------------------------------------------

// Unmapped by another client, iconified under a window manager, or wholly
// covered by another window: nothing is built or painted while it lasts,
// and the window is repaired within 0.1 s of being shown again.
TEST(HiddenWindow, NothingIsPaintedUntilItIsShownAgain) {
    enum How { UNMAPPED, ICONIFIED, COVERED };
    const struct {
        const char *name;
        How how;
    } cases[] = {
        {"unmapped by another client", UNMAPPED},
        {"iconified under a window manager", ICONIFIED},
        {"wholly covered by another window", COVERED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XvfbServer own(1024, 768);
        ASSERT_TRUE(own.ok()) << own.error();
        const std::string display = own.display();
        std::string error;
        pid_t wm = -1;
        if (c.how == ICONIFIED) {
            // No animation of iconifying: the window is shown when it is mapped.
            const std::string config = temp_file(
                "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><theme>"
                "<animateIconify>no</animateIconify></theme></openbox_config>\n");
            wm = spawn_quiet({"openbox", "--config-file", config}, {"DISPLAY=" + display}, &error);
            ASSERT_GE(wm, 0) << error;
            ASSERT_TRUE(poll_until([&] { return window_manager_running(display); }, 20));
        }
        Child child([display] { kit_child(display, 5.0); }, 60);
        ASSERT_TRUE(child.wait_for_line("ready", 20)) << child.finish(0).err;
        const FoundWindow w = wait_for_named_window(display, program_invocation_short_name, 10);
        ASSERT_NE(w.id, 0u);
        Display *peer = XOpenDisplay(display.c_str());
        ASSERT_NE(peer, nullptr);
        const Window cover = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1024, 768,
                                                 0, 0, 0);
        wait_until(monotonic_seconds() + 1);
        const double hidden_at = monotonic_seconds();
        if (c.how == ICONIFIED)
            XIconifyWindow(peer, Window(w.id), DefaultScreen(peer));
        else if (c.how == UNMAPPED)
            XUnmapWindow(peer, Window(w.id));
        else
            XMapRaised(peer, cover);
        XSync(peer, False);
        wait_until(hidden_at + 2);
        // Shown once it can be seen again: a window manager may take its
        // time (an animation) before it maps the window.
        const double map_asked_at = monotonic_seconds();
        if (c.how == COVERED)
            XUnmapWindow(peer, cover);
        else
            XMapWindow(peer, Window(w.id));
        XSync(peer, False);
        ASSERT_TRUE(poll_until(
            [&] {
                XWindowAttributes wa;
                return XGetWindowAttributes(peer, Window(w.id), &wa) && wa.map_state == IsViewable;
            },
            5));
        const double shown_at = monotonic_seconds();
        ChildResult r = child.finish(20);
        XCloseDisplay(peer);
        stop_spawned(wm);
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
        const KitRun run = parse(r.out);
        ASSERT_TRUE(run.ended);
        // The hiding takes effect once the child has read its event.
        EXPECT_EQ(run.handed_in(hidden_at + 0.2, map_asked_at), 0);
        EXPECT_EQ(run.painted_by(map_asked_at) - run.painted_by(hidden_at + 0.2), 0);
        expect_frames_kept_their_pace(run, hidden_at, map_asked_at);
        EXPECT_LE(run.first_painted_after(shown_at) - shown_at, 0.1)
            << "not repaired within 0.1 s of being shown; handed over "
            << run.first_handed_after(shown_at) - shown_at << " s after";
    }
}

// ---------------------------------------------------------------------------
// 5. Every ending, at random moments of a paint
// ---------------------------------------------------------------------------

void quit_callback(void *) { exit(0); }

// A big window keeps the painter busy most of the time, so that each
// ending, at a random moment after the start, meets it mostly in the
// middle of a frame. Each ends with its one line (or none) and its status:
// never two lines, a crash or a hang.
TEST(Endings, EachEndsCleanlyWhileThePainterIsInTheMiddleOfAFrame) {
    const struct {
        const char *name;
        int status;
        const char *err;  // the whole of standard error
    } cases[] = {
        {"the Exit button", 0, ""},
        {"the window manager's close", 0, ""},
        {"the window destroyed by another client",
         1, "X11: the window was destroyed by another client\n"},
        {"the server killed", 1, "X11: the connection to the display was lost\n"},
        {"a request refused", 1, "X11: request 12.0 failed: BadValue (integer parameter out of "
                                 "range for operation)\n"},
    };
    std::mt19937 random(20270103);
    for (const auto &c : cases) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            XvfbServer own(2048, 1536);
            ASSERT_TRUE(own.ok()) << own.error();
            const std::string display = own.display();
            const bool refuse = std::string(c.name) == "a request refused";
            const double delay = std::uniform_real_distribution<double>(0.0, 0.3)(random);
            Child child(
                [display, refuse, delay] {
                    setenv("DISPLAY", display.c_str(), 1);
                    OtkInitWindow(2000, 1500, 0, nullptr);
                    OtkMakeButton(OtkOuterWindow, " Exit ", quit_callback, nullptr, 45, 95, 10, 4);
                    OtkMakeTextLabel(OtkOuterWindow, "Time step", OtkSetColor(1, 1, 1), 3, 1, 60,
                                     40);
                    OtkUpdateCheck();
                    printf("ready\n");
                    fflush(stdout);
                    const double start = monotonic_seconds();
                    bool refused = false;
                    while (monotonic_seconds() < start + 20) {
                        if (refuse && !refused && monotonic_seconds() > start + delay) {
                            refused = true;
                            // A size of 0 is refused by every server.
                            XResizeWindow(otk_x11.display, otk_x11.window, 0, 0);
                        }
                        Otk_ReDraw_Display();
                        OtkUpdateCheck();
                        usleep(5000);
                    }
                    _exit(3);
                },
                60);
            ASSERT_TRUE(child.wait_for_line("ready", 30)) << child.finish(0).err;
            const FoundWindow w = wait_for_window(display, 2000, 1500, 10);
            ASSERT_NE(w.id, 0u);
            if (!refuse) {
                wait_until(monotonic_seconds() + delay);
                Display *peer = XOpenDisplay(display.c_str());
                ASSERT_NE(peer, nullptr);
                const std::string name = c.name;
                if (name == "the Exit button")
                    click_in_window(display, w.id, 1000, 1455);
                else if (name == "the window manager's close")
                    send_wm_protocol(display, w.id, "WM_DELETE_WINDOW");
                else if (name == "the window destroyed by another client")
                    XDestroyWindow(peer, Window(w.id));
                XSync(peer, False);
                XCloseDisplay(peer);
                if (name == "the server killed") kill(own.pid(), SIGKILL);
            }
            ChildResult r = child.finish(10);
            ASSERT_FALSE(r.timed_out) << "a hang at the end";
            ASSERT_TRUE(r.exited) << child_report(r);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out, "ready\n");
        }
    }
}

// The run ends by itself (the last frame, exit with 0) while another
// client holds the server, so that the painter is held in the middle of a
// frame: the process ends at once with its status, never waiting for the
// server to come back.
TEST(Endings, TheLastFrameWhileTheServerIsHeldEndsAtOnce) {
    XvfbServer own(1024, 768);
    ASSERT_TRUE(own.ok()) << own.error();
    const std::string display = own.display();
    const std::string held = temp_file("") + ".held";  // the test's word that it holds the server
    Child child(
        [display, held] {
            setenv("DISPLAY", display.c_str(), 1);
            OtkInitWindow(640, 480, 0, nullptr);
            OtkMakeTextLabel(OtkOuterWindow, "Time step", OtkSetColor(1, 1, 1), 3, 1, 60, 40);
            OtkUpdateCheck();
            printf("ready\n");
            fflush(stdout);
            // Frames until the test says it holds the server, then a few more.
            while (access(held.c_str(), F_OK) != 0) {
                Otk_ReDraw_Display();
                OtkUpdateCheck();
                usleep(5000);
            }
            for (int f = 0; f < 40; ++f) {
                Otk_ReDraw_Display();
                OtkUpdateCheck();
                usleep(5000);
            }
            exit(0);
        },
        60);
    ASSERT_TRUE(child.wait_for_line("ready", 20)) << child.finish(0).err;
    Display *peer = XOpenDisplay(display.c_str());
    ASSERT_NE(peer, nullptr);
    wait_until(monotonic_seconds() + 0.5);
    XGrabServer(peer);
    XSync(peer, False);
    ASSERT_EQ(close(open(held.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    // The grab lasts until the child has ended, or until this deadline.
    ChildResult r = child.finish(5);
    XUngrabServer(peer);
    XCloseDisplay(peer);
    unlink(held.c_str());
    ASSERT_FALSE(r.timed_out) << "the end of the run waited for the server";
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
