// test_loop.cpp - OtkUpdateCheck and the event interface: mapping once,
// the repaint throttle on a fake clock, clicks on buttons, resizing, the
// window manager's close and a lost display.
#include "kit_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// A platform that records what the loop asks of it and can deliver events
// from inside poll_events, as a real one does; its painter takes
// `paint_cost` seconds of the fake clock over each list, during which it
// is not ready. The kit's clock reads the fake time.
struct Recorder {
    int maps = 0, polls = 0, presents = 0;
    size_t last_vertices = 0;
    double clock = 0;
    double paint_cost = 0;  // seconds the painter takes over each list
    double free_at = 0;     // the painter is busy until then
    std::function<void()> events;
};
Recorder rec;

bool record_submit(const OtkDrawList &l) {
    ++rec.presents;
    rec.last_vertices = l.vertices.size();
    rec.free_at = rec.clock + rec.paint_cost;
    return true;
}

const OtkPlatform recording_platform = {
    .open = [](int, int) { return true; },
    .map = [] { ++rec.maps; },
    .poll_events =
        [] {
            ++rec.polls;
            if (rec.events) {
                auto deliver = rec.events;
                rec.events = nullptr;
                deliver();
            }
        },
    .ready = [] { return rec.clock >= rec.free_at; },
    .submit = record_submit,
    .close = [](bool) { return true; },
};

class Loop : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        saved = otk_kit.platform;
        otk_kit.platform = &recording_platform;
        rec = Recorder();
        otk_test_set_clock([] { return rec.clock; });
        otk_test_reset_loop();
    }
    void TearDown() override {
        otk_kit.platform = saved;
        otk_test_set_clock(nullptr);
        otk_test_reset_loop();
        KitTest::TearDown();
    }
    const OtkPlatform *saved = nullptr;
};

// The viewer's loop for `seconds` of the fake clock: a frame every 5 ms,
// each asking for a repaint; `before` runs ahead of each frame. Returns
// when each repaint was handed over.
std::vector<double> frames_for(double seconds, const std::function<void()> &before = nullptr) {
    std::vector<double> repainted;
    for (const double end = rec.clock + seconds; rec.clock < end; rec.clock += 0.005) {
        if (before) before();
        Otk_ReDraw_Display();
        const double t = rec.clock;
        if (OtkUpdateCheck()) repainted.push_back(t);
    }
    return repainted;
}

int count_in(const std::vector<double> &times, double from, double to) {
    int n = 0;
    for (double t : times) n += t >= from && t < to;
    return n;
}

int clicked = 0;
void click_callback(void *arg) { clicked = *static_cast<int *>(arg); }

}  // namespace

TEST_F(Loop, TheFirstCheckMapsAndRepaintsThenOnlyRequestsAfterTheIntervalDo) {
    const double i = OTK_REPAINT_INTERVAL;
    struct Step {
        double t;
        bool request;
        int repainted;
    };
    const Step steps[] = {
        {0.0, false, 1},       // the first check repaints whatever was asked
        {0.001, false, 0},     // nothing asked
        {0.002, true, 0},      // asked, but too soon
        {i * 0.99, false, 0},  // still too soon; the request waits
        {i, false, 1},         // the interval has passed
        {i * 5, false, 0},     // long after, but nothing asked
        {i * 5.5, true, 1},    // asked after a quiet spell: at once
        {i * 6.4, true, 0},   {i * 6.5, false, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.t);
        rec.clock = s.t;
        if (s.request) Otk_ReDraw_Display();
        EXPECT_EQ(OtkUpdateCheck(), s.repainted);
    }
    EXPECT_EQ(rec.maps, 1);
    EXPECT_EQ(rec.polls, int(sizeof steps / sizeof steps[0]));
    EXPECT_EQ(rec.presents, 4);
}

