// Otk_Plot_Data: clipping with the unclipped slope, mapping into the data
// area, degenerate spans and values, and its refusals.
#include "gadget_fixture.h"

#include <cmath>
#include <limits>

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
        Otk_Plot_Set_Axes(plot, 4, 4, c.axes.xmin, c.axes.xmax, c.axes.ymin, c.axes.ymax, kWhite, kGrey);
        const float xs[] = {c.x0, c.x1}, ys[] = {c.y0, c.y1};
        Otk_Plot_Data(plot, 2, xs, ys, kRed);
        const PlotContents pc = read_plot(plot);
        ASSERT_EQ(pc.trace.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(pc.trace[0].x1, c.mapped.x1);
        EXPECT_EQ(pc.trace[0].y1, c.mapped.y1);
        EXPECT_EQ(pc.trace[0].x2, c.mapped.x2);
        EXPECT_EQ(pc.trace[0].y2, c.mapped.y2);
    }
}

// A polyline: each segment starts from the original point, not from the
// clipped end of the one before, and each clip uses its own segment's slope.
TEST_F(PlotTest, NextSegmentStartsFromTheOriginalPoint) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 5, 0, 10, kWhite, kGrey);
    const float xs[] = {0, 10, 4}, ys[] = {0, 10, 0};
    Otk_Plot_Data(plot, 3, xs, ys, kRed);
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    EXPECT_EQ(pc.trace[0].x2, 96.0f);
    EXPECT_EQ(pc.trace[0].y2, 44.5f);
    // (10, 10) - (4, 0): P0 cut at x = 5, y = 10 + (10 / 6) x (5 - 10).
    const float y0 = 10.0f + (10.0f / 6.0f) * (5.0f - 10.0f);
    EXPECT_EQ(pc.trace[1].x1, 96.0f);
    EXPECT_EQ(pc.trace[1].y1, expected_py(y0, 0, 10));
    EXPECT_EQ(pc.trace[1].x2, expected_px(4, 0, 5));
    EXPECT_EQ(pc.trace[1].y2, 84.0f);
}

TEST_F(PlotTest, MappingUsesSinglePrecisionDifferences) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0.1f, 1023.7f, -0.4f, 1.2f, kWhite, kGrey);
    const float xs[] = {0.3f, 17.9f, 512.25f, 1000.1f}, ys[] = {-0.31f, 1.17f, 0.333f, 0};
    Otk_Plot_Data(plot, 4, xs, ys, kRed);
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(pc.trace[i].x1, expected_px(xs[i], 0.1f, 1023.7f));
        EXPECT_EQ(pc.trace[i].y1, expected_py(ys[i], -0.4f, 1.2f));
        EXPECT_EQ(pc.trace[i].x2, expected_px(xs[i + 1], 0.1f, 1023.7f));
        EXPECT_EQ(pc.trace[i].y2, expected_py(ys[i + 1], -0.4f, 1.2f));
    }
}

// A constant signal gives a zero y span; a zero x span is the same on the
// other axis. The trace runs through the middle of the data area instead
// of taking undefined coordinates.
TEST_F(PlotTest, ZeroSpanDrawsThroughTheMiddle) {
    stdout_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, 0.5f, 0.5f, kWhite, kGrey); });
    const float xs[] = {0, 5, 10}, ys[] = {0.5f, 0.5f, 0.5f};
    Otk_Plot_Data(plot, 3, xs, ys, kRed);
    PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    EXPECT_EQ(pc.trace[0].x1, 21.0f);
    EXPECT_EQ(pc.trace[1].x2, 96.0f);
    for (const auto &l : pc.trace) {
        EXPECT_EQ(l.y1, 44.5f);
        EXPECT_EQ(l.y2, 44.5f);
    }

    stdout_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 3, 3, 0, 1, kWhite, kGrey); });
    const float xv[] = {3, 3}, yv[] = {0, 1};
    Otk_Plot_Data(plot, 2, xv, yv, kRed);
    pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 1u);
    EXPECT_EQ(pc.trace[0].x1, 58.5f);
    EXPECT_EQ(pc.trace[0].x2, 58.5f);
    EXPECT_EQ(pc.trace[0].y1, 84.0f);
    EXPECT_EQ(pc.trace[0].y2, 5.0f);
}

// Values that are not numbers, or infinite ones whose clip is undefined,
// drop the segments they belong to; the rest of the trace is drawn.
TEST_F(PlotTest, UndefinedValuesDropTheirSegments) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, 0, 10, kWhite, kGrey);
    const float xs[] = {0, 1, 2, 3, 4, 5, 6}, ys[] = {1, 2, nan, 3, 4, inf, 5};
    Otk_Plot_Data(plot, 7, xs, ys, kRed);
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
        EXPECT_EQ(stdout_of([&] { Otk_Plot_Data(plot, count, xs, ys, kRed); }),
                  "Error: Otk_Plot_Data called on plot with unset axes ranges.\n");
    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "text", kWhite, 1, 1, 0, 0);
    EXPECT_EQ(stdout_of([&] { Otk_Plot_Data(label, 2, xs, ys, kRed); }),
              "Error: Otk_Plot_Data called on non-XYgraph object.\n");
    Otk_RemoveObject(label);

    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1, 0, 1, kWhite, kGrey);
    const int before = read_plot(plot).total;
    for (int count : {-5, 0, 1}) {
        EXPECT_EQ(stdout_of([&] { Otk_Plot_Data(plot, count, xs, ys, kRed); }), "");
        EXPECT_EQ(read_plot(plot).total, before);
    }
    // A later call draws on top of the earlier trace.
    Otk_Plot_Data(plot, 2, xs, ys, kRed);
    Otk_Plot_Data(plot, 2, xs, ys, kRed);
    EXPECT_EQ(read_plot(plot).trace.size(), 2u);
}
