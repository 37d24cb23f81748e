// kit_test.cpp - the kit's public operations end to end on a private Xvfb:
// the window, what a repaint puts on the screen, clicks, closing, the
// repaint throttle, and the failures that end the process.
//
// OtkInitWindow opens one window per process and some operations end the
// process, so every kit runs in a forked child; the test drives it from
// outside as a user would.
#include <gtest/gtest.h>

#include "child_process.h"
#include "otk.h"
#include "core_private.h"
#include "gui_test.h"
#include "kit_child.h"
#include "window_test.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------
// 1. Fixture
// ---------------------------------------------------------------------------

namespace {

// In the child: open the window, let `build` add objects, show it, say
// "ready", then run the viewer's loop (request a repaint, handle events,
// pause 5 ms) for at most `seconds`, and end with status 3 if nothing
// ended the process before.
void kit_main(const std::function<void()> &build, double seconds = 15) {
    OtkInitWindow(640, 480, 0, nullptr);
    build();
    kit_child_loop(seconds);
    _exit(3);
}

class Kit : public ChildWindowTest {
  protected:
    // Starts a kit child and waits until its window is up.
    void start(const std::function<void()> &build) {
        start_child([build] { kit_main(build); }, 60);
    }
    // A screenshot of the kit's window once `wanted` holds for it (the
    // child's last swap may still be on its way), or the last one taken.
    ScreenShot shot_when(const std::function<bool(const ScreenShot &)> &wanted) {
        ScreenShot s;
        poll_until([&] { return take_screenshot(test_server().display(), s, window) && wanted(s); },
                   3);
        return s;
    }
    void send_delete() { send_wm_protocol(test_server().display(), window, "WM_DELETE_WINDOW"); }
    void click(int x, int y) { click_in_window(test_server().display(), window, x, y); }
};

// Colours match within 8 of each channel.
bool near(const uint8_t *px, int r, int g, int b, int tol = 8) {
    return rgb_near(px, r, g, b, tol);
}
::testing::AssertionResult pixel_is(const ScreenShot &s, int x, int y, int r, int g, int b) {
    return pixel_near(s, x, y, r, g, b, 8);
}

void ignore_click(void *) {}

// The scene of the picture tests, in percent of the window: a blue panel,
// a red line across the window, a green box, a white label and a button.
void build_scene() {
    OtkMakeButton(OtkOuterWindow, " Exit ", ignore_click, nullptr, 45, 95, 10, 4);
    OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 1), 10, 10, 50, 50);
    Otk_Add_Line(OtkOuterWindow, OtkSetColor(1, 0, 0), 3, 0, 80, 100, 80);
    Otk_Add_BoundingBox(OtkOuterWindow, OtkSetColor(0, 1, 0), 2, 70, 20, 90, 40);
    OtkMakeTextLabel(OtkOuterWindow, "Time step 0.5", OtkSetColor(1, 1, 1), 3, 1, 65, 60);
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. Window and pictures
// ---------------------------------------------------------------------------

TEST_F(Kit, WindowIs640By480AndShowsPanelLineAndBoxWhereTheyBelong) {
    start(build_scene);
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(peer, window, &wa));
    EXPECT_EQ(wa.width, 640);
    EXPECT_EQ(wa.height, 480);

    ScreenShot s = shot_when([](const ScreenShot &s) { return near(s.at(224, 168), 0, 0, 255); });
    ASSERT_EQ(s.width, 640);
    write_ppm(s, picture_path("otk_gui_kit_scene.ppm"));
    // Panel: x 64..384, y 48..288 pixels; its inside is its colour.
    EXPECT_TRUE(pixel_is(s, 224, 168, 0, 0, 255));
    EXPECT_TRUE(pixel_is(s, 80, 64, 0, 0, 255));
    EXPECT_TRUE(pixel_is(s, 370, 275, 0, 0, 255));
    EXPECT_FALSE(near(s.at(30, 168), 0, 0, 255));   // left of it
    EXPECT_FALSE(near(s.at(224, 300), 0, 0, 255));  // below it
    // Line at y = 384 across the whole window, 3 pixels thick.
    EXPECT_TRUE(pixel_is(s, 5, 384, 255, 0, 0));
    EXPECT_TRUE(pixel_is(s, 320, 384, 255, 0, 0));
    EXPECT_TRUE(pixel_is(s, 634, 384, 255, 0, 0));
    EXPECT_FALSE(near(s.at(320, 390), 255, 0, 0));
    // Box from (448, 96) to (576, 192): an outline with an untouched inside.
    EXPECT_TRUE(pixel_is(s, 448, 144, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 576, 144, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 512, 96, 0, 255, 0));
    EXPECT_TRUE(pixel_is(s, 512, 192, 0, 255, 0));
    EXPECT_FALSE(near(s.at(512, 144), 0, 255, 0));
}