// The painter's pace: a list is handed over only while the painter is
// free, thirty a second at most, and a busy painter (a slow renderer, a
// slow link, a display that stalls) lowers that rate, never the caller's:
// handing a list over costs the fake clock nothing, and the frames keep
// their 5 ms. The first list after the painter is free again goes at the
// next check.
TEST_F(Loop, ListsGoOnlyToAFreePainterThirtyASecondAtMost) {
    struct Case {
        const char *name;
        double paint_cost;
        double rate;  // repaints a second
    };
    const Case cases[] = {
        {"a graphics card", 0.0002, 30},
        {"just within the pace", 0.03, 30},
        {"software GL on a big window", 0.13, 1 / 0.135},
        {"seconds a frame", 2.0, 1 / 2.005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        otk_test_reset_loop();
        rec = Recorder();
        rec.paint_cost = c.paint_cost;
        const std::vector<double> repainted = frames_for(20);
        EXPECT_NEAR(double(repainted.size()) / 20, c.rate, c.rate * 0.05 + 0.1);
        for (size_t k = 1; k < repainted.size(); ++k) {
            SCOPED_TRACE(k);
            const double gap = repainted[k] - repainted[k - 1];
            // The pace keeps its schedule: checks every 5 ms fall a little
            // before or after the interval, thirty a second on average.
            EXPECT_GE(gap, std::max(c.paint_cost, OTK_REPAINT_INTERVAL - 0.005) - 1e-9);
            EXPECT_LE(gap, std::max(c.paint_cost, OTK_REPAINT_INTERVAL) + 0.005 + 1e-9);
        }
    }
}

// Stalls of the display hold the painter: a train of them (grabs of the
// server by another client, a stopped and continued server) hands over
// nothing while they last, and the first repaint after each follows
// within a frame of its end, with the state of that moment.
TEST_F(Loop, AStallTrainHoldsThePainterAloneAndTheRepaintFollowsAtItsEnd) {
    rec.paint_cost = 0.002;
    frames_for(1);
    std::vector<std::pair<double, double>> stalls;  // when each began and ended
    for (int k = 0; k < 8; ++k) {
        const double from = rec.clock + 0.05;
        stalls.push_back({from, from + 0.3});
        const std::vector<double> repainted = frames_for(0.4, [&] {
            if (rec.clock >= stalls.back().first && rec.clock < stalls.back().second)
                rec.free_at = std::max(rec.free_at, stalls.back().second);
        });
        SCOPED_TRACE(k);
        EXPECT_EQ(count_in(repainted, stalls.back().first + 0.005, stalls.back().second), 0);
        const int after = count_in(repainted, stalls.back().second, stalls.back().second + 0.01);
        EXPECT_EQ(after, 1) << "no repaint right after the stall";
    }
    EXPECT_NEAR(double(frames_for(1).size()), 30, 1.5) << "the usual rate again";
}

// Nothing is built while the window cannot be seen (unmapped, iconified,
// wholly covered), however often repaints are asked for; shown again, it
// is repaired at the next check.
TEST_F(Loop, AHiddenWindowIsNotRepaintedAndIsRepairedWhenShown) {
    frames_for(0.5);
    rec.events = [] { otk_event_visibility(false); };
    const int before = rec.presents;
    frames_for(2);
    EXPECT_EQ(rec.presents, before);
    rec.events = [] { otk_event_visibility(true); };
    Otk_ReDraw_Display();
    OtkUpdateCheck();
    EXPECT_EQ(rec.presents, before + 1);
    // A window shown again is repaired though nobody asks for it.
    rec.events = [] { otk_event_visibility(false); };
    OtkUpdateCheck();
    rec.clock += 1;
    rec.events = [] { otk_event_visibility(true); };
    EXPECT_EQ(OtkUpdateCheck(), 1);
}

// Removing an object, resizing and exposure all ask for a repaint.
TEST_F(Loop, RemovalResizeAndExposeRequestARepaint) {
    OtkUpdateCheck();
    const std::function<void()> causes[] = {
        [] {
            Otk_RemoveObject(Otk_Add_Line(OtkOuterWindow, OtkColor{1, 1, 1}, 1, 0, 0, 1, 1));
        },
        [] { rec.events = [] { otk_event_resize(640, 480); }; },
        [] { rec.events = [] { otk_event_expose(); }; },
    };
    for (const auto &cause : causes) {
        rec.clock += 1;
        EXPECT_EQ(OtkUpdateCheck(), 0);
        cause();
        EXPECT_EQ(OtkUpdateCheck(), 1);
    }
}

// The clock is the kit's, not the platform's: whichever was installed last
// drives the throttle.
TEST_F(Loop, AnInjectedClockDrivesTheThrottle) {
    static double fake = 100;
    otk_test_set_clock([] { return fake; });
    rec.clock = -1e9;  // ignored once another clock is installed
    EXPECT_EQ(OtkUpdateCheck(), 1);
    Otk_ReDraw_Display();
    EXPECT_EQ(OtkUpdateCheck(), 0);
    fake += 2 * OTK_REPAINT_INTERVAL;
    EXPECT_EQ(OtkUpdateCheck(), 1);
}

// With no clock installed the kit reads the system's monotonic clock, in
// seconds, for the loop and the platforms alike.
TEST(Clock, WithoutATestClockTheKitReadsTheMonotonicClock) {
    auto monotonic = [] {
        struct timespec ts;
        EXPECT_EQ(clock_gettime(CLOCK_MONOTONIC, &ts), 0);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    };
    otk_test_set_clock(nullptr);
    const double before = monotonic();
    const double t = otk_now();
    const double after = monotonic();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
}

// Clicks reach the topmost button under the pointer, inside OtkUpdateCheck,
// in pixels of the current window size; hidden buttons are never hit.
TEST_F(Loop, ClicksRunTheCallbackOfTheTopmostButton) {
    static int old_arg = 1, new_arg = 2, inner_arg = 3, hidden_arg = 4;
    OtkMakeButton(OtkOuterWindow, "old", click_callback, &old_arg, 0, 0, 50, 50);
    OtkMakeButton(OtkOuterWindow, "new", click_callback, &new_arg, 25, 25, 50, 50);
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, OtkColor{0, 0, 0}, 60, 60, 40, 40);
    OtkMakeButton(p, "inner", click_callback, &inner_arg, 50, 50, 50, 50);
    OtkObject *h = OtkMakeButton(p, "hidden", click_callback, &hidden_arg, 0, 60, 40, 40);
    Otk_object_detach(h);
    Otk_object_attach_hidden(p, h);
    struct Case {
        int w, h, x, y, expect;
    };
    const Case cases[] = {
        {640, 480, 10, 10, 1},                             // only the old one
        {640, 480, 200, 150, 2},                           // both: the newer is on top
        {640, 480, 400, 300, 2}, {640, 480, 630, 470, 3},  // inside the panel
        {640, 480, 400, 440, 0},                           // on the panel where the hidden one is
        {320, 240, 10, 10, 1},                             // after a resize, pixels of the new size
        {320, 240, 100, 75, 2},  {320, 240, 315, 235, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " +
                     std::to_string(c.w));
        clicked = 0;
        rec.events = [c] {
            otk_event_resize(c.w, c.h);
            otk_event_click(c.x, c.y, c.x, c.y);
        };
        OtkUpdateCheck();
        EXPECT_EQ(clicked, c.expect);
    }
    otk_event_resize(640, 480);
}

