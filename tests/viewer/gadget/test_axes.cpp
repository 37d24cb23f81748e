// Otk_Plot_Set_Axes on the object tree: tick labels, their fitted sizes and
// places, grid lines, the range holder, and what a second call leaves.
#include "child_process.h"
#include "gadget_fixture.h"
#include "gadget_layout.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

struct AxisCase {
    float b1, b2;
    std::vector<std::string> labels;
    std::vector<float> grid_ticks;  // tick values that get a grid line
};

// Tick values as the walk makes them: each the single-precision sum of the
// previous one and the step.
std::vector<float> walk(float first, float step, float hi) {
    std::vector<float> v;
    for (float t = first; t <= hi; t = t + step) v.push_back(t);
    return v;
}

float tick_x(float v, float lo, float range) {
    return static_cast<float>(21.0 +
                              static_cast<double>(v - lo) * 75.0 / static_cast<double>(range));
}

// The width fraction of a label of up to 5 characters: worked out in double,
// rounded once to single precision.
float label_k(size_t length) {
    return static_cast<float>(static_cast<double>(length) * 0.13 * 0.25);
}

struct MadeObject {
    std::string text;
    float place[4];
};

}  // namespace

// The examples with four intervals: x labels stop 5 % short of hi, x grid
// lines skip the ends, every y tick is labelled.
TEST_F(PlotTest, XAxisExamples) {
    const AxisCase cases[] = {
        {0, 1024, {"0", "200", "400", "600", "800"}, {200, 400, 600, 800, 1000}},
        {0, 10, {"0", "2", "4", "6", "8"}, {2, 4, 6, 8}},
        {0,
         1,
         {"0.0", "0.2", "0.4", "0.6", "0.8"},
         {0.2f, 0.2f + 0.2f, 0.2f + 0.2f + 0.2f, 0.2f + 0.2f + 0.2f + 0.2f}},
    };
    const float pw = plot_width(plot);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.b2);
        Otk_Plot_Set_Axes(plot, 4, 4, c.b1, c.b2, -1, 1, color_white, color_grey);
        const PlotContents pc = read_plot(plot);
        EXPECT_EQ(texts(pc.x_labels), c.labels);
        const float range = c.b2 - c.b1;
        const GadgetAxisTicks t = gadget_axis_ticks(c.b1, c.b2, 4);
        const std::vector<float> ticks = walk(t.first, t.step, c.b2);
        ASSERT_GE(ticks.size(), pc.x_labels.size());
        for (size_t i = 0; i < pc.x_labels.size(); i++) {
            const LabelInfo &l = pc.x_labels[i];
            const float K = label_k(l.text.size());
            EXPECT_FLOAT_BITS(
                l.x, static_cast<float>(static_cast<double>(tick_x(ticks[i], c.b1, range)) + 1.0 -
                                        50.0 * static_cast<double>(K)));
            EXPECT_FLOAT_BITS(l.y, 85.8f);
            EXPECT_NEAR(l.w, 0.925 * K * pw, 1e-4 * pw);
        }
        ASSERT_EQ(pc.vertical_grid.size(), c.grid_ticks.size());
        for (size_t i = 0; i < c.grid_ticks.size(); i++)
            EXPECT_FLOAT_BITS(pc.vertical_grid[i].x1, tick_x(c.grid_ticks[i], c.b1, range));
    }
}

