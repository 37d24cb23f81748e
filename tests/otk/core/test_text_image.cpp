// test_text_image.cpp - labels as pictures: the coverage of a run of
// triangles, the pictures a draw list paints for its labels, and the cache
// that keeps them from one repaint to the next.
#include "kit_fixture.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const OtkColor white{1, 1, 1};

// A list holding the triangles of rectangles (two each, the diagonal shared).
OtkDrawList rectangles(std::initializer_list<std::array<float, 4>> rects) {
    OtkDrawList l;
    l.reset(640, 480, OtkColor{0, 0, 0});
    for (const auto &r : rects) {
        const float x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}})
            l.vertices.push_back(OtkVertex{x, y, 0, 0, 1, 1, 1});
    }
    l.commands.push_back(
        OtkDrawCmd{OTK_DRAW_TRIANGLES, 0.f, OTK_TEXTURE_ATLAS, 0, uint32_t(l.vertices.size())});
    return l;
}

// The coverage of window pixel (x, y) in a picture, read from the atlas.
int coverage_at(const OtkDrawList &l, const OtkLabelPicture &p, int x, int y) {
    if (x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height) return 0;
    const int side = l.atlas.side;
    const int tx = int(std::lround(p.u0 * float(side))) + x - p.x,
              ty = int(std::lround(p.v0 * float(side))) + y - p.y;
    return l.atlas.pixels[size_t(ty) * size_t(side) + size_t(tx)];
}

// The area of a label's own triangles, in pixels.
double triangles_area(const OtkDrawLabel &label) {
    double area = 0;
    const float *t = label.triangles;
    for (uint32_t i = 0; i + 3 <= label.triangle_vertices; i += 3, t += 6)
        area += std::fabs((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1])) / 2;
    return area;
}

}  // namespace

using TextImage = KitTest;

// Whole pixels are covered fully, once, even along the diagonal both
// triangles of a rectangle share; an edge through the middle of a pixel
// covers half of it; nothing outside is touched.
TEST_F(TextImage, CoverageCountsEverySampleOnce) {
    struct Case {
        std::array<float, 4> rect;
        int column;    // a pixel column at the right edge
        int expected;  // its coverage
    };
    const Case cases[] = {
        {{100, 50, 104, 54}, 103, 255},     // whole pixels, diagonal through samples
        {{100, 50, 102.5f, 53}, 102, 128},  // the right edge halves the last column
        {{100, 50, 101.25f, 52}, 101, 64},  // a quarter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rect[2]);
        OtkDrawList l = rectangles({c.rect});
        ASSERT_TRUE(otk_text_images_new_build(l));
        // The text names the shape: a picture is known by what it shows.
        const std::string name = "rect " + std::to_string(c.rect[2]);
        OtkLabelPicture p;
        ASSERT_TRUE(otk_text_image_make(l, 0, 6, name.c_str(), 1, 1, false, 100.f, 50.f, &p));
        otk_text_images_end_build(l);
        ASSERT_TRUE(p.in_atlas);
        for (int y = int(c.rect[1]); y < int(c.rect[3]); ++y) {
            EXPECT_EQ(coverage_at(l, p, 100, y), 255) << y;
            EXPECT_EQ(coverage_at(l, p, c.column, y), c.expected) << y;
        }
        long total = 0;
        for (int y = p.y - 1; y <= p.y + p.height; ++y)
            for (int x = p.x - 1; x <= p.x + p.width; ++x) total += coverage_at(l, p, x, y);
        const double area = (c.rect[2] - c.rect[0]) * (c.rect[3] - c.rect[1]);
        EXPECT_NEAR(double(total) / 255, area, 0.01 * area);
        EXPECT_EQ(coverage_at(l, p, 99, 51), 0);
        EXPECT_EQ(coverage_at(l, p, 101, int(c.rect[3])), 0);
    }
}

// Edges that fall exactly on a row or a column of samples (each pixel's
// samples sit at 1/8, 3/8, 5/8 and 7/8 of it) count each sample on them
// once, for the rectangle of either winding: a 4 x 2 pixel rectangle covers
// 8 pixels' worth of samples, never a row or a column more or less.
TEST_F(TextImage, EdgesOnARowOfSamplesCountItOnce) {
    struct Case {
        float x, y;  // the top-left corner; the rectangle is 4 x 2 pixels
        bool reversed;
    };
    const Case cases[] = {
        {100.125f, 50.125f, false}, {100.125f, 50.125f, true},  // all four edges on samples
        {100.f, 50.125f, false},    {100.f, 50.375f, true},     // top and bottom only
        {100.125f, 50.f, false},    {100.625f, 50.f, true},     // left and right only
        {100.875f, 50.625f, false}, {100.375f, 50.875f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) +
                     (c.reversed ? ", reversed" : ""));
        OtkDrawList l = rectangles({{c.x, c.y, c.x + 4, c.y + 2}});
        if (c.reversed) {
            std::swap(l.vertices[1], l.vertices[2]);
            std::swap(l.vertices[4], l.vertices[5]);
        }
        ASSERT_TRUE(otk_text_images_new_build(l));
        const std::string name = "on samples " + std::to_string(c.x) + " " + std::to_string(c.y) +
                                 (c.reversed ? " r" : "");
        OtkLabelPicture p;
        ASSERT_TRUE(otk_text_image_make(l, 0, 6, name.c_str(), 1, 1, false, 100.f, 50.f, &p));
        otk_text_images_end_build(l);
        ASSERT_TRUE(p.in_atlas);
        // Each pixel's coverage, back in samples (16 a pixel).
        int samples = 0;
        for (int y = p.y - 1; y <= p.y + p.height; ++y)
            for (int x = p.x - 1; x <= p.x + p.width; ++x)
                samples += int(std::lround(coverage_at(l, p, x, y) * 16 / 255.0));
        EXPECT_EQ(samples, 8 * 16);
    }
}