// Anti-aliased text has edge pixels between the text's colour and the
// background; without anti-aliasing there are none.
TEST_F(Kit, LabelTextIsDrawnAndAntiAliased) {
    start(build_scene);
    auto label_pixels = [](const ScreenShot &s, int *full, int *partial) {
        *full = *partial = 0;
        const uint8_t *bg = s.at(630, 470);
        for (int y = 280; y < 340; ++y)
            for (int x = 400; x < 640; ++x) {
                const uint8_t *p = s.at(x, y);
                if (near(p, 255, 255, 255, 24))
                    ++*full;
                else if (!near(p, bg[0], bg[1], bg[2], 24))
                    ++*partial;
            }
    };
    ScreenShot s = shot_when([&](const ScreenShot &s) {
        int full, partial;
        label_pixels(s, &full, &partial);
        return full > 20;
    });
    int full = 0, partial = 0;
    label_pixels(s, &full, &partial);
    EXPECT_GT(full, 20) << "no label text below and right of (65%, 60%)";
    EXPECT_GT(partial, full / 4) << "text edges are not anti-aliased";
}

namespace {

// In the child: the window as the kit paints it once it has settled (two
// pictures in a row the same, the background there), the kit running its
// loop meanwhile.
bool settled_picture(ScreenShot &s) {
    OtkUpdateCheck();  // maps the window
    const FoundWindow w = wait_for_window(test_server().display(), 640, 480, 10);
    if (w.id == 0) return false;
    ScreenShot previous;
    return poll_until(
        [&] {
            Otk_ReDraw_Display();
            OtkUpdateCheck();
            if (!take_screenshot(test_server().display(), s, w.id) || s.width != 640) return false;
            const bool settled = s.rgb == previous.rgb && s.at(0, 0)[0] + s.at(0, 0)[1] > 0;
            previous = s;
            return settled;
        },
        10);
}

// In the child, with the scene built and `labels` its objects that show
// text: the window painted with their texts taken away, then, once the kit
// has repainted with the texts back, each label's picture laid over that
// from the atlas in its colour, as blending paints it. Written as `path`
// for the test to compare with what the kit shows.
bool write_label_reference(const std::vector<OtkObject *> &labels, const std::string &path) {
    static char no_text[] = "";
    std::vector<char *> texts;
    for (OtkObject *o : labels) texts.push_back(o->text), o->text = no_text;
    ScreenShot s;
    const bool settled = settled_picture(s);
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->text = texts[i];
    if (!settled || !poll_until([] { return Otk_ReDraw_Display(), OtkUpdateCheck() == 1; }, 5))
        return false;
    const OtkDrawList &list = otk_kit.list;
    if (list.atlas.side == 0 || list.labels.size() != labels.size()) return false;
    const int side = list.atlas.side;
    for (const OtkDrawLabel &l : list.labels) {
        const OtkVertex *q = &list.vertices[l.first];
        float x0 = q[0].x, y0 = q[0].y, x1 = q[0].x, y1 = q[0].y, u0 = q[0].u, v0 = q[0].v;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
            y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
            u0 = std::min(u0, q[i].u), v0 = std::min(v0, q[i].v);
        }
        const int tx = int(std::lround(u0 * float(side))), ty = int(std::lround(v0 * float(side)));
        const float colour[3] = {l.color.r, l.color.g, l.color.b};
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
                const double a = list.atlas.pixels[size_t(ty + y - int(y0)) * size_t(side) +
                                                   size_t(tx + x - int(x0))] /
                                 255.0;
                uint8_t *p = &s.rgb[(size_t(y) * size_t(s.width) + size_t(x)) * 3];
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(std::lround(p[k] * (1 - a) + 255.0 * colour[k] * a));
            }
    }
    return write_ppm(s, path);
}

// Pixels of `a` whose colour differs from `b`'s by more than `tol` in a
// channel; the first of them in `where`.
int differing_pixels(const ScreenShot &a, const ScreenShot &b, int tol, std::string *where) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) > tol || std::abs(p[1] - q[1]) > tol ||
                std::abs(p[2] - q[2]) > tol) {
                if (n++ == 0)
                    *where = std::to_string(x) + ", " + std::to_string(y) + ": " +
                             std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                             std::to_string(p[2]) + " for " + std::to_string(q[0]) + " " +
                             std::to_string(q[1]) + " " + std::to_string(q[2]);
            }
        }
    return n;
}

}  // namespace

