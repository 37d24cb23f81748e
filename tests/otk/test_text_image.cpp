// test_text_image.cpp - labels as pictures: the coverage of a run of
// triangles, the pictures a draw list names for its labels, and the cache
// that keeps them from one repaint to the next.
#include "kit_fixture.h"

#include <array>
#include <cmath>
#include <string>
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
            l.vertices.push_back(OtkVertex{x, y, 1, 1, 1});
    }
    l.batches.push_back(OtkBatch{OTK_BATCH_TRIANGLES, 0.f, 0, uint32_t(l.vertices.size())});
    return l;
}

int coverage_at(const OtkTextImage &im, int x, int y) {
    if (x < im.x || y < im.y || x >= im.x + im.width || y >= im.y + im.height) return 0;
    return im.coverage[size_t(y - im.y) * size_t(im.width) + size_t(x - im.x)];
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
        // The text names the shape: a picture is known by what it shows.
        const std::string name = "rect " + std::to_string(c.rect[2]);
        ASSERT_TRUE(otk_text_image(l, 0, 6, name.c_str(), 1, 1, false, 100.f, 50.f, white));
        ASSERT_EQ(l.images.size(), 1u);
        const OtkTextImage &im = l.images[0];
        EXPECT_EQ(im.first, 0u);
        EXPECT_EQ(im.count, 6u);
        for (int y = int(c.rect[1]); y < int(c.rect[3]); ++y) {
            EXPECT_EQ(coverage_at(im, 100, y), 255) << y;
            EXPECT_EQ(coverage_at(im, c.column, y), c.expected) << y;
        }
        long total = 0;
        for (int i = 0; i < im.width * im.height; ++i) total += im.coverage[i];
        const double area = (c.rect[2] - c.rect[0]) * (c.rect[3] - c.rect[1]);
        EXPECT_NEAR(double(total) / 255, area, 0.01 * area);
        EXPECT_EQ(coverage_at(im, 99, 51), 0);
        EXPECT_EQ(coverage_at(im, 101, int(c.rect[3])), 0);
    }
}

// A label painted again at the same place, or moved by whole pixels, gets
// the same picture; moved by a fraction of a pixel, or changed, another.
TEST_F(TextImage, LabelsKeepTheirPictureFromOneRepaintToTheNext) {
    OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, "0.5", white, 1, 1, 30, 60);
    auto picture = [](OtkDrawList &l) {
        otk_build_draw_list(l);
        EXPECT_EQ(l.images.size(), 1u);
        return l.images.empty() ? OtkTextImage{} : l.images[0];
    };
    OtkDrawList l;
    const OtkTextImage first = picture(l);
    ASSERT_GT(first.width, 0);
    // The picture stands for all of the label's triangles.
    EXPECT_EQ(first.first, 0u);
    EXPECT_EQ(first.count, l.vertices.size());
    for (const OtkVertex &v : l.vertices) {
        EXPECT_GE(v.x, float(first.x));
        EXPECT_LE(v.x, float(first.x + first.width));
        EXPECT_GE(v.y, float(first.y));
        EXPECT_LE(v.y, float(first.y + first.height));
    }
    // It keeps the triangles, from its corner, for a platform that cannot
    // paint it.
    ASSERT_EQ(first.triangle_vertices, first.count);
    for (uint32_t i = 0; i < first.count; ++i) {
        EXPECT_NEAR(first.triangles[2 * i] + float(first.x), l.vertices[i].x, 1e-3f) << i;
        EXPECT_NEAR(first.triangles[2 * i + 1] + float(first.y), l.vertices[i].y, 1e-3f) << i;
    }
    // Known, the label is its picture alone.
    const OtkTextImage again = picture(l);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.count, 0u);
    EXPECT_TRUE(l.vertices.empty());
    EXPECT_EQ(again.triangle_vertices, first.triangle_vertices);

    Otk_Modify_Text_Position(t, 30 + 100.f / 64, 60);  // ten pixels right
    const OtkTextImage moved = picture(l);
    EXPECT_EQ(moved.id, first.id);
    EXPECT_EQ(moved.x, first.x + 10);
    EXPECT_EQ(moved.y, first.y);

    Otk_Modify_Text_Position(t, 30 + 25.f / 64, 60);  // two and a half pixels
    EXPECT_NE(picture(l).id, first.id);
    Otk_Modify_Text_Scale(t, 1.5f);
    EXPECT_NE(picture(l).id, first.id);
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
    EXPECT_GE(l.images.size(), 32u);
    EXPECT_LT(l.images.size(), 100u);
    for (size_t i = 0; i < l.images.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(l.images[i].id, l.images[j].id);
        EXPECT_LE(size_t(l.images[i].first) + l.images[i].count, l.vertices.size());
    }
    for (OtkObject *t : labels) Otk_RemoveObject(t);
}
