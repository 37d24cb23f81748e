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
// from inside poll_events, as a real one does; the kit's clock reads its
// fake time.
struct Recorder {
    int maps = 0, polls = 0, presents = 0, shows = 0;
    bool pending = false;  // submitted, not yet shown
    size_t last_vertices = 0;
    double clock = 0;
    double present_cost = 0;  // seconds each submission takes on the fake clock
    double show_cost = 0;     // seconds each show of a submitted frame takes
    std::function<void()> events;
};
Recorder rec;

void record_submit(const OtkDrawList &l) {
    ++rec.presents;
    rec.pending = true;
    rec.last_vertices = l.vertices.size();
    rec.clock += rec.present_cost;
}

void record_show() {
    if (!rec.pending) return;
    rec.pending = false;
    ++rec.shows;
    rec.clock += rec.show_cost;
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
    .submit = record_submit,
    .show = record_show,
    .close = [] {},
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

// The wait between repaints grows with their cost so that repainting takes
// at most 3 % of the time: thirty a second while a repaint is cheap, and
// past that a wait of the cost over the budget from the end of the
// previous repaint, without an upper bound. The first repaint (the
// renderer's set-up) does not count.
TEST_F(Loop, TheIntervalFollowsWhatARepaintCosts) {
    struct Case {
        double first_cost, cost;  // seconds per submission
        double interval;          // the wait that follows
    };
    const Case cases[] = {
        {0.5, 0.0002, OTK_REPAINT_INTERVAL},  // a graphics card: thirty a second
        {0.0, 0.002, 0.002 / 0.03},           // in between: 3 % of the time
        {0.0, 0.0065, 0.0065 / 0.03},         // software GL with multisampling
        {0.0, 0.13, 0.13 / 0.03},             // a huge window: seconds apart
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cost);
        otk_test_reset_loop();
        rec.present_cost = c.first_cost;
        EXPECT_EQ(OtkUpdateCheck(), 1);
        // The first frame's cost is known once it has been shown, at the
        // next check; it leaves the interval as it was.
        rec.clock += 10;
        EXPECT_EQ(OtkUpdateCheck(), 0);
        EXPECT_DOUBLE_EQ(otk_repaint_interval_now(), OTK_REPAINT_INTERVAL);
        rec.present_cost = c.cost;
        for (int k = 0; k < 40; ++k) {  // settle the smoothed cost
            rec.clock += 10;
            Otk_ReDraw_Display();
            EXPECT_EQ(OtkUpdateCheck(), 1);
        }
        EXPECT_NEAR(otk_repaint_interval_now(), c.interval, 1e-9);
        // A request waits out exactly that interval after the repaint's end.
        const double end = rec.clock;
        Otk_ReDraw_Display();
        rec.clock = end + c.interval * 0.99;
        EXPECT_EQ(OtkUpdateCheck(), 0);
        rec.clock = end + c.interval * 1.01;
        EXPECT_EQ(OtkUpdateCheck(), 1);
    }
}

