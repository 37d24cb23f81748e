// test_screen.cpp - the wrapper over the real kit and gadget: one frame of
// a signal in [-0.4, 1.2] as it appears on the screen, and the wrapper's
// guards against calls out of order.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "child_process.h"
#include "gui_test.h"
#include "frame_loop.h"
#include "wavescope_test_control.h"
#include "xwin_otk_plot.h"
#include "viewer_plot.h"

namespace {

// Colour classes of the look: frame yellow, grid dark grey, labels white,
// trace red (with some tolerance: a one-pixel line that falls between two
// rows of pixels is drawn at half strength in both).
bool yellow(const uint8_t *p) { return p[0] > 180 && p[1] > 180 && p[2] < 90; }
bool grey(const uint8_t *p) {
    return p[0] > 20 && p[0] < 100 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
}
bool white(const uint8_t *p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; }
bool red(const uint8_t *p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }

// Pixel coordinates in the window of a plot-panel position (percent of the
// panel).
double px(double panel_x) {
    const double w = VIEWER_WINDOW_WIDTH, left = VIEWER_PLOT_PLACE.left / 100.0,
                 width = VIEWER_PLOT_PLACE.width / 100.0;
    return w * left + w * width * panel_x / 100;
}
double py(double panel_y) {
    const double h = VIEWER_WINDOW_HEIGHT, top = VIEWER_PLOT_PLACE.top / 100.0,
                 height = VIEWER_PLOT_PLACE.height / 100.0;
    return h * top + h * height * panel_y / 100;
}

// Share of the rows y0..y1 in which a pixel of class `is` lies within 2 px of column x.
template <class Pred>
double column_share(const ScreenShot &s, double x, int y0, int y1, Pred is) {
    int hit = 0;
    for (int y = y0; y <= y1; y++) {
        for (int dx = -2; dx <= 2; dx++)
            if (is(s.at(int(std::lround(x)) + dx, y))) {
                hit++;
                break;
            }
    }
    return double(hit) / (y1 - y0 + 1);
}

template <class Pred>
double row_share(const ScreenShot &s, double y, int x0, int x1, Pred is) {
    int hit = 0;
    for (int x = x0; x <= x1; x++) {
        for (int dy = -2; dy <= 2; dy++)
            if (is(s.at(x, int(std::lround(y)) + dy))) {
                hit++;
                break;
            }
    }
    return double(hit) / (x1 - x0 + 1);
}

template <class Pred>
int count_in(const ScreenShot &s, int x0, int y0, int x1, int y1, Pred is) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += is(s.at(x, y));
    return n;
}