TEST_F(PlotTest, YAxisExamples) {
    const AxisCase cases[] = {
        {-0.4f, 1.2f, {"1.0", "0.5", "0.0"}, {1.0f, 0.5f, 0.0f}},
        {-1, 1, {"1.0", "0.5", "0.0", "-0.5", "-1.0"}, {0.5f, 0.0f, -0.5f}},
        {0,
         0.05f,
         {"0.050", "0.040", "0.030", "0.020", "0.010", "0.000"},
         {0.04f, 0.03f, 0.02f, 0.01f}},
    };
    const float pw = plot_width(plot), ph = plot_height(plot);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.b1);
        Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, c.b1, c.b2, color_white, color_grey);
        const PlotContents pc = read_plot(plot);
        EXPECT_EQ(texts(pc.y_labels), c.labels);
        const float range = c.b2 - c.b1;
        const GadgetAxisTicks t = gadget_axis_ticks(c.b1, c.b2, 4);
        std::vector<float> ticks = walk(t.first, t.step, c.b2);
        std::reverse(ticks.begin(), ticks.end());  // top to bottom
        ASSERT_EQ(ticks.size(), pc.y_labels.size());
        auto place = [&](float v, double factor) {
            return 5.0 + static_cast<double>(c.b2 - v) * factor / static_cast<double>(range);
        };
        for (size_t i = 0; i < ticks.size(); i++) {
            const LabelInfo &l = pc.y_labels[i];
            const float K = label_k(l.text.size());
            EXPECT_FLOAT_BITS(l.x, static_cast<float>(19.0 - 78.0 * static_cast<double>(K)));
            EXPECT_FLOAT_BITS(l.y, static_cast<float>(place(ticks[i], 76.5)) - 1.0f);
            EXPECT_NEAR(l.w, 0.925 * K * pw, 1e-4 * pw);
            EXPECT_NEAR(l.h, 0.085 * 0.8 * 0.925 * ph, 1e-4 * ph);
        }
        ASSERT_EQ(pc.horizontal_grid.size(), c.grid_ticks.size());
        for (size_t i = 0; i < c.grid_ticks.size(); i++) {
            // The walk's own value of that tick.
            float v = c.grid_ticks[i];
            for (float w : ticks)
                if (std::fabs(w - v) < 1e-6f) v = w;
            EXPECT_FLOAT_BITS(pc.horizontal_grid[i].y1, static_cast<float>(place(v, 79.0)));
        }
    }
    // The published places: for -1 .. 1 the label of 0.0 stands at 42.25
    // and its grid line at 44.5, exactly.
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, -1, 1, color_white, color_grey);
    const PlotContents pc = read_plot(plot);
    ASSERT_EQ(pc.y_labels.size(), 5u);
    EXPECT_EQ(pc.y_labels[2].text, "0.0");
    EXPECT_FLOAT_BITS(pc.y_labels[2].y, 42.25f);
    EXPECT_FLOAT_BITS(pc.horizontal_grid[1].y1, 44.5f);
    // For 0 .. 7.00763369 the label of 6 stands at exactly 15.
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, 0, 7.00763369f, color_white, color_grey);
    const PlotContents seven = read_plot(plot);
    ASSERT_EQ(texts(seven.y_labels), (std::vector<std::string>{"6", "4", "2", "0"}));
    EXPECT_FLOAT_BITS(seven.y_labels[0].y, 15.0f);
}