// The kit's own labels, the Exit button's among them, at several sizes and
// one turned on its side, are their pictures whole, pixel for pixel: the
// window as the kit paints it against the same list painted without the
// labels' quads and their pictures laid over it from the atlas.
TEST_F(Kit, LabelsShowTheirWholePicturePixelForPixel) {
    const std::string reference = picture_path("otk_gui_kit_labels_reference.ppm");
    start_child(
        [reference] {
            OtkInitWindow(640, 480, 0, nullptr);
            std::vector<OtkObject *> labels = {
                OtkMakeButton(OtkOuterWindow, " Exit ", ignore_click, nullptr, 45, 95, 10, 4),
                OtkMakeTextLabel(OtkOuterWindow, "Time step 0.5", OtkSetColor(1, 1, 1), 3, 1, 5,
                                 10),
                OtkMakeTextLabel(OtkOuterWindow, "-0.4 1.2 WAVE", OtkSetColor(1, 1, 0), 6, 1, 5,
                                 40),
                OtkMakeTextLabel(OtkOuterWindow, "Value", OtkSetColor(0, 1, 1), 4, 1, 80, 60),
            };
            Otk_Rotate_Text(labels.back());
            if (!write_label_reference(labels, reference)) _exit(20);
            printf("ready\n");
            fflush(stdout);
            const double end = monotonic_seconds() + 15;
            while (monotonic_seconds() < end) {
                Otk_ReDraw_Display();
                OtkUpdateCheck();
                usleep(5000);
            }
            _exit(3);
        },
        60);
    ScreenShot want;
    ASSERT_TRUE(read_ppm(reference, want));
    std::string where;
    ScreenShot s =
        shot_when([&](const ScreenShot &s) { return differing_pixels(s, want, 3, &where) == 0; });
    write_ppm(s, picture_path("otk_gui_kit_labels.ppm"));
    EXPECT_EQ(differing_pixels(s, want, 3, &where), 0) << where;
}

TEST_F(Kit, ContentScalesWithTheWindow) {
    start(build_scene);
    XResizeWindow(peer, window, 320, 240);
    XSync(peer, False);
    ScreenShot s = shot_when([](const ScreenShot &s) {
        return s.width == 320 && near(s.at(112, 84), 0, 0, 255) && near(s.at(160, 192), 255, 0, 0);
    });
    ASSERT_EQ(s.width, 320);
    ASSERT_EQ(s.height, 240);
    EXPECT_TRUE(pixel_is(s, 112, 84, 0, 0, 255));   // the panel's middle, halved
    EXPECT_TRUE(pixel_is(s, 160, 192, 255, 0, 0));  // the line at 80 %
    EXPECT_FALSE(near(s.at(112, 150), 0, 0, 255));
}

// ---------------------------------------------------------------------------
// 3. Clicks and closing
// ---------------------------------------------------------------------------

namespace {
void report_click(void *arg) {
    printf("clicked %d\n", *static_cast<int *>(arg));
    fflush(stdout);
    _exit(7);
}
}  // namespace

TEST_F(Kit, ClickOnAButtonRunsItsCallbackWithItsArgument) {
    start([] {
        static int argument = 42;
        OtkMakeButton(OtkOuterWindow, " Exit ", report_click, &argument, 45, 95, 10, 4);
    });
    // The server hands the child both clicks in this order.
    click(20, 20);    // not on the button
    click(320, 465);  // the middle of the button
    ChildResult r = child->finish(5);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 7) << r.out << r.err;
    EXPECT_NE(r.out.find("ready\nclicked 42\n"), std::string::npos) << r.out;
}

TEST_F(Kit, DeleteWindowEndsTheProcessWithStatusZero) {
    start(build_scene);
    send_delete();
    ChildResult r = child->finish(5);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.err;
}

// ---------------------------------------------------------------------------
// 4. Repaint throttle
// ---------------------------------------------------------------------------