TEST(Screen, OneFrameOfTheGeneratorsRange) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    std::vector<float> x(1024), y(1024);
    for (int i = 0; i < 1024; i++) {
        x[i] = float(i);
        y[i] = float(0.4 + 0.8 * std::sin(i * 6.283185307179586 / 512));
    }
    y[384] = -0.4f;  // the extremes of the wave, exactly
    y[128] = 1.2f;
    xwin_init();
    xwin_set_plot(1024, -0.4f, 1.2f);
    xwin_redraw_plot(1024, x.data(), y.data());
    FoundWindow w =
        wait_for_window(test_server().display(), VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 20);
    ASSERT_NE(w.id, 0u);
    // Let the kit see the mapping and repaint, past its repaint limit,
    // until the trace is on the screen (if it never is, the checks below
    // say what is missing).
    ScreenShot s;
    poll_until(
        [&] {
            xwin_redraw();
            return take_screenshot(test_server().display(), s, w.id) &&
                   s.width == VIEWER_WINDOW_WIDTH && s.height == VIEWER_WINDOW_HEIGHT &&
                   count_in(s, 0, 0, VIEWER_WINDOW_WIDTH - 1, VIEWER_WINDOW_HEIGHT - 1, red) > 500;
        },
        20);
    ASSERT_TRUE(take_screenshot(test_server().display(), s, w.id));
    ASSERT_EQ(s.width, VIEWER_WINDOW_WIDTH);
    ASSERT_EQ(s.height, VIEWER_WINDOW_HEIGHT);
    write_ppm(s, picture_path("viewer_one_frame.ppm"));  // to look at

    // The data area: x 21..96, y 5..84 of the panel.
    const double left = px(21), right = px(96), top = py(5), bottom = py(84);

    // Frame box: yellow all along its four sides.
    EXPECT_GT(row_share(s, top, int(left) + 5, int(right) - 5, yellow), 0.9);
    EXPECT_GT(row_share(s, bottom, int(left) + 5, int(right) - 5, yellow), 0.9);
    EXPECT_GT(column_share(s, left, int(top) + 5, int(bottom) - 5, yellow), 0.9);
    EXPECT_GT(column_share(s, right, int(top) + 5, int(bottom) - 5, yellow), 0.9);

    // Vertical grid lines at 200 .. 1000 of the x range 0 .. 1024.
    for (int v = 200; v <= 1000; v += 200) {
        SCOPED_TRACE(v);
        EXPECT_GT(column_share(s, px(21 + 75.0 * v / 1024), int(py(6)), int(py(83)), grey), 0.6);
    }
    // Horizontal grid lines at 0.0, 0.5 and 1.0 of the y range -0.4 .. 1.2.
    for (double v : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(v);
        EXPECT_GT(row_share(s, py(5 + (1.2 - v) * 79 / 1.6), int(px(22)), int(px(95)), grey), 0.6);
    }
    // Between the grid lines there is no grid: a column half-way between
    // 200 and 400 holds no grey line.
    EXPECT_LT(column_share(s, px(21 + 75.0 * 300 / 1024), int(py(6)), int(py(83)), grey), 0.2);

    // x tick labels under the ticks 0 .. 800, none under 1000 (within 5 % of
    // the end); y tick labels left of the frame beside 0.0, 0.5 and 1.0.
    for (int v = 0; v <= 1000; v += 200) {
        SCOPED_TRACE(v);
        double cx = px(21 + 75.0 * v / 1024);
        int n = count_in(s, int(cx) - 22, int(py(85)), int(cx) + 22, int(py(92)), white);
        if (v < 1000)
            EXPECT_GT(n, 10);
        else
            EXPECT_EQ(n, 0);
    }
    for (double v : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(v);
        double cy = py(5 + (1.2 - v) * 79 / 1.6);
        EXPECT_GT(count_in(s, int(px(1)), int(cy) - 20, int(left) - 3, int(cy) + 20, white), 10);
    }

    // The trace: red, plenty of it, and none outside the data area.
    int inside = count_in(s, int(left) - 2, int(top) - 2, int(right) + 2, int(bottom) + 2, red);
    int all = count_in(s, 0, 0, s.width - 1, s.height - 1, red);
    EXPECT_GT(inside, 500);
    EXPECT_EQ(all, inside);
    // It reaches both bounds of the range: the extremes are on the frame.
    EXPECT_GT(count_in(s, int(left), int(top) - 2, int(right), int(top) + 3, red), 0);
    EXPECT_GT(count_in(s, int(left), int(bottom) - 3, int(right), int(bottom) + 2, red), 0);

    // The Exit button where a user finds it: 45 .. 55 % across and 95 .. 99 %
    // down of the 640 x 480 window, its bevel on every pixel of its edge and
    // the window's grey on every pixel around it.
    const auto background = [](const uint8_t *p) { return rgb_near(p, 107, 115, 128, 8); };
    const int bx0 = 288, bx1 = 351, by0 = 456, by1 = 474;
    EXPECT_EQ(count_in(s, bx0, by0, bx1, by0, background) +
                  count_in(s, bx0, by1, bx1, by1, background) +
                  count_in(s, bx0, by0, bx0, by1, background) +
                  count_in(s, bx1, by0, bx1, by1, background),
              0);
    EXPECT_EQ(count_in(s, bx0 - 1, by0 - 1, bx1 + 1, by0 - 1, background) +
                  count_in(s, bx0 - 1, by1 + 1, bx1 + 1, by1 + 1, background) +
                  count_in(s, bx0 - 1, by0, bx0 - 1, by1, background) +
                  count_in(s, bx1 + 1, by0, bx1 + 1, by1, background),
              2 * (bx1 - bx0 + 3) + 2 * (by1 - by0 + 1));
    xwin_close();
}