// The objects of the axes are those of their layouts, made tick by tick
// (label, then grid line), x axis first, at the layouts' places exactly.
TEST_F(PlotTest, ObjectsFollowTheLayout) {
    const struct {
        int cx, cy;
        float x1, x2, y1, y2;
    } cases[] = {
        {4, 4, 0, 1024, -1, 1},
        {4, 4, -4, 16, 0, 7.00763369f},
        {4, 4, 0, 0.0005f, 0, 0.0005f},
        {INT_MAX, 3, 1, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.y1 << " " << c.y2);
        stdout_of([&] {
            Otk_Plot_Set_Axes(plot, c.cx, c.cy, c.x1, c.x2, c.y1, c.y2, color_white, color_grey);
        });
        // A label as its text and place, a grid line as its ends. New
        // children are put first: read back to front, in the order made.
        std::vector<MadeObject> made, want;
        for (const OtkObject *o = plot->children; o != nullptr; o = o->next) {
            if (o->kind == OTK_KIND_TEXT)
                made.insert(made.begin(), {o->text, {o->x, o->y, 0, 0}});
            else if (o->kind == OTK_KIND_LINE)
                made.insert(made.begin(), {"", {o->x1, o->y1, o->x2, o->y2}});
        }
        GadgetAxisLayout layouts[2];
        gadget_x_axis_layout(gadget_axis_ticks(c.x1, c.x2, c.cx), &layouts[0]);
        gadget_y_axis_layout(gadget_axis_ticks(c.y1, c.y2, c.cy), &layouts[1]);
        for (const GadgetAxisLayout &layout : layouts)
            for (int i = 0; i < layout.count; i++) {
                const GadgetTickLayout &t = layout.ticks[i];
                if (t.labelled) want.push_back({t.text, {t.label_x, t.label_y, 0, 0}});
                if (t.gridded) want.push_back({"", {t.grid_x1, t.grid_y1, t.grid_x2, t.grid_y2}});
            }
        ASSERT_EQ(made.size(), want.size());
        for (size_t i = 0; i < made.size(); i++) {
            EXPECT_EQ(made[i].text, want[i].text) << i;
            for (int k = 0; k < 4; k++)
                EXPECT_FLOAT_BITS(made[i].place[k], want[i].place[k])
                    << "object " << i << ", " << k;
        }
    }
}

// The fitted y labels of the viewer's plot to the last bit, with the
// setup's sans-serif font. K is single precision: a 4-character label moves
// to 19 - 78 x 0.129999995 = 8.86000061 (8.85999966 from K in double), and
// "0.000" gets the scale 1.66372788 (1.663728).
TEST_F(PlotTest, FittedYLabelsToTheLastBit) {
    const struct {
        float b1, b2;
        const char *text;
        float x, scale, stretch, width;
    } cases[] = {
        {-1, 1, "-1.0", 8.86000061f, 1.80249679f, 1.2736243f, 11.5439997f},
        {0, 0.05f, "0.000", 6.32500029f, 1.66372788f, 1.17557168f, 14.4299994f},
        {-0.1f, 0.1f, "-0.05", 6.32500029f, 1.75002909f, 1.23655128f, 14.4299994f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, c.b1, c.b2, color_white, color_grey);
        const PlotContents pc = read_plot(plot);
        const auto l = std::find_if(pc.y_labels.begin(), pc.y_labels.end(),
                                    [&](const LabelInfo &i) { return i.text == c.text; });
        ASSERT_NE(l, pc.y_labels.end());
        EXPECT_FLOAT_BITS(l->x, c.x);
        EXPECT_FLOAT_BITS(l->scale, c.scale);
        EXPECT_FLOAT_BITS(l->stretch, c.stretch);
        EXPECT_FLOAT_BITS(l->w, c.width);
    }
}

// A text longer than 5 characters is fitted to the fixed K (0.11 on x, 0.12
// on y) and so comes out narrower than a 5-character one (K = 0.1625).
TEST_F(PlotTest, LongTickTextsTakeTheFixedWidth) {
    const float pw = plot_width(plot);
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 0.0005f, 0, 0.0005f, color_white, color_grey);
    PlotContents pc = read_plot(plot);
    ASSERT_FALSE(pc.x_labels.empty());
    ASSERT_FALSE(pc.y_labels.empty());
    EXPECT_EQ(pc.x_labels[1].text, "0.00010");
    EXPECT_NEAR(pc.x_labels[1].w, 0.925 * 0.11 * pw, 1e-4 * pw);
    const GadgetAxisTicks t = gadget_axis_ticks(0, 0.0005f, 4);
    EXPECT_FLOAT_BITS(pc.x_labels[1].x,
                      static_cast<float>(static_cast<double>(tick_x(t.first + t.step, 0, 0.0005f)) +
                                         1.0 - 50.0 * static_cast<double>(0.11f)));
    EXPECT_NEAR(pc.y_labels[0].w, 0.925 * 0.12 * pw, 1e-4 * pw);
    EXPECT_FLOAT_BITS(pc.y_labels[0].x,
                      static_cast<float>(19.0 - 78.0 * static_cast<double>(0.12f)));
    const float long_w = pc.y_labels[0].w;

    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1, 0, 0.05f, color_white, color_grey);
    pc = read_plot(plot);
    EXPECT_EQ(pc.y_labels[0].text.size(), 5u);
    EXPECT_LT(long_w, pc.y_labels[0].w);
}

