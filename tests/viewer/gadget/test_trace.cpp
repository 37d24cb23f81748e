// Otk_Plot_Data: clipping with the unclipped slope, mapping into the data
// area, degenerate spans and values, and its refusals.
#include "gadget_fixture.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Axes {
    float xmin, xmax, ymin, ymax;
};

struct ClipCase {
    const char *what;
    Axes axes;
    float x0, y0, x1, y1;
    bool drawn;
    LineInfo mapped;  // panel coordinates when drawn
};

// The trace of an ordinary plot, worked out from the rule alone: clipping
// in single precision (each quotient, product and sum rounded), mapping
// with single-precision differences and spans, the rest in double.
std::vector<LineInfo> single_precision_trace(const Axes &a, const std::vector<float> &xs,
                                             const std::vector<float> &ys) {
    const float xlo = std::fmin(a.xmin, a.xmax), xhi = std::fmax(a.xmin, a.xmax);
    const float ylo = std::fmin(a.ymin, a.ymax), yhi = std::fmax(a.ymin, a.ymax);
    std::vector<LineInfo> out;
    for (size_t i = 1; i < xs.size(); i++) {
        const float x0 = xs[i - 1], y0 = ys[i - 1], x1 = xs[i], y1 = ys[i];
        if ((x0 < xlo && x1 < xlo) || (x0 > xhi && x1 > xhi) || (y0 < ylo && y1 < ylo) ||
            (y0 > yhi && y1 > yhi))
            continue;
        const float dx = x0 - x1, dy = y0 - y1;
        float X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
        bool undefined = false;
        auto clip_x = [&](float x, float y, float &X, float &Y) {
            if (x >= xlo && x <= xhi) return;
            undefined |= dx == 0;
            const float b = x < xlo ? xlo : xhi;
            Y = y + (dy / dx) * (b - x);
            X = b;
        };
        auto clip_y = [&](float &X, float &Y) {
            if (Y >= ylo && Y <= yhi) return;
            undefined |= dy == 0;
            const float b = Y < ylo ? ylo : yhi;
            X = X + (dx / dy) * (b - Y);
            Y = b;
        };
        clip_x(x1, y1, X1, Y1);
        clip_y(X1, Y1);
        clip_x(x0, y0, X0, Y0);
        clip_y(X0, Y0);
        const LineInfo l{expected_px(X0, a.xmin, a.xmax), expected_py(Y0, a.ymin, a.ymax),
                         expected_px(X1, a.xmin, a.xmax), expected_py(Y1, a.ymin, a.ymax)};
        if (undefined || !std::isfinite(l.x1) || !std::isfinite(l.y1) || !std::isfinite(l.x2) ||
            !std::isfinite(l.y2))
            continue;
        out.push_back(l);
    }
    return out;
}

// Points across and beyond an axis range, kept finite.
std::vector<float> spread(float lo, float hi, int n) {
    std::vector<float> v;
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    for (int i = 0; i < n; i++) {
        const double t = -0.4 + 1.8 * std::fmod(i * 0.618034, 1.0);
        const double p = static_cast<double>(lo) + t * span;
        v.push_back(static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, p))));
    }
    v.push_back(lo);
    v.push_back(hi);
    return v;
}

bool in_frame(const LineInfo &l) {
    auto inside = [](float x, float y) { return x >= 21 && x <= 96 && y >= 5 && y <= 84; };
    return inside(l.x1, l.y1) && inside(l.x2, l.y2);
}

}  // namespace