// A press and a release on the same button click it, wherever on it they
// fall; one of them elsewhere (off every button, or on another button)
// clicks nothing.
TEST_F(Loop, AClickIsAPressAndAReleaseOnTheSameButton) {
    static int left_arg = 1, right_arg = 2;
    OtkMakeButton(OtkOuterWindow, "left", click_callback, &left_arg, 0, 0, 25, 25);
    OtkMakeButton(OtkOuterWindow, "right", click_callback, &right_arg, 50, 0, 25, 25);
    struct Case {
        int px, py, x, y, expect;
    };
    const Case cases[] = {
        {10, 10, 10, 10, 1},    {10, 10, 150, 100, 1},  // anywhere on it
        {330, 10, 470, 110, 2}, {400, 300, 10, 10, 0},  // pressed off every button
        {10, 10, 400, 300, 0},                          // released off it
        {10, 10, 330, 10, 0},   {330, 10, 10, 10, 0},   // from one button to the other
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py) + " to " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        clicked = 0;
        rec.events = [c] { otk_event_click(c.px, c.py, c.x, c.y); };
        OtkUpdateCheck();
        EXPECT_EQ(clicked, c.expect);
    }
}

TEST(Events, CloseEndsTheProcessWithStatusZeroAndFlushesOutput) {
    headless_kit();
    ChildEnd end = in_child([] {
        printf("pending");  // not yet flushed
        otk_event_close();
    });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, "pending");
}

// The default report of a lost display goes to standard error after what
// standard output still held: with both on one pipe, in that order.
TEST(Events, ALostDisplayEndsTheProcessWithStatusOne) {
    headless_kit();
    ChildEnd end = in_child([] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        printf("pending\n");  // not yet flushed
        otk_event_lost_display("X11: the connection to the display was lost");
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.out, "pending\nX11: the connection to the display was lost\n");
}

// An installed handler hears of the loss; the process still ends with 1.
TEST(Events, ALostDisplayGoesThroughTheHandler) {
    headless_kit();
    ChildEnd end = in_child([] {
        report_on_stderr();
        otk_event_lost_display("X11: the window was destroyed by another client");
    });
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(end.err, std::to_string(OTK_ERROR_LOST_DISPLAY) +
                           ": X11: the window was destroyed by another client\n");
}