// The budget goes by the median cost of the last five repaints: one cost
// alone moves nothing yet, one or two slow repaints among cheap ones (the
// display stalled for a moment) move nothing, three of five govern it, and
// a lasting change of cost is followed by the third repaint at the new
// cost.
TEST_F(Loop, TheBudgetGoesByTheMedianOfTheRecentCosts) {
    struct Case {
        const char *name;
        std::vector<double> costs;  // of the repaints after the first
        double budget_cost;         // what the budget then goes by
    };
    const Case cases[] = {
        {"one: not yet", {0.13}, 0.0},
        {"two: the lower", {0.002, 0.4}, 0.002},
        {"one hiccup", {0.002, 0.002, 0.4, 0.002, 0.002}, 0.002},
        {"a hiccup as the latest", {0.002, 0.002, 0.002, 0.002, 0.4}, 0.002},
        {"two hiccups in five", {0.002, 0.4, 0.002, 0.4, 0.002}, 0.002},
        {"three in five", {0.4, 0.002, 0.4, 0.002, 0.4}, 0.4},
        {"costlier for good: two repaints", {0.002, 0.002, 0.002, 0.13, 0.13}, 0.002},
        {"costlier for good: three", {0.002, 0.002, 0.13, 0.13, 0.13}, 0.13},
        {"cheaper again", {0.13, 0.13, 0.13, 0.13, 0.13, 0.001, 0.001, 0.001}, 0.001},
        {"the oldest of six is forgotten", {0.4, 0.4, 0.4, 0.002, 0.002, 0.002}, 0.002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        otk_test_reset_loop();
        rec.present_cost = 0.5;  // the renderer's set-up, left out
        EXPECT_EQ(OtkUpdateCheck(), 1);
        for (double cost : c.costs) {
            rec.present_cost = cost;
            rec.clock += 100;
            Otk_ReDraw_Display();
            EXPECT_EQ(OtkUpdateCheck(), 1);
        }
        rec.clock += 100;
        OtkUpdateCheck();  // shows the last: its cost is known now
        EXPECT_NEAR(otk_repaint_interval_now(),
                    std::max(c.budget_cost / OTK_REPAINT_BUDGET, OTK_REPAINT_INTERVAL), 1e-9);
    }
}

// The viewer's loop (a frame every 5 ms, each asking for a repaint, each
// repaint costing 2 ms) while the display stalls once for a second: the
// frame shown during the stall holds the caller that long. The repaints
// go on at once after it and at their usual rate, whether the stall comes
// in the steady run or while the kit has seen only one or two costs.
TEST_F(Loop, AStallOfTheDisplayDoesNotHoldBackTheRepaints) {
    struct Case {
        const char *when;
        int stalled_show;  // the show of this repaint stalls (the first is not counted)
        double from;       // at the first such show from this time on
    };
    const Case cases[] = {
        {"in the steady run", 0, 3.0},
        {"at the first repaint whose cost counts", 2, 0.0},
        {"at the second repaint whose cost counts", 3, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        otk_test_reset_loop();
        rec = Recorder();
        rec.present_cost = 0.002;
        std::vector<double> repainted;  // when each repaint began
        double stall_end = -1;
        for (int f = 0; f < 2000; ++f) {
            Otk_ReDraw_Display();
            const bool stall = stall_end < 0 && rec.clock >= c.from && rec.pending &&
                               (c.stalled_show == 0 || rec.presents == c.stalled_show);
            if (stall) rec.show_cost = 1.0;
            const double t = rec.clock;
            if (OtkUpdateCheck()) repainted.push_back(t);
            if (stall) {
                rec.show_cost = 0;
                stall_end = rec.clock;
            }
            rec.clock += 0.005;
        }
        ASSERT_GT(stall_end, 0);
        auto count_in = [&](double from, double to) {
            int n = 0;
            for (double t : repainted) n += t >= from && t < to;
            return n;
        };
        const double usual = OTK_REPAINT_BUDGET / 0.002;  // 3 % of a second at 2 ms each
        if (c.stalled_show == 0) {
            EXPECT_NEAR(count_in(1.0, 2.0), usual, 2);
        }
        EXPECT_GE(count_in(stall_end, stall_end + 0.5), 1) << "no repaint in the half second after";
        EXPECT_NEAR(count_in(stall_end + 2, stall_end + 3), usual, 2);
    }
}

// Damage (an expose, a new size) is repaired within the damage interval
// although the budget asks for seconds between repaints (software GL at
// 90 ms a repaint); once repaired, the budget holds again; and a storm of
// exposes (one at every check) repaints no more often than that.
TEST_F(Loop, DamageIsRepairedWithinTheDamageIntervalWhateverTheBudget) {
    rec.present_cost = 0.09;
    auto frame = [](const std::function<void()> &event) {
        rec.events = event;
        Otk_ReDraw_Display();
        const double t = rec.clock;
        const bool repainted = OtkUpdateCheck() == 1;
        rec.clock += 0.005;
        return repainted ? t : -1.0;
    };
    auto repaints_in = [&](double seconds) {
        int n = 0;
        for (const double end = rec.clock + seconds; rec.clock < end;) n += frame(nullptr) >= 0;
        return n;
    };
    repaints_in(2);  // the costs are known: the budget holds
    ASSERT_GT(otk_repaint_interval_now(), 1.0);
    const std::function<void()> damage[] = {
        [] { otk_event_expose(); },
        [] { otk_event_resize(600, 400); },
        [] { otk_event_resize(640, 480); },
    };
    for (const auto &event : damage) {
        EXPECT_EQ(repaints_in(0.2), 0);  // the budget's wait has begun
        const double at = rec.clock;
        double repaired = frame(event);
        while (repaired < 0 && rec.clock < at + 1) repaired = frame(nullptr);
        ASSERT_GE(repaired, 0) << "the damage was not repaired";
        EXPECT_LE(repaired - at, OTK_DAMAGE_INTERVAL + 1e-9);
        EXPECT_EQ(repaints_in(1.0), 0) << "repaired, the window waits out the budget again";
    }
    // The storm: two seconds of exposes.
    std::vector<double> starts;
    const double storm_end = rec.clock + 2;
    while (rec.clock < storm_end)
        if (const double t = frame([] { otk_event_expose(); }); t >= 0) starts.push_back(t);
    ASSERT_GE(starts.size(), 2u);
    for (size_t k = 1; k < starts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(starts[k] - starts[k - 1], OTK_DAMAGE_INTERVAL - 1e-9);
        EXPECT_LE(starts[k] - starts[k - 1], OTK_DAMAGE_INTERVAL + 0.005 + 1e-9);
    }
}

// The viewer's first frames: a first repaint that takes half a second (the
// renderer setting itself up), then cheap ones, a request every 5 ms. The
// next request is repainted at the first check after it, and the ones
// after it thirty times a second, as if the first had been cheap too.
TEST_F(Loop, TheFirstRepaintsCostLeavesTheScheduleAlone) {
    rec.present_cost = 0.5;
    EXPECT_EQ(OtkUpdateCheck(), 1);
    const double first_end = rec.clock;
    rec.present_cost = 0.0002;
    std::vector<double> repainted;  // when each later repaint began
    for (int f = 0; f < 200; ++f) {
        rec.clock += 0.005;
        Otk_ReDraw_Display();
        const double t = rec.clock;
        if (OtkUpdateCheck()) repainted.push_back(t);
    }
    ASSERT_FALSE(repainted.empty()) << "no repaint in the second after the first";
    EXPECT_DOUBLE_EQ(repainted[0], first_end + 0.005);
    for (size_t k = 1; k < repainted.size(); ++k)
        EXPECT_LE(repainted[k] - repainted[k - 1], OTK_REPAINT_INTERVAL + 0.005 + 1e-9) << k;
    EXPECT_NEAR(double(repainted.size()), (rec.clock - first_end) / OTK_REPAINT_INTERVAL, 1.5);
}

// A submitted frame is shown at the very next check, whether or not that
// check repaints, and before its events are handled; showing it counts in
// the repaint's cost.
TEST_F(Loop, ASubmittedFrameIsShownAtTheNextCheck) {
    rec.present_cost = 0.001;
    rec.show_cost = 0.004;
    EXPECT_EQ(OtkUpdateCheck(), 1);
    EXPECT_TRUE(rec.pending);
    EXPECT_EQ(rec.shows, 0);
    int shown_before_events = -1;
    rec.events = [&] { shown_before_events = rec.shows; };
    rec.clock += 0.005;
    EXPECT_EQ(OtkUpdateCheck(), 0);
    EXPECT_EQ(shown_before_events, 1);
    EXPECT_FALSE(rec.pending);
    for (int k = 0; k < 40; ++k) {
        rec.clock += 10;
        Otk_ReDraw_Display();
        OtkUpdateCheck();
    }
    OtkUpdateCheck();
    EXPECT_NEAR(otk_repaint_interval_now(), 0.005 / 0.03, 1e-9);
}

// The viewer's loop: a frame every 5 ms, each asking for a repaint. Cheap
// repaints keep a pace of thirty a second although the checks do not fall
// on the interval; expensive ones (a huge window in software) leave the
// frames their pace, however expensive they are.
TEST_F(Loop, FramesOfFiveMillisecondsKeepTheirPace) {
    struct Case {
        double cost;  // seconds per repaint
        int frames;
        int least, most;  // repaints; 0, 0: thirty a second of the time taken
    };
    const Case cases[] = {
        {0.0003, 2000, 0, 0},  // ten seconds
        {0.13, 2000, 2, 6},    // 130 ms each: a few in ten seconds
        {0.13, 76, 1, 3},      // 76 frames stay a fraction of a second
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.cost) + " x " + std::to_string(c.frames));
        otk_test_reset_loop();
        rec.clock = 0;
        rec.present_cost = c.cost;
        int repaints = 0;
        for (int f = 0; f < c.frames; ++f) {
            Otk_ReDraw_Display();
            repaints += OtkUpdateCheck();
            rec.clock += 0.005;
        }
        if (c.most == 0) {
            EXPECT_NEAR(repaints, rec.clock / OTK_REPAINT_INTERVAL, 1.5);
        } else {
            EXPECT_GE(repaints, c.least);
            EXPECT_LE(repaints, c.most);
        }
        // The pauses set the pace; repainting adds at most the budget's share
        // (and the first three repaints, made before two of their costs
        // are known).
        const double pauses = 0.005 * c.frames;
        EXPECT_LE(rec.clock, pauses * (1 + OTK_REPAINT_BUDGET) + 3 * c.cost);
    }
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
            otk_event_click(c.x, c.y);
        };
        OtkUpdateCheck();
        EXPECT_EQ(clicked, c.expect);
    }
    otk_event_resize(640, 480);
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