TEST_F(PlotTest, SegmentsAreClippedAndMapped) {
    const Axes a5{0, 5, 0, 10}, a10{0, 10, 0, 10};
    const ClipCase cases[] = {
        {"cut at x = 5, y = 5", a5, 0, 0, 10, 10, true, {21, 84, 96, 44.5f}},
        {"end on the x bound is not clipped", a5, 0, 0, 5, 5, true, {21, 84, 96, 44.5f}},
        {"ends on both y bounds", a10, 5, 0, 5, 10, true, {58.5f, 84, 58.5f, 5}},
        {"both ends above ymax", a10, 1, 11, 4, 15, false, {}},
        {"both ends below ymin", a10, 1, -1, 4, -5, false, {}},
        {"both ends left of xmin", a10, -3, 2, -1, 8, false, {}},
        {"both ends right of xmax", a10, 11, 2, 12, 8, false, {}},
        // (2, 5) - (4, 15): cut at ymax where x = 4 + (-2 / -10) x (10 - 15) = 3.
        {"one end above ymax", a10, 2, 5, 4, 15, true, {36, 44.5f, 43.5f, 5}},
        // (5, 5) - (15, 25): first cut at x = 10 (y 15), then at y = 10
        // (x 10 + 0.5 x -5 = 7.5).
        {"cut in x, then in y", a10, 5, 5, 15, 25, true, {58.5f, 44.5f, 77.25f, 5}},
        {"both ends cut in x", a10, -5, 5, 15, 5, true, {21, 44.5f, 96, 44.5f}},
        {"first end cut", a10, 15, 25, 5, 5, true, {77.25f, 5, 58.5f, 44.5f}},
        {"vertical outside in x", a10, 12, 1, 12, 9, false, {}},
        // Axes set high first: the data between them shows, mirrored.
        {"mirrored x", {10, 0, 0, 10}, 2, 0, 8, 10, true, {81, 84, 36, 5}},
        {"mirrored y", {0, 10, 10, 0}, 2, 0, 8, 10, true, {36, 5, 81, 84}},
        {"mirrored x, cut", {10, 0, 0, 10}, 5, 5, 15, 5, true, {58.5f, 44.5f, 21, 44.5f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Otk_Plot_Set_Axes(plot, 4, 4, c.axes.xmin, c.axes.xmax, c.axes.ymin, c.axes.ymax,
                          color_white, color_grey);
        const float xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
        Otk_Plot_Data(plot, 2, xs, ys, color_red);
        const PlotContents pc = read_plot(plot);
        ASSERT_EQ(pc.trace.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_TRUE(same_ends(pc.trace[0], c.mapped));
    }
}

// A polyline: each segment starts from the original point, not from the
// clipped end of the one before, and each clip uses its own segment's slope.
TEST_F(PlotTest, NextSegmentStartsFromTheOriginalPoint) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 5, 0, 10, color_white, color_grey);
    const float xs[] = {0, 10, 4}, ys[] = {0, 10, 0};
    Otk_Plot_Data(plot, 3, xs, ys, color_red);
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    EXPECT_FLOAT_BITS(pc.trace[0].x2, 96.0f);
    EXPECT_FLOAT_BITS(pc.trace[0].y2, 44.5f);
    // (10, 10) - (4, 0): P0 cut at x = 5, y = 10 + (10 / 6) x (5 - 10).
    const float y0 = 10.0f + (10.0f / 6.0f) * (5.0f - 10.0f);
    EXPECT_FLOAT_BITS(pc.trace[1].x1, 96.0f);
    EXPECT_FLOAT_BITS(pc.trace[1].y1, expected_py(y0, 0, 10));
    EXPECT_FLOAT_BITS(pc.trace[1].x2, expected_px(4, 0, 5));
    EXPECT_FLOAT_BITS(pc.trace[1].y2, 84.0f);
}

TEST_F(PlotTest, MappingUsesSinglePrecisionDifferences) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0.1f, 1023.7f, -0.4f, 1.2f, color_white, color_grey);
    const float xs[] = {0.3f, 17.9f, 512.25f, 1000.1f}, ys[] = {-0.31f, 1.17f, 0.333f, 0};
    Otk_Plot_Data(plot, 4, xs, ys, color_red);
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_TRUE(same_ends(
            pc.trace[i],
            {expected_px(xs[i], 0.1f, 1023.7f), expected_py(ys[i], -0.4f, 1.2f),
             expected_px(xs[i + 1], 0.1f, 1023.7f), expected_py(ys[i + 1], -0.4f, 1.2f)}));
    }
}

