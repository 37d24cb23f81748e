// Strip charts (Otk_StripChart_Init, Otk_StripChart_AddPoint), the record's
// ownership and allocation failures, and Otk_Plot_Data_AutoScaled.
#include "gadget_test_control.h"
#include "gadget_fixture.h"
#include "test_alloc.h"

#include <cstring>
#include <limits>

namespace {

const OtkObject *holder_of(const OtkObject *plot) { return plot->hidden; }

// For its lifetime the gadget takes its memory from the test allocator;
// when it ends, nothing the gadget took may be left over.
struct GadgetMemory {
    GadgetMemory() { gadget_set_allocator(test_alloc, test_alloc_user()); }
    ~GadgetMemory() {
        EXPECT_EQ(test_alloc_leaks(), "");
        gadget_set_allocator(nullptr, nullptr);
    }
};

void init_chart(OtkObject *plot, int window, float ymin = 0, float ymax = 10) {
    Otk_StripChart_Init(plot, window, ymin, ymax, color_white, color_grey, color_red);
}

}  // namespace

TEST_F(PlotTest, StripChartInitSetsTheAxes) {
    const struct {
        int window;
        float xmax;
    } cases[] = {{1024, 1024}, {3, 3}, {0, 10}, {-7, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        init_chart(plot, c.window, -0.4f, 1.2f);
        ASSERT_NE(plot->gadget_data, nullptr);
        const OtkObject *h = holder_of(plot);
        ASSERT_NE(h, nullptr);
        EXPECT_FLOAT_BITS(h->x1, 0.0f);
        EXPECT_FLOAT_BITS(h->x2, c.xmax);
        EXPECT_FLOAT_BITS(h->y1, -0.4f);
        EXPECT_FLOAT_BITS(h->y2, 1.2f);
    }
    // The viewer's frame: x labels 0 to 800, y labels 0.0, 0.5 and 1.0.
    init_chart(plot, 1024, -0.4f, 1.2f);
    const PlotContents pc = read_plot(plot);
    EXPECT_EQ(texts(pc.x_labels), (std::vector<std::string>{"0", "200", "400", "600", "800"}));
    EXPECT_EQ(texts(pc.y_labels), (std::vector<std::string>{"1.0", "0.5", "0.0"}));
}

// A window of 3 fed 1 .. 5: the axis waits at 0 .. 4.5 while the chart
// fills, then slides by one per value; after the fifth it runs from 2.9 to
// 5.5 and the trace joins (3, 3), (4, 4), (5, 5).
TEST_F(PlotTest, StripChartSlidesItsWindow) {
    init_chart(plot, 3);
    const struct {
        float low, high;
        size_t segments;
    } after[] = {{0, 4.5f, 0}, {0, 4.5f, 1}, {0.9f, 3.5f, 2}, {1.9f, 4.5f, 2}, {2.9f, 5.5f, 2}};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i + 1);
        Otk_StripChart_AddPoint(plot, static_cast<float>(i + 1));
        const OtkObject *h = holder_of(plot);
        EXPECT_FLOAT_BITS(h->x1, after[i].low);
        EXPECT_FLOAT_BITS(h->x2, after[i].high);
        EXPECT_FLOAT_BITS(h->y1, 0.0f);
        EXPECT_FLOAT_BITS(h->y2, 10.0f);
        EXPECT_EQ(read_plot(plot).trace.size(), after[i].segments);
    }
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.trace.size(), 2u);
    for (int i = 0; i < 2; i++) {
        const float a = static_cast<float>(3 + i), b = static_cast<float>(4 + i);
        EXPECT_TRUE(same_ends(pc.trace[i], {expected_px(a, 2.9f, 5.5f), expected_py(a, 0, 10),
                                            expected_px(b, 2.9f, 5.5f), expected_py(b, 0, 10)}));
    }
}

