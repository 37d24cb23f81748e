/*
 * Turns a plot's linked list of children into sorted groups that tests can compare, and works out
 * where data points should land. read_plot sorts each child by kind, then by colour and place, and
 * puts labels and grid lines in screen order whatever order they were made in. PlotTest makes a
 * fresh plot before each test and removes it afterwards.
 */
#include "gadget_fixture.h"

#include "viewer_plot.h"

#include <algorithm>
#include <cstring>
#include <sstream>

// The viewer's colours, under the names the tests know them by.
const OtkColor color_yellow = viewer_frame_color, color_black = viewer_panel_color,
               color_white = viewer_label_color, color_grey = viewer_grid_color,
               color_red = viewer_trace_color;

static bool same_colour(OtkColor a, OtkColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

PlotContents read_plot(const OtkObject *plot, OtkColor grid) {
    PlotContents pc;
    for (const OtkObject *c = plot->children; c != nullptr; c = c->next) {
        // Counts children of every kind, even those no branch below takes, so an unexpected object
        // still shows in total.
        pc.total++;
        if (c->kind == OTK_KIND_XYGRAPH) {
            pc.fixed++;
        } else if (c->kind == OTK_KIND_TEXT) {
            float w, h;
            Otk_Get_Text_Size(const_cast<OtkObject *>(c), &w, &h);
            // A text at exactly y 85.8 is an x label, any other a y label: moving the x labels in
            // the gadget, even by a rounding, would land them in y_labels.
            LabelInfo l{c->text, c->x, c->y, w, h, c->scale, c->stretch};
            (c->y == 85.8f ? pc.x_labels : pc.y_labels).push_back(l);
        } else if (c->kind == OTK_KIND_LINE) {
            LineInfo l{c->x1, c->y1, c->x2, c->y2};
            // Colour alone does not make a grid line; it must also span the panel exactly. A
            // grid-coloured line from (30, 10) to (30, 40) is vertical but too short, so it goes
            // to trace.
            if (!same_colour(c->color, grid))
                pc.trace.push_back(l);
            else if (c->x1 == c->x2 && c->y1 == 5.5f && c->y2 == 83.5f)
                pc.vertical_grid.push_back(l);
            else if (c->y1 == c->y2 && c->x1 == 21.5f && c->x2 == 95.5f)
                pc.horizontal_grid.push_back(l);
            else
                pc.trace.push_back(l);  // a trace drawn in the grid colour
        }
    }
    // New children are put first: the trace reads back to front.
    std::reverse(pc.trace.begin(), pc.trace.end());
    auto by_x = [](const auto &a, const auto &b) { return a.x < b.x; };
    auto by_y = [](const auto &a, const auto &b) { return a.y < b.y; };
    std::sort(pc.x_labels.begin(), pc.x_labels.end(), by_x);
    std::sort(pc.y_labels.begin(), pc.y_labels.end(), by_y);
    std::sort(pc.vertical_grid.begin(), pc.vertical_grid.end(),
              [](const LineInfo &a, const LineInfo &b) { return a.x1 < b.x1; });
    std::sort(pc.horizontal_grid.begin(), pc.horizontal_grid.end(),
              [](const LineInfo &a, const LineInfo &b) { return a.y1 < b.y1; });
    // These pointers are borrowed from the plot, unlike the labels and lines, which are copies.
    for (const OtkObject *h = plot->hidden; h != nullptr; h = h->next) pc.hidden.push_back(h);
    return pc;
}

std::vector<std::string> texts(const std::vector<LabelInfo> &labels) {
    std::vector<std::string> out;
    for (const auto &l : labels) out.push_back(l.text);
    return out;
}

testing::AssertionResult same_ends(const LineInfo &got, const LineInfo &want) {
    const float g[] = {got.x1, got.y1, got.x2, got.y2}, w[] = {want.x1, want.y1, want.x2, want.y2};
    // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while NaNs with the same bits
    // match.
    if (std::memcmp(g, w, sizeof g) == 0) return testing::AssertionSuccess();
    std::ostringstream s;
    // Hexfloat shows the exact values, so ends that differ only in the last bit do not print
    // alike.
    s << std::hexfloat << "ends (" << g[0] << ", " << g[1] << ") - (" << g[2] << ", " << g[3]
      << "), not (" << w[0] << ", " << w[1] << ") - (" << w[2] << ", " << w[3] << ")";
    return testing::AssertionFailure() << s.str();
}

std::vector<Report> gadget_reports(OtkErrorKind kind, std::initializer_list<const char *> lines) {
    std::vector<Report> reports;
    for (const char *line : lines) reports.push_back({kind, line, OTK_FROM_GADGET});
    return reports;
}

// xmin lands at 21 and xmax at 96; for 0 .. 10, x = 5 gives 21 + 5 * 75 / 10 = 58.5. The bounds
// must differ, as their difference is the divisor.
float expected_px(float x, float xmin, float xmax) {
    return static_cast<float>(21.0 + static_cast<double>(x - xmin) * 75.0 /
                                         static_cast<double>(xmax - xmin));
}
// y runs downward, hence ymax - y: ymax lands at 5 and ymin at 84. For -1 .. 1, y = 0 gives 5 + 1
// * 79 / 2 = 44.5.
float expected_py(float y, float ymin, float ymax) {
    return static_cast<float>(5.0 + static_cast<double>(ymax - y) * 79.0 /
                                        static_cast<double>(ymax - ymin));
}

float plot_width(const OtkObject *plot) { return plot->right - plot->left; }
float plot_height(const OtkObject *plot) { return plot->bottom - plot->top; }

void PlotTest::SetUp() {
    plot = viewer_plot_make();
    ASSERT_NE(plot, nullptr);
}

void PlotTest::TearDown() {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, when plot may still be null.
    if (plot != nullptr) Otk_RemoveObject(plot);
}
