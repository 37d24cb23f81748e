// gadget_fixture.h - a headless kit, a plot per test, and readers of the
// plot's object tree (tick labels, grid lines, trace segments, range holder).
#ifndef GADGET_FIXTURE_H
#define GADGET_FIXTURE_H

#include "float_bits.h"
#include "gadget_lib.h"
#include "headless_kit.h"
#include "recorded_reports.h"
#include "text_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

extern const OtkColor color_yellow, color_black, color_white, color_grey, color_red;

struct LabelInfo {
    std::string text;
    float x, y;  // position in percent of the plot
    float w, h;  // measured size in window units
    float scale, stretch;
};

struct LineInfo {
    float x1, y1, x2, y2;
};

// The plot's children sorted by what they are: tick labels (kind 2), grid
// lines (lines in the grid colour), trace segments (lines in another
// colour), fixed parts (kind 2300); and the hidden list.
struct PlotContents {
    std::vector<LabelInfo> x_labels;        // at y 85.8, left to right
    std::vector<LabelInfo> y_labels;        // the others, top to bottom
    std::vector<LineInfo> vertical_grid;    // left to right
    std::vector<LineInfo> horizontal_grid;  // top to bottom
    std::vector<LineInfo> trace;            // in the order drawn
    int fixed = 0;
    int total = 0;
    std::vector<const OtkObject *> hidden;
};
PlotContents read_plot(const OtkObject *plot, OtkColor grid = color_grey);

std::vector<std::string> texts(const std::vector<LabelInfo> &labels);

// The line's four coordinates are those of `want`, to the last bit.
testing::AssertionResult same_ends(const LineInfo &got, const LineInfo &want);

// The reports of the gadget's messages of one kind with these lines, in
// order: misuse, a failure (memory), a warning (the operation went on).
std::vector<Report> gadget_reports(OtkErrorKind kind, std::initializer_list<const char *> lines);
inline std::vector<Report> gadget_misuse(std::initializer_list<const char *> lines) {
    return gadget_reports(OTK_ERROR_MISUSE, lines);
}
inline std::vector<Report> gadget_failure(std::initializer_list<const char *> lines) {
    return gadget_reports(OTK_ERROR_FAILURE, lines);
}
inline std::vector<Report> gadget_warning(std::initializer_list<const char *> lines) {
    return gadget_reports(OTK_ERROR_WARNING, lines);
}

// The mapping of a data point into the panel, as the gadget defines it:
// single-precision differences, the rest double, rounded once.
float expected_px(float x, float xmin, float xmax);
float expected_py(float y, float ymin, float ymax);

// The window units of the plot made by PlotTest.
float plot_width(const OtkObject *plot);
float plot_height(const OtkObject *plot);

// A plot as the viewer makes it: left 2, top 4, 96 x 90 of the outer window.
class PlotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { headless_kit(); }
    void SetUp() override;
    void TearDown() override;
    OtkObject *plot = nullptr;
};

#endif