// Without a window every value stays: after c values the axis runs from 0
// to c + 0.5 and the trace has c - 1 segments.
TEST_F(PlotTest, StripChartWithoutWindowKeepsEveryValue) {
    init_chart(plot, 0);
    for (int c = 1; c <= 40; c++) {
        Otk_StripChart_AddPoint(plot, static_cast<float>(c % 7));
        EXPECT_FLOAT_BITS(holder_of(plot)->x1, 0.0f);
        EXPECT_FLOAT_BITS(holder_of(plot)->x2, static_cast<float>(c) + 0.5f);
        EXPECT_EQ(read_plot(plot).trace.size(), static_cast<size_t>(c - 1));
    }
}

// From x 1000 on the axis asks for three intervals instead of four: a
// window of 12 spans 11.6, which is 2 per interval with four, 5 with three.
TEST_F(PlotTest, StripChartTakesThreeIntervalsFrom1000) {
    init_chart(plot, 12);
    for (int i = 0; i < 998; i++) Otk_StripChart_AddPoint(plot, 1);
    Otk_StripChart_AddPoint(plot, 1);  // c = 998: 987.9 .. 999.5
    EXPECT_EQ(texts(read_plot(plot).x_labels),
              (std::vector<std::string>{"988", "990", "992", "994", "996", "998"}));
    Otk_StripChart_AddPoint(plot, 1);  // c = 999: 988.9 .. 1000.5
    EXPECT_EQ(texts(read_plot(plot).x_labels), (std::vector<std::string>{"990", "995"}));
    EXPECT_EQ(read_plot(plot).trace.size(), 11u);
}

TEST_F(PlotTest, StripChartRefusals) {
    EXPECT_EQ(
        reports_of([&] { Otk_StripChart_AddPoint(plot, 1); }),
        gadget_misuse(
            {"Error: Otk_StripChart_AddPoint called on plot with uninitialed stripchart ranges."}));
    EXPECT_EQ(plot->hidden, nullptr);  // nothing was set up

    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "text", color_white, 1, 1, 0, 0);
    EXPECT_EQ(reports_of([&] { Otk_StripChart_AddPoint(label, 1); }),
              gadget_misuse({"Error: Otk_StripChart_AddPoint called on non-XYgraph object."}));
    EXPECT_EQ(reports_of([&] { init_chart(label, 3); }),
              gadget_misuse({"Error: Otk_StripChart_Init called on non-XYgraph object."}));
    EXPECT_EQ(label->gadget_data, nullptr);
    EXPECT_EQ(reports_of([&] { Otk_StripChart_AddPoint(nullptr, 1); }),
              gadget_misuse({"Error: Otk_StripChart_AddPoint called on non-XYgraph object."}));
    Otk_RemoveObject(label);
}

// Gadget data that another part of the program hung on a plot (its own
// release function) is not a strip-chart record: adding a point refuses it
// and leaves it alone, and a strip-chart init hands it back through its own
// release function before attaching the record.
namespace {
struct ForeignData {
    int words[32];  // larger than a record, all zero: readable as one
};
int foreign_releases = 0;
void release_foreign(void *) { foreign_releases++; }
}  // namespace

TEST_F(PlotTest, ForeignGadgetDataIsNotARecord) {
    ForeignData foreign{};
    const ForeignData untouched = foreign;
    foreign_releases = 0;
    plot->gadget_data = &foreign;
    plot->gadget_release = release_foreign;
    EXPECT_EQ(
        reports_of([&] { Otk_StripChart_AddPoint(plot, 1); }),
        gadget_misuse(
            {"Error: Otk_StripChart_AddPoint called on plot with uninitialed stripchart ranges."}));
    EXPECT_EQ(std::memcmp(&foreign, &untouched, sizeof foreign), 0);
    EXPECT_EQ(plot->hidden, nullptr);  // no axes were set
    EXPECT_EQ(foreign_releases, 0);

    init_chart(plot, 3);
    EXPECT_EQ(foreign_releases, 1);
    EXPECT_NE(plot->gadget_data, &foreign);
    Otk_StripChart_AddPoint(plot, 1);
    EXPECT_FLOAT_BITS(holder_of(plot)->x2, 4.5f);
}

