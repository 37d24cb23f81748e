// The axis layout as data, with no kit: each tick's label text, width
// fraction K and place, and its grid line, to the last bit.
#include "float_bits.h"
#include "gadget_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TickPlace {
    const char *text;  // nullptr: the tick has no label
    float k, label_x, label_y;
    bool gridded;
    float grid;  // across for a vertical grid line, down for a horizontal one
};

struct LayoutCase {
    const char *what;
    bool y_axis;
    float b1, b2;
    std::vector<TickPlace> ticks;  // in increasing value
};

GadgetAxisLayout layout_of(bool y_axis, float b1, float b2, int c) {
    const GadgetAxisTicks t = gadget_axis_ticks(b1, b2, c);
    GadgetAxisLayout layout;
    if (y_axis)
        gadget_y_axis_layout(t, &layout);
    else
        gadget_x_axis_layout(t, &layout);
    return layout;
}

}  // namespace

// Four intervals each. The places were worked out from the rules with every
// single-precision step rounded on its own, independently of the gadget.
TEST(GadgetLayout, PlacesToTheLastBit) {
    const LayoutCase cases[] = {
        // The tick at lo is labelled but has no grid line; 1000 lies within
        // 5 % of hi: a grid line, no label.
        {"x 0 .. 1024",
         false,
         0,
         1024,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.46p+4f, 0x1.573334p+6f, false, 0},
             {"200", 0x1.8f5c28p-4f, 0x1.fc6p+4f, 0x1.573334p+6f, true, 0x1.1d3p+5f},
             {"400", 0x1.8f5c28p-4f, 0x1.736p+5f, 0x1.573334p+6f, true, 0x1.926p+5f},
             {"600", 0x1.8f5c28p-4f, 0x1.e89p+5f, 0x1.573334p+6f, true, 0x1.03c8p+6f},
             {"800", 0x1.8f5c28p-4f, 0x1.2eep+6f, 0x1.573334p+6f, true, 0x1.3e6p+6f},
             {nullptr, 0, 0, 0, true, 0x1.78f8p+6f},
         }},
        // 10 lies 4.3 % of the range from hi: no label, still a grid line.
        {"x 0 .. 10.45",
         false,
         0,
         10.45f,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.46p+4f, 0x1.573334p+6f, false, 0},
             {"2", 0x1.0a3d7p-5f, 0x1.15d522p+5f, 0x1.573334p+6f, true, 0x1.1ad522p+5f},
             {"4", 0x1.0a3d7p-5f, 0x1.88aa42p+5f, 0x1.573334p+6f, true, 0x1.8daa42p+5f},
             {"6", 0x1.0a3d7p-5f, 0x1.fb7f64p+5f, 0x1.573334p+6f, true, 0x1.003fb2p+6f},
             {"8", 0x1.0a3d7p-5f, 0x1.372a42p+6f, 0x1.573334p+6f, true, 0x1.39aa42p+6f},
             {nullptr, 0, 0, 0, true, 0x1.7314d4p+6f},
         }},
        // 15 lies 1 / 20 of the range from hi, which in single precision is
        // just above the double 0.05 it is compared with: labelled.
        {"x -4 .. 16",
         false,
         -4,
         16,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.1bp+5f, 0x1.573334p+6f, true, 0x1.2p+5f},
             {"5", 0x1.0a3d7p-5f, 0x1.b1p+5f, 0x1.573334p+6f, true, 0x1.b6p+5f},
             {"10", 0x1.0a3d7p-4f, 0x1.1dp+6f, 0x1.573334p+6f, true, 0x1.26p+6f},
             {"15", 0x1.0a3d7p-4f, 0x1.68p+6f, 0x1.573334p+6f, true, 0x1.71p+6f},
         }},
        // 0 and 10 lie 2.4 % of the range from the ends: both get grid lines.
        {"x -0.25 .. 10.25",
         false,
         -0.25f,
         10.25f,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.62924ap+4f, 0x1.573334p+6f, true, 0x1.6c924ap+4f},
             {"2", 0x1.0a3d7p-5f, 0x1.23924ap+5f, 0x1.573334p+6f, true, 0x1.28924ap+5f},
             {"4", 0x1.0a3d7p-5f, 0x1.95db6ep+5f, 0x1.573334p+6f, true, 0x1.9adb6ep+5f},
             {"6", 0x1.0a3d7p-5f, 0x1.04124ap+6f, 0x1.573334p+6f, true, 0x1.06924ap+6f},
             {"8", 0x1.0a3d7p-5f, 0x1.3d36dcp+6f, 0x1.573334p+6f, true, 0x1.3fb6dcp+6f},
             {nullptr, 0, 0, 0, true, 0x1.78db6ep+6f},
         }},
        // v - lo is rounded to single precision before it is widened: from
        // the exact difference some of these places come out a unit off.
        {"x -0.1 .. 1.2",
         false,
         -0.1f,
         1.2f,
         {
             {"0.0", 0x1.8f5c28p-4f, 0x1.6e4ec4p+4f, 0x1.573334p+6f, true, 0x1.ac4ec4p+4f},
             {"0.2", 0x1.8f5c28p-4f, 0x1.137628p+5f, 0x1.573334p+6f, true, 0x1.327628p+5f},
             {"0.4", 0x1.8f5c28p-4f, 0x1.6fc4ecp+5f, 0x1.573334p+6f, true, 0x1.8ec4ecp+5f},
             {"0.6", 0x1.8f5c28p-4f, 0x1.cc13b2p+5f, 0x1.573334p+6f, true, 0x1.eb13b2p+5f},
             {"0.8", 0x1.8f5c28p-4f, 0x1.14313ap+6f, 0x1.573334p+6f, true, 0x1.23b13ap+6f},
             {"1.0", 0x1.8f5c28p-4f, 0x1.42589cp+6f, 0x1.573334p+6f, true, 0x1.51d89cp+6f},
             {nullptr, 0, 0, 0, false, 0},
         }},
        // The move left from the tick is taken in double from the single
        // place; in single precision some of these labels stand a unit off.
        {"x 7.2 .. 100",
         false,
         7.2f,
         100,
         {
             {"20", 0x1.0a3d7p-4f, 0x1.d1846ap+4f, 0x1.573334p+6f, true, 0x1.f5846ap+4f},
             {"40", 0x1.0a3d7p-4f, 0x1.6a11a6p+5f, 0x1.573334p+6f, true, 0x1.7c11a6p+5f},
             {"60", 0x1.0a3d7p-4f, 0x1.eb611ap+5f, 0x1.573334p+6f, true, 0x1.fd611ap+5f},
             {"80", 0x1.0a3d7p-4f, 0x1.365846p+6f, 0x1.573334p+6f, true, 0x1.3f5846p+6f},
             {nullptr, 0, 0, 0, false, 0},
         }},
        // Texts longer than 5 characters take the fixed K of the x axis.
        {"x 0 .. 0.0005",
         false,
         0,
         0.0005f,
         {
             {"0.00000", 0x1.c28f5cp-4f, 0x1.08p+4f, 0x1.573334p+6f, false, 0},
             {"0.00010", 0x1.c28f5cp-4f, 0x1.f7fffcp+4f, 0x1.573334p+6f, true, 0x1.1ffffep+5f},
             {"0.00020", 0x1.c28f5cp-4f, 0x1.73fffep+5f, 0x1.573334p+6f, true, 0x1.97fffep+5f},
             {"0.00030", 0x1.c28f5cp-4f, 0x1.ebfffcp+5f, 0x1.573334p+6f, true, 0x1.07fffep+6f},
             {"0.00040", 0x1.c28f5cp-4f, 0x1.31fffep+6f, 0x1.573334p+6f, true, 0x1.43fffep+6f},
             {nullptr, 0, 0, 0, false, 0},
         }},
        // The label of 0.0 stands at 42.25, its grid line at 44.5.
        {"y -1 .. 1",
         true,
         -1,
         1,
         {
             {"-1.0", 0x1.0a3d7p-3f, 0x1.1b852p+3f, 0x1.42p+6f, false, 0},
             {"-0.5", 0x1.0a3d7p-3f, 0x1.1b852p+3f, 0x1.ebp+5f, true, 0x1.01p+6f},
             {"0.0", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.52p+5f, true, 0x1.64p+5f},
             {"0.5", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.72p+4f, true, 0x1.8cp+4f},
             {"1.0", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1p+2f, false, 0},
         }},
        // hi - v is rounded to single precision before it is widened.
        {"y -0.1 .. 1.2",
         true,
         -0.1f,
         1.2f,
         {
             {"0.0", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.2a7628p+6f, true, 0x1.37b13ap+6f},
             {"0.2", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.f6c4eap+5f, true, 0x1.0713bp+6f},
             {"0.4", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.989d8ap+5f, true, 0x1.acec5p+5f},
             {"0.6", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.3a7628p+5f, true, 0x1.4bb13ap+5f},
             {"0.8", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.b89d8ap+4f, true, 0x1.d4ec5p+4f},
             {"1.0", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1.f89d9p+3f, true, 0x1.12762ap+4f},
             {"1.2", 0x1.8f5c28p-4f, 0x1.6ca3d8p+3f, 0x1p+2f, false, 0},
         }},
        // The label of 6 stands at exactly 15: its place is rounded to 16
        // before the 1 is taken off; taken off in double it would be one
        // unit above 15.
        {"y 0 .. 7.00763369",
         true,
         0,
         7.00763369f,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.42p+6f, false, 0},
             {"2", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.d55556p+5f, true, 0x1.eba012p+5f},
             {"4", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.26aaaap+5f, true, 0x1.374024p+5f},
             {"6", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.ep+3f, true, 0x1.05c06cp+4f},
         }},
        // 0 and 10 lie 2.4 % of the range from the ends: both get grid lines.
        {"y -0.25 .. 10.25",
         true,
         -0.25f,
         10.25f,
         {
             {"0", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.3ab6dcp+6f, true, 0x1.4879e8p+6f},
             {"2", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.006db6p+6f, true, 0x1.0c4924p+6f},
             {"4", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.8c4924p+5f, true, 0x1.a030c4p+5f},
             {"6", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.17b6dcp+5f, true, 0x1.27cf3cp+5f},
             {"8", 0x1.0a3d7p-5f, 0x1.0770a4p+4f, 0x1.464924p+4f, true, 0x1.5edb6ep+4f},
             {"10", 0x1.0a3d7p-4f, 0x1.bdc29p+3f, 0x1.74924ap+2f, true, 0x1.b86186p+2f},
         }},
        // Five-character texts: 19 - 78 K taken in double; in single
        // precision it is a unit larger.
        {"y 0 .. 0.05",
         true,
         0,
         0.05f,
         {
             {"0.000", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.42p+6f, false, 0},
             {"0.010", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.04ccccp+6f, true, 0x1.10ccccp+6f},
             {"0.020", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.8f3334p+5f, true, 0x1.a33334p+5f},
             {"0.030", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.14cccep+5f, true, 0x1.24cccep+5f},
             {"0.040", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.34ccdp+4f, true, 0x1.4cccdp+4f},
             {"0.050", 0x1.4cccccp-3f, 0x1.94cccep+2f, 0x1.000018p+2f, false, 0},
         }},
        // Texts longer than 5 characters take the fixed K of the y axis.
        {"y 0 .. 0.0005",
         true,
         0,
         0.0005f,
         {
             {"0.00000", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.42p+6f, false, 0},
             {"0.00010", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.04ccccp+6f, true, 0x1.10ccccp+6f},
             {"0.00020", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.8f3336p+5f, true, 0x1.a33336p+5f},
             {"0.00030", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.14ccd2p+5f, true, 0x1.24ccd2p+5f},
             {"0.00040", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.34ccd6p+4f, true, 0x1.4cccd6p+4f},
             {"0.00050", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1.000026p+2f, false, 0},
         }},
        // A zero range laid out as 1e-9: one tick, at the top, no grid line.
        {"y 0 .. 0",
         true,
         0,
         0,
         {
             {"0.000000e+00", 0x1.eb851ep-4f, 0x1.347ae2p+3f, 0x1p+2f, false, 0},
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const GadgetAxisLayout layout = layout_of(c.y_axis, c.b1, c.b2, 4);
        ASSERT_EQ(layout.count, static_cast<int>(c.ticks.size()));
        for (int i = 0; i < layout.count; i++) {
            SCOPED_TRACE(i);
            const GadgetTickLayout &got = layout.ticks[i];
            const TickPlace &want = c.ticks[i];
            ASSERT_EQ(got.labelled, want.text != nullptr);
            if (got.labelled) {
                EXPECT_STREQ(got.text, want.text);
                EXPECT_FLOAT_BITS(got.k, want.k);
                EXPECT_FLOAT_BITS(got.label_x, want.label_x);
                EXPECT_FLOAT_BITS(got.label_y, want.label_y);
            }
            ASSERT_EQ(got.gridded, want.gridded);
            if (!got.gridded) continue;
            EXPECT_FLOAT_BITS(got.grid_x1, c.y_axis ? 21.5f : want.grid);
            EXPECT_FLOAT_BITS(got.grid_y1, c.y_axis ? want.grid : 5.5f);
            EXPECT_FLOAT_BITS(got.grid_x2, c.y_axis ? 95.5f : want.grid);
            EXPECT_FLOAT_BITS(got.grid_y2, c.y_axis ? want.grid : 83.5f);
        }
    }
}

// An axis without ticks lays out nothing; one with more ticks than the cap
// (a thousand intervals) lays out the cap's worth, every place finite.
TEST(GadgetLayout, DegenerateAxesStayEmptyOrCapped) {
    for (bool y_axis : {false, true}) {
        SCOPED_TRACE(y_axis);
        EXPECT_EQ(layout_of(y_axis, 0.5f, 0.5f, 4).count, 0);
        EXPECT_EQ(layout_of(y_axis, 0, 10, 0).count, 0);
        const GadgetAxisLayout many = layout_of(y_axis, 0, 1024, 1000);
        EXPECT_EQ(many.count, GADGET_MAX_TICKS);
        for (int i = 0; i < many.count; i++) {
            const GadgetTickLayout &t = many.ticks[i];
            EXPECT_TRUE(std::isfinite(t.label_x) && std::isfinite(t.label_y) &&
                        std::isfinite(t.grid_x1) && std::isfinite(t.grid_y1));
        }
    }
}