// A constant signal gives a zero y span; a zero x span is the same on the
// other axis. The trace runs through the middle of the data area instead
// of taking undefined coordinates.
TEST_F(PlotTest, ZeroSpanDrawsThroughTheMiddle) {
    reports_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, 0.5f, 0.5f, color_white, color_grey); });
    const float xs[] = {0, 5, 10}, ys[] = {0.5f, 0.5f, 0.5f};
    Otk_Plot_Data(plot, 3, xs, ys, color_red);
    PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    EXPECT_FLOAT_BITS(pc.trace[0].x1, 21.0f);
    EXPECT_FLOAT_BITS(pc.trace[1].x2, 96.0f);
    for (const auto &l : pc.trace) {
        EXPECT_FLOAT_BITS(l.y1, 44.5f);
        EXPECT_FLOAT_BITS(l.y2, 44.5f);
    }

    reports_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 3, 3, 0, 1, color_white, color_grey); });
    const float xv[] = {3, 3}, yv[] = {0, 1};
    Otk_Plot_Data(plot, 2, xv, yv, color_red);
    pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 1u);
    EXPECT_FLOAT_BITS(pc.trace[0].x1, 58.5f);
    EXPECT_FLOAT_BITS(pc.trace[0].x2, 58.5f);
    EXPECT_FLOAT_BITS(pc.trace[0].y1, 84.0f);
    EXPECT_FLOAT_BITS(pc.trace[0].y2, 5.0f);
}

// Values that are not numbers, or infinite ones whose clip is undefined,
// drop the segments they belong to; the rest of the trace is drawn.
TEST_F(PlotTest, UndefinedValuesDropTheirSegments) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, 0, 10, color_white, color_grey);
    const float xs[] = {0, 1, 2, 3, 4, 5, 6}, ys[] = {1, 2, nan, 3, 4, inf, 5};
    Otk_Plot_Data(plot, 7, xs, ys, color_red);
    const PlotContents pc = read_plot(plot);
    for (const auto &l : pc.trace)
        EXPECT_TRUE(std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) &&
                    std::isfinite(l.y2));
    // 0-1 and 3-4; the clip of 4-5 towards an infinite y multiplies a zero
    // slope by an infinite distance, which is undefined.
    EXPECT_EQ(pc.trace.size(), 2u);
}

TEST_F(PlotTest, DataRefusalsAndShortTraces) {
    const float xs[] = {0, 1}, ys[] = {0, 1};
    // Before any axes: the unset-ranges message, even for one point.
    for (int count : {0, 1, 2})
        EXPECT_EQ(reports_of([&] { Otk_Plot_Data(plot, count, xs, ys, color_red); }),
                  gadget_misuse({"Error: Otk_Plot_Data called on plot with unset axes ranges."}));
    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "text", color_white, 1, 1, 0, 0);
    EXPECT_EQ(reports_of([&] { Otk_Plot_Data(label, 2, xs, ys, color_red); }),
              gadget_misuse({"Error: Otk_Plot_Data called on non-XYgraph object."}));
    Otk_RemoveObject(label);

    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1, 0, 1, color_white, color_grey);
    const int before = read_plot(plot).total;
    for (int count : {-5, 0, 1}) {
        EXPECT_EQ(reports_of([&] { Otk_Plot_Data(plot, count, xs, ys, color_red); }),
                  std::vector<Report>{});
        EXPECT_EQ(read_plot(plot).total, before);
    }
    // A later call draws on top of the earlier trace.
    Otk_Plot_Data(plot, 2, xs, ys, color_red);
    Otk_Plot_Data(plot, 2, xs, ys, color_red);
    EXPECT_EQ(read_plot(plot).trace.size(), 2u);
}

// Wherever both spans are finite in single precision, clipping and mapping
// stay single-precision work, bit for bit, however large the bounds.
TEST_F(PlotTest, OrdinaryAxesKeepTheSinglePrecisionTrace) {
    const Axes cases[] = {
        {0, 1023, -0.4f, 1.2f},
        {0.1f, 1023.7f, -1, 1},
        {10, 0, 1, -1},  // mirrored
        {-7.5f, 3.25f, 1e-6f, 3e-6f},
        {0, 1024, -1e38f, 1e38f},
        {0, 1024, 0, FLT_MAX},
        {-FLT_MAX, 0, -FLT_MAX / 2, FLT_MAX / 2},
        {-1e20f, 1e20f, 12345.678f, 12345.9f},
    };
    for (const auto &a : cases) {
        SCOPED_TRACE(testing::Message()
                     << a.xmin << " " << a.xmax << " " << a.ymin << " " << a.ymax);
        reports_of([&] {
            Otk_Plot_Set_Axes(plot, 4, 4, a.xmin, a.xmax, a.ymin, a.ymax, color_white, color_grey);
        });
        const std::vector<float> xs = spread(a.xmin, a.xmax, 200);
        const std::vector<float> ys = spread(a.ymin, a.ymax, 200);
        Otk_Plot_Data(plot, static_cast<int>(xs.size()), xs.data(), ys.data(), color_red);
        const std::vector<LineInfo> want = single_precision_trace(a, xs, ys);
        const PlotContents pc = read_plot(plot);
        ASSERT_GT(want.size(), 50u);
        ASSERT_EQ(pc.trace.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_TRUE(same_ends(pc.trace[i], want[i])) << i;
        }
    }
}