// A later init replaces the record, releasing the old one with its values,
// and starts counting afresh; the plot's removal releases the last one.
TEST_F(PlotTest, StripChartInitReplacesTheRecord) {
    GadgetMemory memory;
    init_chart(plot, 3);
    for (int i = 0; i < 5; i++) Otk_StripChart_AddPoint(plot, static_cast<float>(i));
    init_chart(plot, 5, -1, 1);
    EXPECT_FLOAT_BITS(holder_of(plot)->x2, 5.0f);
    Otk_StripChart_AddPoint(plot, 0.5f);
    EXPECT_FLOAT_BITS(holder_of(plot)->x1, 0.0f);
    EXPECT_FLOAT_BITS(holder_of(plot)->x2, 6.5f);
    EXPECT_FLOAT_BITS(holder_of(plot)->y1, -1.0f);
    EXPECT_TRUE(read_plot(plot).trace.empty());  // one value makes no segment
    Otk_RemoveObject(plot);
    plot = nullptr;
}

// Each request of the gadget, in turn, is refused: the call reports it and
// leaves the chart as it was, and the chart goes on as if the call had not
// been made. Once the plot is gone nothing of the gadget's memory is left.
TEST_F(PlotTest, AllocationFailureLeavesTheChartAsItWas) {
    GadgetMemory memory;
    const auto no_record =
        gadget_failure({"Error: Otk_StripChart_Init could not allocate its record."});
    const auto no_values =
        gadget_failure({"Error: Otk_StripChart_AddPoint could not allocate its values."});

    // An init that cannot have its record keeps the one in place, or none.
    for (int window : {3, 7}) {
        const void *kept = plot->gadget_data;
        EXPECT_GT(test_alloc_sweep([&](long n) {
                      SCOPED_TRACE("init of " + std::to_string(window) + ", request " +
                                   std::to_string(n) + " refused");
                      const std::vector<Report> said =
                          reports_of([&] { init_chart(plot, window); });
                      if (test_alloc_refused() == 0) return;
                      EXPECT_EQ(said, no_record);
                      EXPECT_EQ(plot->gadget_data, kept);
                      if (kept == nullptr) {
                          EXPECT_EQ(plot->hidden, nullptr);
                      }
                  }),
                  0);
    }

    init_chart(plot, 3);
    Otk_StripChart_AddPoint(plot, 1);
    Otk_StripChart_AddPoint(plot, 2);
    const void *record = plot->gadget_data;
    const int before = read_plot(plot).total;
    EXPECT_GT(test_alloc_sweep([&](long n) {
                  SCOPED_TRACE("third point, request " + std::to_string(n) + " refused");
                  const std::vector<Report> said =
                      reports_of([&] { Otk_StripChart_AddPoint(plot, 3); });
                  if (test_alloc_refused() == 0) return;
                  EXPECT_EQ(said, no_values);
                  EXPECT_EQ(plot->gadget_data, record);
                  EXPECT_FLOAT_BITS(holder_of(plot)->x2, 4.5f);
                  EXPECT_EQ(read_plot(plot).total, before);
              }),
              0);
    // The point that went in at last is the chart's third.
    EXPECT_FLOAT_BITS(holder_of(plot)->x1, 0.9f);
    EXPECT_EQ(read_plot(plot).trace.size(), 2u);

    Otk_RemoveObject(plot);
    plot = nullptr;
}

