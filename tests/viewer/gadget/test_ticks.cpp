// The tick rules as pure functions: step, format, first tick, values, and
// the walks that must end for any bounds and tick count.
#include "float_bits.h"
#include "gadget_ticks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tick_texts(const GadgetAxisTicks &t) {
    float v[GADGET_MAX_TICKS];
    const int n = gadget_tick_values(t, v, GADGET_MAX_TICKS);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
        char buf[32];
        gadget_tick_text(t, v[i], buf, sizeof buf);
        out.emplace_back(buf);
    }
    return out;
}

struct TickCase {
    float b1, b2;
    int c;
    float step;
    const char *format;
    std::vector<std::string> texts;
};

}  // namespace

TEST(GadgetTicks, StepFormatAndValues) {
    const TickCase cases[] = {
        {0, 1024, 4, 200, "%g", {"0", "200", "400", "600", "800", "1000"}},
        {0, 10, 4, 2, "%g", {"0", "2", "4", "6", "8", "10"}},
        {10, 0, 4, 2, "%g", {"0", "2", "4", "6", "8", "10"}},  // high first: sorted
        {0, 1, 4, 0.2f, "%1.1f", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {-0.4f, 1.2f, 4, 0.5f, "%1.1f", {"0.0", "0.5", "1.0"}},
        {-1, 1, 4, 0.5f, "%1.1f", {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {0, 0.05f, 4, 0.01f, "%1.3f", {"0.000", "0.010", "0.020", "0.030", "0.040", "0.050"}},
        // 0 to 0.0005: the step 0.0001 is 1 scaled by 0.1 four times, each
        // product rounded (9.99999902e-05, two units below 0.0001f), and
        // takes five decimals.
        {0,
         0.0005f,
         4,
         0x1.a36e2cp-14f,
         "%1.5f",
         {"0.00000", "0.00010", "0.00020", "0.00030", "0.00040", "0.00050"}},
        // s = 7.5 exactly leaves the decade: 30 / 4 -> 0.75 -> m = 1 -> 10.
        {0, 30, 4, 10, "%g", {"0", "10", "20", "30"}},
        // s = 0.75 already lies in the decade: 3 / 4 -> m = 1 -> 1 (just
        // below 0.75 it would be scaled up, and 7.5 takes 10).
        {0, 3, 4, 1, "%g", {"0", "1", "2", "3"}},
        // s = 1.5 takes 2.
        {0, 6, 4, 2, "%g", {"0", "2", "4", "6"}},
        // s = 3.5 takes 5; s just below takes 2.
        {0, 14, 4, 5, "%g", {"0", "5", "10"}},
        {0, 13.9f, 4, 2, "%g", {"0", "2", "4", "6", "8", "10", "12"}},
        // Equal bounds at 0: the range is widened to 1e-9, one tick at 0.
        {0, 0, 4, 1.99999975e-10f, "%e", {"0.000000e+00"}},
        // Large bounds, "%g" texts with exponents.
        {-3e9f, 3e9f, 2, 2e9f, "%g", {"-2e+09", "0", "2e+09"}},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.b1 << " .. " << tc.b2 << " / " << tc.c);
        const GadgetAxisTicks t = gadget_axis_ticks(tc.b1, tc.b2, tc.c);
        ASSERT_TRUE(t.has_ticks);
        EXPECT_FLOAT_BITS(t.step, tc.step);
        EXPECT_STREQ(t.format, tc.format);
        EXPECT_EQ(tick_texts(t), tc.texts);
    }
}

TEST(GadgetTicks, FormatBoundariesFollowTheSinglePrecisionStep) {
    const struct {
        float step;
        const char *format;
    } cases[] = {
        {1, "%g"},          {1000, "%g"},        {0.99999994f, "%1.1f"},
        {0.1f, "%1.1f"},                       // 0.10000000149 lies above 0.1
        {0.05f, "%1.2f"},   {0.01f, "%1.3f"},  // 0.009999999776 lies below 0.01
        {0.001f, "%1.3f"},                     // 0.00100000005 above 0.001
        {0.0001f, "%1.5f"}, {0.00001f, "%1.6f"}, {0.000002f, "%1.6f"},
        {0.000001f, "%e"},  // 9.99999997e-07 below 1e-6
        {1e-20f, "%e"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_STREQ(gadget_tick_format(c.step), c.format);
    }
}

// The texts come from a formatter of their own, which must print what
// printf prints with the axis format: ties (an odd multiple of a power of
// two one place past the last digit rounds to even), negative zero, values
// that round up to the next power of ten, the smallest and largest floats,
// for every step class.
TEST(GadgetTicks, TickTextIsWhatPrintfWrites) {
    const float steps[] = {1, 0.5f, 0.05f, 0.005f, 0.0005f, 0.00005f, 0.000005f, 1e-7f};
    const float values[] = {0,         -0.0f,           0.5f,       1.5f,
                            2.5f,      0.125f,          0.375f,     -0.625f,
                            0.0625f,   0.03125f,        0x1p-7f,    0x3p-8f,
                            1234565,   -1234575,        9.9999995f, 99999.95f,
                            999999.5f, 0.99999994f,     -0.95f,     0.0005f,
                            1e-5f,     -2.98023224e-8f, 1e-4f,      123456.7f,
                            16777215,  -33554432,       FLT_MIN,    -FLT_MIN,
                            0x1p-149f, FLT_MAX,         -3e9f,      0.1f};
    for (float step : steps) {
        GadgetAxisTicks t{};
        t.step = step;
        t.format = gadget_tick_format(step);
        for (float v : values) {
            // A fixed format is only chosen for steps that keep values small.
            if (t.format[1] == '1' && std::fabs(v) > 1e8f) continue;
            SCOPED_TRACE(testing::Message() << t.format << " " << v);
            char want[64], got[32];
            std::snprintf(want, sizeof want, t.format, static_cast<double>(v));
            EXPECT_EQ(gadget_tick_text(t, v, got, sizeof got), std::strlen(want));
            EXPECT_STREQ(got, want);
            if (step == 1) {
                EXPECT_EQ(gadget_g_text(v, got, sizeof got), std::strlen(want));
                EXPECT_STREQ(got, want);
            }
        }
    }
}

TEST(GadgetTicks, FirstTickRoundsAwayOnlyWhenLoLiesAboveIt) {
    // -1.8f / 0.2f comes out as exactly -9, but -9 x 0.2f = -1.80000007
    // lies below lo = -1.79999995; a negative lo then steps down once more,
    // to -10 x 0.2 = -2 (a tick outside the range, as the rule has it).
    GadgetAxisTicks t = gadget_axis_ticks(-1.8f, -0.8f, 4);
    ASSERT_TRUE(t.has_ticks);
    EXPECT_EQ(t.step, 0.2f);
    EXPECT_FLOAT_BITS(t.first, -10.0f * 0.2f);
    EXPECT_EQ(tick_texts(t).front(), "-2.0");

    // A positive lo steps up: 0.01 / 0.2 truncates to 0, and 0.01 > 0 gives
    // k = 1.
    t = gadget_axis_ticks(0.01f, 1.01f, 4);
    EXPECT_FLOAT_BITS(t.first, 0.2f);

    // A lo that lies on a tick keeps it.
    t = gadget_axis_ticks(-1, 1, 4);
    EXPECT_FLOAT_BITS(t.first, -1.0f);
}

TEST(GadgetTicks, RangeNarrowerThan1e9IsWidenedAndFlagged) {
    const struct {
        float b1, b2;
        bool too_small;
    } cases[] = {
        {0, 0, true},      {1, 1, true},
        {0, 5e-10f, true}, {0, 1e-9f, true},  // 9.99999971718e-10 widened is still below 1e-9
        {0, 2e-9f, false}, {0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b1 << " .. " << c.b2);
        const GadgetAxisTicks t = gadget_axis_ticks(c.b1, c.b2, 4);
        EXPECT_EQ(t.too_small, c.too_small);
        EXPECT_EQ(t.given_range, c.b2 - c.b1);
        if (c.too_small) {
            EXPECT_EQ(t.range, 1e-9f);
        }
    }
}

// Bounds and counts for which the walk as plainly described would not end
// or would not be bounded: each ends with at most GADGET_MAX_TICKS values.
TEST(GadgetTicks, PathologicalAxesEndAndStayBounded) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char *what;
        float b1, b2;
        int c;
        int max_values;
    } cases[] = {
        {"equal non-zero bounds", 0.5f, 0.5f, 4, 0},
        {"equal bounds 0.1", 0.1f, 0.1f, 4, 0},
        {"bounds a last bit apart", 1.0f, std::nextafter(1.0f, 2.0f), 4, 0},
        {"equal huge bounds", FLT_MAX, FLT_MAX, 4, 0},
        {"infinite range", -inf, inf, 4, 0},
        {"finite bounds, overflowing range", -FLT_MAX, FLT_MAX, 4, 0},
        {"finite bounds 6e38 apart", -3e38f, 3e38f, 4, 0},
        {"bounds 6e38 apart, many intervals", -3e38f, 3e38f, INT_MAX, 0},
        {"one infinite bound", 0, inf, 4, 0},
        {"NaN lower", nan, 1, 4, 0},
        {"NaN upper", 1, nan, 4, 0},
        {"NaN both", nan, nan, 4, 0},
        {"lo / step beyond 32 bits", 3e9f, 3e9f + 256.0f, 4, 0},
        {"zero tick count", 0, 10, 0, 0},
        {"negative tick count", 0, 10, -3, 0},
        {"most negative tick count", 0, 10, INT_MIN, 0},
        {"huge tick count", 0, 1024, INT_MAX, GADGET_MAX_TICKS},
        {"denormal range", 0, 1e-45f, 4, 1},
        {"tiny negative bounds", -1e-30f, -1e-30f, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const GadgetAxisTicks t = gadget_axis_ticks(c.b1, c.b2, c.c);
        float v[GADGET_MAX_TICKS + 1];
        const int n = gadget_tick_values(t, v, GADGET_MAX_TICKS);
        EXPECT_LE(n, c.max_values);
        for (int i = 1; i < n; i++) EXPECT_GT(v[i], v[i - 1]);
    }
}

// K is worked out in double and rounded once to single precision: the
// 4-character K is 0.129999995, not 0.13.
TEST(GadgetTicks, LabelWidthFraction) {
    const struct {
        size_t length;
        float kx, ky;
    } cases[] = {
        {1, static_cast<float>(1 * 0.13 * 0.25), static_cast<float>(1 * 0.13 * 0.25)},
        {3, static_cast<float>(3 * 0.13 * 0.25), static_cast<float>(3 * 0.13 * 0.25)},
        {4, 0.129999995f, 0.129999995f},
        {5, 0.162499994f, 0.162499994f},
        {6, 0.11f, 0.12f},
        {12, 0.11f, 0.12f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gadget_tick_label_k(c.length, false), c.kx) << c.length;
        EXPECT_EQ(gadget_tick_label_k(c.length, true), c.ky) << c.length;
    }
}

// With width proportional to scale x stretch and height to scale / stretch,
// a fitted label is 0.925 K pw wide and 0.085 x 0.8 x 0.925 ph high.
TEST(GadgetTicks, FittedLabelTakesItsShare) {
    const struct {
        float W, H, pw, ph, K;
    } cases[] = {
        {6.5f, 4.2f, 96, 90, 0.1625f},
        {2.1f, 4.2f, 96, 90, 0.0325f},
        {12.0f, 3.0f, 50, 20, 0.11f},
    };
    for (const auto &c : cases) {
        const GadgetLabelFit f = gadget_fit_tick_label(c.W, c.H, c.pw, c.ph, c.K);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(std::sqrt(f.aspect), f.stretch);
        const double w = static_cast<double>(c.W) * f.scale * f.stretch;
        const double h = static_cast<double>(c.H) * f.scale / f.stretch;
        EXPECT_NEAR(w, 0.925 * c.K * c.pw, 1e-5 * c.pw);
        EXPECT_NEAR(h, 0.085 * 0.8 * 0.925 * c.ph, 1e-5 * c.ph);
    }
    EXPECT_FALSE(gadget_fit_tick_label(0, 4, 96, 90, 0.1f).ok);
    EXPECT_FALSE(gadget_fit_tick_label(5, 4, 0, 90, 0.1f).ok);
}

// The fit to the last bit, from the sizes the kit measures at scale 1 (the
// y labels "0.000", "-1.0" and "-0.05" of the viewer's 96 x 90 plot). M is
// rounded to single precision before its root: from M in double "-0.05"
// would get the stretch 1.23655117.
TEST(GadgetTicks, LabelFitToTheLastBit) {
    const struct {
        float W, H, K, scale, stretch;
    } cases[] = {
        {0x1.d8301cp+2f, 4, 0.162499994f, 1.66372788f, 1.17557168f},
        {0x1.41d354p+2f, 4, 0.129999995f, 1.80249679f, 1.2736243f},
        {0x1.aac3dep+2f, 4, 0.162499994f, 1.75002909f, 1.23655128f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.W);
        const GadgetLabelFit f = gadget_fit_tick_label(c.W, c.H, 96, 90, c.K);
        ASSERT_TRUE(f.ok);
        EXPECT_FLOAT_BITS(f.scale, c.scale);
        EXPECT_FLOAT_BITS(f.stretch, c.stretch);
        EXPECT_FLOAT_BITS(f.aspect, c.stretch * c.stretch);
    }
}