TEST_F(PlotTest, ReversedBoundsSortTheTicksAndKeepTheHolderAsGiven) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, -1, 1, color_white, color_grey);
    const PlotContents forward = read_plot(plot);
    Otk_Plot_Set_Axes(plot, 4, 4, 10, 0, 1, -1, color_white, color_grey);
    const PlotContents reversed = read_plot(plot);
    EXPECT_EQ(texts(reversed.x_labels), texts(forward.x_labels));
    EXPECT_EQ(texts(reversed.y_labels), texts(forward.y_labels));
    EXPECT_EQ(reversed.vertical_grid.size(), forward.vertical_grid.size());
    ASSERT_EQ(reversed.hidden.size(), 1u);
    const OtkObject *holder = reversed.hidden[0];
    EXPECT_FLOAT_BITS(holder->x1, 10.0f);  // xmin as received
    EXPECT_FLOAT_BITS(holder->y1, 1.0f);   // ymin
    EXPECT_FLOAT_BITS(holder->x2, 0.0f);   // xmax
    EXPECT_FLOAT_BITS(holder->y2, -1.0f);  // ymax
    EXPECT_EQ(holder->kind, OTK_KIND_LINE);
    EXPECT_EQ(holder->color.r, color_grey.r);
}

TEST_F(PlotTest, EqualBoundsAtZeroGiveOneTickAndOneMessage) {
    EXPECT_EQ(
        reports_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, 0, 0, color_white, color_grey); }),
        gadget_warning({"Otk_Plot: y-range too small. 0"}));
    const PlotContents pc = read_plot(plot);
    EXPECT_EQ(texts(pc.y_labels), std::vector<std::string>{"0.000000e+00"});
    EXPECT_FLOAT_BITS(pc.y_labels[0].y, 4.0f);
    EXPECT_TRUE(pc.horizontal_grid.empty());

    EXPECT_EQ(
        reports_of([&] { Otk_Plot_Set_Axes(plot, 4, 4, 5, 5, 0, 1, color_white, color_grey); }),
        gadget_warning({"Otk_Plot: x-range too small. 0"}));
    EXPECT_EQ(reports_of(
                  [&] { Otk_Plot_Set_Axes(plot, 4, 4, 0, 1e-10f, 0, 1, color_white, color_grey); }),
              gadget_warning({"Otk_Plot: x-range too small. 1e-10"}));
}

// By default a gadget's line goes to standard output, whole and at once:
// a process that ends without flushing its streams has written it.
TEST_F(PlotTest, TheDefaultReportWritesTheLineOnStandardOutputAtOnce) {
    const ChildResult end = run_child(
        [&] {
            Otk_Plot_Set_Axes(plot, 4, 4, 0, 1e-10f, 0, 1, color_white, color_grey);
            _exit(0);
        },
        30);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, "Otk_Plot: x-range too small. 1e-10\n");
    EXPECT_EQ(end.err, "");
}