TEST_F(PlotTest, AutoScaledWidensTheExtent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto widened = [](float lo, float hi, float *low, float *high) {
        *low = static_cast<float>(static_cast<double>(lo) + static_cast<double>(hi - lo) * -0.05);
        *high = static_cast<float>(static_cast<double>(hi) + static_cast<double>(hi - *low) * 0.05);
    };
    const struct {
        std::vector<float> x, y;
        float xmin, xmax, ymin, ymax;
    } cases[] = {
        {{0, 10, 5}, {1, -1, 0.25f}, 0, 10, -1, 1},
        {{3, nan, 7}, {nan, 2, 4}, 3, 7, 2, 4},  // not-a-number never replaces a bound
        {{}, {}, 1e29f, -1e29f, 1e29f, -1e29f},  // no data: the start values stay
        {{2}, {5}, 2, 2, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x.size());
        reports_of([&] {
            Otk_Plot_Data_AutoScaled(plot, static_cast<int>(c.x.size()), c.x.data(), c.y.data(), 4,
                                     4, color_red, color_white, color_grey);
        });
        float xl, xh, yl, yh;
        widened(c.xmin, c.xmax, &xl, &xh);
        widened(c.ymin, c.ymax, &yl, &yh);
        const OtkObject *h = holder_of(plot);
        ASSERT_NE(h, nullptr);
        EXPECT_FLOAT_BITS(h->x1, xl);
        EXPECT_FLOAT_BITS(h->x2, xh);
        EXPECT_FLOAT_BITS(h->y1, yl);
        EXPECT_FLOAT_BITS(h->y2, yh);
    }
    // 0 .. 10 widens to -0.5 .. 10.525 (5 % below, 5.25 % above).
    const float xs[] = {0, 10}, ys[] = {0, 1};
    Otk_Plot_Data_AutoScaled(plot, 2, xs, ys, 4, 4, color_red, color_white, color_grey);
    EXPECT_FLOAT_BITS(holder_of(plot)->x1, -0.5f);
    EXPECT_FLOAT_BITS(holder_of(plot)->x2, 10.525f);
    EXPECT_EQ(read_plot(plot).trace.size(), 1u);

    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "text", color_white, 1, 1, 0, 0);
    EXPECT_EQ(reports_of([&] {
                  Otk_Plot_Data_AutoScaled(label, 2, xs, ys, 4, 4, color_red, color_white,
                                           color_grey);
              }),
              gadget_misuse({"Error: Otk_Plot_Set_Axes called on non-XYgraph object.",
                             "Error: Otk_Plot_Data called on non-XYgraph object."}));
    Otk_RemoveObject(label);
}

// Data spanning more than the largest float: the margins are worked out
// from the span in double, and a margin that would carry a bound past the
// largest float stops there. The axes stay finite and the trace is drawn.
TEST_F(PlotTest, AutoScaledKeepsHugeExtentsFinite) {
    const float big = std::numeric_limits<float>::max();
    const double t = 3e38f;
    const float low3 = static_cast<float>(-t + 2 * t * -0.05);
    const float high3 = static_cast<float>(t + (t - static_cast<double>(low3)) * 0.05);
    const struct {
        const char *what;
        float y0, y1;     // the data alternates between them
        float low, high;  // the y bounds it gets
    } cases[] = {
        {"-3e38 .. 3e38", -3e38f, 3e38f, low3, high3},
        {"-FLT_MAX .. FLT_MAX", -big, big, -big, big},
        {"0 .. FLT_MAX: the upper margin stops", 0, big, static_cast<float>(big * -0.05), big},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const float xs[] = {0, 1, 2, 3}, ys[] = {c.y0, c.y1, c.y0, c.y1};
        reports_of([&] {
            Otk_Plot_Data_AutoScaled(plot, 4, xs, ys, 4, 4, color_red, color_white, color_grey);
        });
        const OtkObject *h = holder_of(plot);
        ASSERT_NE(h, nullptr);
        EXPECT_FLOAT_BITS(h->y1, c.low);
        EXPECT_FLOAT_BITS(h->y2, c.high);
        const PlotContents pc = read_plot(plot);
        ASSERT_EQ(pc.trace.size(), 3u);
        for (const auto &l : pc.trace)
            EXPECT_TRUE(l.x1 >= 21 && l.x2 <= 96 && l.y1 >= 5 && l.y1 <= 84 && l.y2 >= 5 &&
                        l.y2 <= 84);
    }
}