// Signals that once blanked the chart: an infinite sample among finite
// ones (the range must be the finite one, the infinite points gaps), and
// values so large that the span of the axis is beyond the largest float.
// The whole frame loop runs, range and all, in a child of its own (the
// wrapper is initialised once per process); its one pause looks at the
// screen.
int red_inside = 0, red_all = 0;

int look_at_the_screen(useconds_t) {
    FoundWindow w =
        wait_for_window(test_server().display(), VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 20);
    if (w.id == 0) return 0;
    const double left = px(21), right = px(96), top = py(5), bottom = py(84);
    ScreenShot s;
    poll_until(
        [&] {
            xwin_redraw();
            if (!take_screenshot(test_server().display(), s, w.id) ||
                s.width != VIEWER_WINDOW_WIDTH || s.height != VIEWER_WINDOW_HEIGHT)
                return false;
            red_inside =
                count_in(s, int(left) - 2, int(top) - 2, int(right) + 2, int(bottom) + 2, red);
            red_all = count_in(s, 0, 0, 639, 479, red);
            return red_inside > 500;
        },
        20);
    return 0;
}

TEST(Screen, InfiniteAndHugeValuesStillDrawTheTrace) {
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    struct Case {
        const char *name;
        float amplitude;
        int inf_every;   // 0: no infinite samples
        bool alternate;  // +-amplitude sample by sample instead of a sine
    } cases[] = {
        {"one inf in 97 samples", 1.0f, 97, false},
        {"sine of amplitude 3e38", 3e38f, 0, false},
        {"alternating +-FLT_MAX", FLT_MAX, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 1025 samples: two frames, one pause between them.
        std::vector<float> y(1025);
        for (int i = 0; i < 1025; i++) {
            y[i] = c.alternate ? (i % 2 ? -c.amplitude : c.amplitude)
                               : float(c.amplitude * std::sin(i * 6.283185307179586 / 512));
            if (c.inf_every && i % c.inf_every == 0) y[i] = INFINITY;
        }
        ChildResult r = run_child(
            [&] {
                wavescope_pause = look_at_the_screen;
                draw_signal(y.data(), int(y.size()));
                printf("red inside %d, all %d\n", red_inside, red_all);
                exit(red_inside > 500 && red_all == red_inside ? 0 : 1);
            },
            60);
        EXPECT_TRUE(r.exited && r.status == 0) << r.out << r.err;
    }
}

// Each guard runs in a fresh process, so `initialized` starts at 0.
TEST(WrapperGuards, CallsOutOfOrderEndTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    float v[2] = {0, 1};
    EXPECT_EXIT(xwin_set_plot(2, 0, 1), testing::ExitedWithCode(255),
                "^ERROR: my_assert FAIL: xwin_set_plot\\(\\) line 60 in xwin_otk_plot\n$");
    EXPECT_EXIT(xwin_redraw_plot(2, v, v), testing::ExitedWithCode(255),
                "^ERROR: my_assert FAIL: xwin_redraw_plot\\(\\) line 69 in xwin_otk_plot\n$");
    EXPECT_EXIT(xwin_close(), testing::ExitedWithCode(255),
                "^ERROR: my_assert FAIL: xwin_close\\(\\) line 53 in xwin_otk_plot\n$");
}

TEST(WrapperGuards, SecondInitEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(test_server().ok()) << test_server().error();
    EXPECT_EXIT(
        {
            xwin_init();
            xwin_init();
        },
        testing::ExitedWithCode(255),
        "ERROR: my_assert FAIL: xwin_init\\(\\) line 43 in xwin_otk_plot\n$");
}

}  // namespace