// Each call replaces what earlier calls and traces added; only the frame
// box, the titles and one range holder carry over.
TEST_F(PlotTest, SecondCallLeavesOneHolderAndFreshTicks) {
    Otk_Plot_Set_Axes(plot, 4, 4, 0, 10, 0, 1, color_white, color_grey);
    const float xs[] = {0, 5, 10}, ys[] = {0, 1, 0.5f};
    Otk_Plot_Data(plot, 3, xs, ys, color_red);
    ASSERT_EQ(read_plot(plot).trace.size(), 2u);

    Otk_Plot_Set_Axes(plot, 4, 4, 0, 1024, -1, 1, color_white, color_grey);
    const PlotContents pc = read_plot(plot);
    EXPECT_EQ(pc.fixed, 3);
    EXPECT_EQ(pc.hidden.size(), 1u);
    EXPECT_TRUE(pc.trace.empty());
    EXPECT_EQ(texts(pc.x_labels), (std::vector<std::string>{"0", "200", "400", "600", "800"}));
    EXPECT_EQ(pc.y_labels.size(), 5u);
    EXPECT_EQ(pc.vertical_grid.size(), 5u);
    EXPECT_EQ(pc.horizontal_grid.size(), 3u);
    EXPECT_EQ(pc.total, 3 + 5 + 5 + 5 + 3);
    EXPECT_FLOAT_BITS(pc.hidden[0]->x2, 1024.0f);
}

TEST_F(PlotTest, RefusesAnObjectThatIsNotAPlot) {
    OtkObject *label = OtkMakeTextLabel(OtkOuterWindow, "text", color_white, 1, 1, 0, 0);
    const auto msg = gadget_misuse({"Error: Otk_Plot_Set_Axes called on non-XYgraph object."});
    EXPECT_EQ(
        reports_of([&] { Otk_Plot_Set_Axes(label, 4, 4, 0, 1, 0, 1, color_white, color_grey); }),
        msg);
    EXPECT_EQ(label->children, nullptr);
    EXPECT_EQ(label->hidden, nullptr);
    EXPECT_EQ(
        reports_of([&] { Otk_Plot_Set_Axes(nullptr, 4, 4, 0, 1, 0, 1, color_white, color_grey); }),
        msg);
    Otk_RemoveObject(label);
}

// Bounds and counts that would make the walks run away: the plot keeps its
// frame, one holder and a bounded number of finite objects.
TEST_F(PlotTest, PathologicalAxesStayBoundedAndFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x1, x2, y1, y2;
        int cx, cy;
    } cases[] = {
        {0.5f, 0.5f, 0.3f, 0.3f, 4, 4},
        {1, std::nextafter(1.0f, 2.0f), 1, std::nextafter(1.0f, 2.0f), 4, 4},
        {-inf, inf, 0, inf, 4, 4},
        {nan, 1, 1, nan, 4, 4},
        {-FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, 4, 4},
        {-3e38f, 3e38f, -FLT_MAX, FLT_MAX, 4, 4},
        {FLT_MAX, -FLT_MAX, 3e38f, -3e38f, INT_MAX, INT_MAX},
        {3e9f, 3e9f + 256.0f, -3e9f, -3e9f + 256.0f, 4, 4},
        {0, 1024, -1, 1, INT_MAX, INT_MAX},
        {0, 1024, -1, 1, 0, INT_MIN},
        {0, 1e-45f, -1e-45f, 0, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.y1 << " " << c.y2);
        reports_of([&] {
            Otk_Plot_Set_Axes(plot, c.cx, c.cy, c.x1, c.x2, c.y1, c.y2, color_white, color_grey);
        });
        const PlotContents pc = read_plot(plot);
        EXPECT_EQ(pc.fixed, 3);
        EXPECT_EQ(pc.hidden.size(), 1u);
        EXPECT_LE(pc.total, 3 + 4 * GADGET_MAX_TICKS);
        for (const OtkObject *o = plot->children; o != nullptr; o = o->next) {
            EXPECT_TRUE(std::isfinite(o->x) && std::isfinite(o->y));
            EXPECT_TRUE(std::isfinite(o->x1) && std::isfinite(o->y1) && std::isfinite(o->x2) &&
                        std::isfinite(o->y2));
            EXPECT_TRUE(std::isfinite(o->scale) && std::isfinite(o->stretch));
        }
    }
}