// A burst of requests and checks repaints at most once per interval, never
// blocks, and repaints nothing when nothing was requested.
TEST(KitThrottle, RepaintsAtMostOncePerIntervalAndOnlyWhenAsked) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    ChildResult r = run_child(
        [] {
            OtkInitWindow(640, 480, 0, nullptr);
            OtkMakePanel(OtkOuterWindow, 0, OtkSetColor(0, 0, 1), 10, 10, 50, 50);
            int first = OtkUpdateCheck();
            long calls = 0, repaints = 0;
            const double start = monotonic_seconds();
            while (monotonic_seconds() - start < 1.0) {
                Otk_ReDraw_Display();
                repaints += OtkUpdateCheck();
                ++calls;
            }
            const double elapsed = monotonic_seconds() - start;
            // Quiet: no request for a few intervals (events may still come).
            int idle = 0;
            const double quiet = monotonic_seconds();
            const double interval = OTK_REPAINT_INTERVAL;
            while (monotonic_seconds() - quiet < 3 * interval + 0.05) {
                idle += OtkUpdateCheck();
                usleep(2000);
            }
            idle = 0;
            usleep(useconds_t(interval * 1.5e6));
            idle += OtkUpdateCheck();
            printf("%d %ld %ld %.6f %d\n", first, calls, repaints, elapsed, idle);
            fflush(stdout);
            _exit(0);
        },
        20);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    ASSERT_EQ(r.status, 0) << r.err;
    int first = -1, idle = -1;
    long calls = 0, repaints = 0;
    double elapsed = 0;
    ASSERT_EQ(sscanf(r.out.c_str(), "%d %ld %ld %lf %d", &first, &calls, &repaints, &elapsed,
                     &idle),
              5)
        << r.out;
    EXPECT_EQ(first, 1) << "the first check always repaints";
    // Thirty a second at most; fewer only as far as the painter is slower
    // (the machine's load moves it).
    const double most = elapsed / OTK_REPAINT_INTERVAL + 1;
    EXPECT_LE(repaints, long(most)) << "repaints closer together than the interval";
    EXPECT_GE(repaints, 5) << "requested repaints did not happen";
    EXPECT_GT(calls, 20 * repaints) << "checks between repaints should cost next to nothing";
    EXPECT_EQ(idle, 0) << "repainted with no request";
}

// A window far larger than the screen makes every repaint expensive in
// software; the kit then repaints seldom, so that the frames keep their
// pace, instead of repainting nearly every frame.
TEST(KitThrottle, AHugeWindowDoesNotRepaintEveryFrame) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    ChildResult r = run_child(
        [] {
            OtkInitWindow(3000, 3000, 0, nullptr);
            build_scene();
            OtkUpdateCheck();
            const int frames = 150;
            int repaints = 0;
            for (int f = 0; f < frames; ++f) {
                Otk_ReDraw_Display();
                repaints += OtkUpdateCheck();
                usleep(5000);
            }
            printf("%d %d\n", frames, repaints);
            fflush(stdout);
            _exit(0);
        },
        60);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    ASSERT_EQ(r.status, 0) << r.err;
    int frames = 0, repaints = -1;
    ASSERT_EQ(sscanf(r.out.c_str(), "%d %d", &frames, &repaints), 2) << r.out;
    // Thirty a second at most, and only that many when a repaint is cheap.
    EXPECT_LT(repaints * 5, frames) << "repainted " << repaints << " of " << frames << " frames";
}

// ---------------------------------------------------------------------------
// 5. Failures
// ---------------------------------------------------------------------------

namespace {
// OtkInitWindow in a child on `display`; a failure must end the process
// before the 3 that follows.
ChildResult init_window_on(const std::string &display) {
    return run_child(
        [display] {
            setenv("DISPLAY", display.c_str(), 1);
            OtkInitWindow(640, 480, 0, nullptr);
            _exit(3);
        },
        10);
}
}  // namespace

TEST(KitFailure, NoDisplayWritesTheMessageAndEndsWithStatusOne) {
    ChildResult r = init_window_on(":32765");
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: Could not open display.\n");
}

TEST(KitFailure, ServerKilledUnderARunningKitEndsItPromptly) {
    // A hang ends at the deadline, as a failure.
    ChildResult r = run_until_server_killed([] { kit_main(build_scene, 30); }, 10);
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out) << "the kit kept running without its server";
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 3);
    EXPECT_NE(r.err.find("X11: the connection to the display was lost"), std::string::npos)
        << r.err;
}

TEST(KitFailure, DisplayWithoutGlxWritesAnErrorAndEndsWithStatusOne) {
    XvfbServer plain(640, 480, false);
    ASSERT_TRUE(plain.ok()) << "could not start Xvfb without GLX";
    ChildResult r = init_window_on(plain.display());
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: GLX: the display has no GLX extension.\n");
}