// A label painted again at the same place, or moved by whole pixels, gets
// the same picture; moved by a fraction of a pixel, or changed, another.
TEST_F(TextImage, LabelsKeepTheirPictureFromOneRepaintToTheNext) {
    OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, "0.5", white, 1, 1, 30, 60);
    OtkDrawList l;
    auto picture = [&l]() {
        otk_build_draw_list(l);
        EXPECT_EQ(l.labels.size(), 1u);
        return l.labels.empty() ? OtkDrawLabel{} : l.labels[0];
    };
    const OtkDrawLabel first = picture();
    // The label is its two triangles, spanning its picture.
    ASSERT_EQ(l.vertices.size(), 6u);
    const float x0 = l.vertices[0].x, y0 = l.vertices[0].y, x1 = l.vertices[2].x,
                y1 = l.vertices[2].y;
    EXPECT_EQ(x0, first.x);
    EXPECT_EQ(y0, first.y);
    // It keeps its own triangles, from its corner, inside the picture and
    // covering what the picture covers.
    ASSERT_GE(first.triangle_vertices, 30u);
    ASSERT_EQ(first.triangle_vertices % 3, 0u);
    for (uint32_t i = 0; i < first.triangle_vertices; ++i) {
        EXPECT_GE(first.triangles[2 * i], 0.f);
        EXPECT_LE(first.triangles[2 * i], x1 - x0);
        EXPECT_GE(first.triangles[2 * i + 1], 0.f);
        EXPECT_LE(first.triangles[2 * i + 1], y1 - y0);
    }
    const int side = l.atlas.side;
    const int tx = int(std::lround(l.vertices[0].u * float(side))),
              ty = int(std::lround(l.vertices[0].v * float(side)));
    long total = 0;
    for (int y = ty; y < ty + int(y1 - y0); ++y)
        for (int x = tx; x < tx + int(x1 - x0); ++x) total += l.atlas.pixels[y * side + x];
    EXPECT_NEAR(double(total) / 255, triangles_area(first), 0.05 * triangles_area(first));

    const OtkDrawLabel again = picture();
    EXPECT_EQ(again.picture, first.picture);
    EXPECT_EQ(again.x, first.x);

    Otk_Modify_Text_Position(t, 30 + 100.f / 64, 60);  // ten pixels right
    const OtkDrawLabel moved = picture();
    EXPECT_EQ(moved.picture, first.picture);
    EXPECT_EQ(moved.x, first.x + 10);
    EXPECT_EQ(moved.y, first.y);
    EXPECT_EQ(moved.triangles, first.triangles);

    Otk_Modify_Text_Position(t, 30 + 25.f / 64, 60);  // two and a half pixels
    EXPECT_NE(picture().picture, first.picture);
    Otk_Modify_Text_Scale(t, 1.5f);
    EXPECT_NE(picture().picture, first.picture);
    Otk_RemoveObject(t);
}

// Past the cache's size the labels of one list keep their triangles only:
// no picture of the list is ever replaced while the list still needs it.
TEST_F(TextImage, ManyLabelsInOneListAllKeepTheirTriangles) {
    std::vector<OtkObject *> labels;
    for (int i = 0; i < 100; ++i) {
        const std::string text = std::to_string(i);
        labels.push_back(OtkMakeTextLabel(OtkOuterWindow, text.c_str(), white, 1, 1,
                                          float(i % 10) * 9, float(i / 10) * 9));
    }
    OtkDrawList l;
    otk_build_draw_list(l);
    EXPECT_GE(l.labels.size(), 32u);
    EXPECT_LT(l.labels.size(), 100u);
    for (size_t i = 0; i < l.labels.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(l.labels[i].picture, l.labels[j].picture);
        EXPECT_LE(size_t(l.labels[i].first) + 6, l.vertices.size());
    }
    // The others are their triangles, as many as they would be without
    // the atlas.
    OtkDrawList plain;
    ASSERT_TRUE(otk_draw_list_untextured(l, plain));
    size_t kept = 0;
    for (const OtkDrawLabel &label : l.labels) kept += label.triangle_vertices;
    EXPECT_EQ(plain.vertices.size(), l.vertices.size() - 6 * l.labels.size() + kept);
    EXPECT_GT(l.vertices.size(), 6 * l.labels.size() + 30 * (100 - l.labels.size()));
    for (OtkObject *t : labels) Otk_RemoveObject(t);
}
