// test_draw_signal.cpp - the frame sequence of draw_signal, observed
// through the recording stand-in for the wrapper: which offsets are drawn,
// how many points, the y range passed on, the pauses and the DEBUG lines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "recording_wrapper.h"
#include "frame_loop.h"

namespace {

// What draw_signal must do for a signal of n samples whose y range is
// [lo, hi]: offsets 0, 0, 1, ..., n - w - 1, a pause after each frame but
// the first.
std::vector<std::string> expected_trace(const float *base, int n, float lo, float hi) {
    int w = n < 1024 ? n : 1024;
    std::vector<std::string> t;
    char buf[128];
    auto frame = [&](int offset) {
        snprintf(buf, sizeof buf, "set_plot %d %.9g %.9g", w, lo, hi);
        t.push_back(buf);
        snprintf(buf, sizeof buf, "redraw_plot %d steps y+%d", w, offset);
        t.push_back(buf);
    };
    t.push_back("init");
    frame(0);
    for (int j = 0; j < n - w; j++) {
        frame(j);
        t.push_back("pause 5000");
    }
    t.push_back("close");
    (void)base;
    return t;
}

std::vector<std::string> recorded_trace(const float *base) {
    std::vector<std::string> t;
    char buf[128];
    for (const auto &c : wrapper_calls) {
        if (c.op == "set_plot")
            snprintf(buf, sizeof buf, "set_plot %d %.9g %.9g", c.count, c.ymin, c.ymax);
        else if (c.op == "redraw_plot")
            snprintf(buf, sizeof buf, "redraw_plot %d %s y+%td", c.count,
                     c.x_is_steps ? "steps" : "other-x", c.y - base);
        else if (c.op == "pause")
            snprintf(buf, sizeof buf, "pause %u", c.usec);
        else
            snprintf(buf, sizeof buf, "%s", c.op.c_str());
        t.push_back(buf);
    }
    return t;
}

TEST(DrawSignal, FrameSequenceAndMessages) {
    struct {
        int n;
        int frames;
    } cases[] = {{5, 1}, {1024, 1}, {1025, 2}, {2000, 977}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        // A ramp from -0.4 to 1.2 with its extremes inside, not at the start,
        // so the range must come from the whole signal.
        std::vector<float> v(c.n);
        for (int i = 0; i < c.n; i++) v[i] = float(i % 7) * 0.1f;
        v[c.n / 2] = -0.4f;
        v[c.n - 1] = 1.2f;
        record_wrapper_calls();
        testing::internal::CaptureStderr();
        EXPECT_EQ(draw_signal(v.data(), c.n), 0);
        std::string err = testing::internal::GetCapturedStderr();

        int w = c.n < 1024 ? c.n : 1024;
        std::vector<std::string> want = expected_trace(v.data(), c.n, -0.4f, 1.2f);
        EXPECT_EQ(recorded_trace(v.data()), want);
        int frames = 0;
        for (const auto &call : wrapper_calls) frames += call.op == "redraw_plot";
        EXPECT_EQ(frames, c.frames);
        // The last frame shows samples n - w - 1 .. n - 2 (or all of a short signal).
        EXPECT_EQ(wrapper_calls[wrapper_calls.size() - (c.n > 1024 ? 3 : 2)].y - v.data(),
                  c.n > 1024 ? c.n - w - 1 : 0);

        char want_err[256];
        snprintf(want_err, sizeof want_err,
                 "DEBUG: Draw signal with %d values using %d values\n"
                 "DEBUG: Signal %d long has range [ -0.400000, 1.200000 ]\n",
                 c.n, w, c.n);
        EXPECT_EQ(err, want_err);
    }
}

TEST(DrawSignal, RangeIgnoresWhatIsNotFinite) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct {
        const char *name;
        std::vector<float> v;
        float lo, hi;
        const char *range;
    } cases[] = {
        {"nan first and last", {nan, 0.5f, -0.25f, nan}, -0.25f, 0.5f, "[ -0.250000, 0.500000 ]"},
        {"one sample", {0.75f}, 0.75f, 0.75f, "[ 0.750000, 0.750000 ]"},
        {"constant", {2, 2, 2}, 2, 2, "[ 2.000000, 2.000000 ]"},
        // Infinite samples are gaps like nan: the range is the finite one.
        {"infinities among finite", {1, inf, -inf, 0.5f}, 0.5f, 1, "[ 0.500000, 1.000000 ]"},
        {"inf first and last", {inf, -2, 3, -inf}, -2, 3, "[ -2.000000, 3.000000 ]"},
        {"huge but finite",
         {FLT_MAX, -FLT_MAX, inf},
         -FLT_MAX,
         FLT_MAX,
         "[ -340282346638528859811704183484516925440.000000, "
         "340282346638528859811704183484516925440.000000 ]"},
        // With no finite sample at all the plain comparison stands.
        {"only infinities", {inf, nan, -inf}, -inf, inf, "[ -inf, inf ]"},
        {"only +inf",
         {inf, inf},
         FLT_MAX,
         inf,
         "[ 340282346638528859811704183484516925440.000000, inf ]"},
        // Nothing replaces the starting bounds: the range stays inverted.
        {"only nan",
         {nan, nan},
         FLT_MAX,
         -FLT_MAX,
         "[ 340282346638528859811704183484516925440.000000, "
         "-340282346638528859811704183484516925440.000000 ]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        record_wrapper_calls();
        testing::internal::CaptureStderr();
        draw_signal(c.v.data(), int(c.v.size()));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_GE(wrapper_calls.size(), 2u);
        EXPECT_EQ(wrapper_calls[1].op, "set_plot");
        EXPECT_EQ(wrapper_calls[1].ymin, c.lo);
        EXPECT_EQ(wrapper_calls[1].ymax, c.hi);
        std::string line =
            "DEBUG: Signal " + std::to_string(c.v.size()) + " long has range " + c.range + "\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
}

}  // namespace