// Bounds further apart than the largest float: the span and the mapping
// are taken in double, so a strip chart of huge values shows its whole
// trace inside the frame, with the bounds on the frame's edges.
TEST_F(PlotTest, AxesWiderThanTheLargestFloatDrawTheTrace) {
    const int n = 1024;
    std::vector<float> steps(n), sine(n), alternating(n);
    for (int i = 0; i < n; i++) {
        steps[i] = static_cast<float>(i);
        sine[i] = static_cast<float>(3e38 * std::sin(i * 0.05));
        alternating[i] = i % 2 == 0 ? FLT_MAX : -FLT_MAX;
    }
    const struct {
        const char *what;
        float ymin, ymax;
        const std::vector<float> &ys;
        float py0;  // where the first value lands
    } cases[] = {
        {"sine of 3e38 in -3e38 .. 3e38", -3e38f, 3e38f, sine, 44.5f},
        {"+-FLT_MAX in its own range", -FLT_MAX, FLT_MAX, alternating, 5},
        {"+-FLT_MAX, range high first: mirrored", FLT_MAX, -FLT_MAX, alternating, 84},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reports_of([&] {
            Otk_StripChart_Init(plot, n, c.ymin, c.ymax, color_white, color_grey, color_red);
        });
        Otk_Plot_Data(plot, n, steps.data(), c.ys.data(), color_red);
        const PlotContents pc = read_plot(plot);
        ASSERT_EQ(pc.trace.size(), static_cast<size_t>(n - 1));
        for (const auto &l : pc.trace) ASSERT_TRUE(in_frame(l));
        EXPECT_FLOAT_BITS(pc.trace[0].x1, 21.0f);
        EXPECT_FLOAT_BITS(pc.trace[0].y1, c.py0);
    }
    // The middle of -3e38 .. 3e38 maps to the middle of the data area.
    reports_of([&] {
        Otk_Plot_Set_Axes(plot, 4, 4, -3e38f, 3e38f, -3e38f, 3e38f, color_white, color_grey);
    });
    const float xs[] = {-3e38f, 0, 3e38f}, ys[] = {3e38f, 0, -3e38f};
    Otk_Plot_Data(plot, 3, xs, ys, color_red);
    PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    EXPECT_TRUE(same_ends(pc.trace[0], {21, 5, 58.5f, 44.5f}));
    EXPECT_FLOAT_BITS(pc.trace[1].x2, 96.0f);
    EXPECT_FLOAT_BITS(pc.trace[1].y2, 84.0f);

    // A segment leaving such a range is cut where it crosses the bound,
    // worked out in double: from (0, -3e38) up to (10, FLT_MAX) the cut at
    // 3e38 lies at x = 10 - 10 (FLT_MAX - 3e38) / (FLT_MAX + 3e38).
    reports_of(
        [&] { Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, -3e38f, 3e38f, color_white, color_grey); });
    const float cx[] = {0, 10}, cy[] = {-3e38f, FLT_MAX};
    Otk_Plot_Data(plot, 2, cx, cy, color_red);
    pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 1u);
    const double f = static_cast<double>(FLT_MAX), t = static_cast<double>(3e38f);
    const float cut = static_cast<float>(10.0 - 10.0 * (f - t) / (f + t));
    EXPECT_TRUE(same_ends(pc.trace[0], {21, 84, expected_px(cut, 0, 10), 5}));
}
