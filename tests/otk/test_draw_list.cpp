// test_draw_list.cpp - what a repaint paints: paint order, batch merging,
// the hidden list left out, pixel positions, scaling with the window, text
// inside its extent, buffers reused from frame to frame.
#include "kit_fixture.h"

#include <cmath>

namespace {

// Only red varies with the index, in sixteenths, which a float holds exactly (grey(4) has red
// 0.25), so same() can compare with == and tell objects apart by colour.
OtkColor grey(int i) { return OtkColor{float(i) / 16, 0.5f, 0.25f}; }
bool same(const OtkVertex &v, OtkColor c) { return v.r == c.r && v.g == c.g && v.b == c.b; }

struct Span {
    OtkBatchMode mode;
    float width;
    uint32_t count;
};

// The batches must tile the vertex array: each starts where the one before ended, and the last
// ends with the array. A wanted count of 0 leaves that batch's size open, for text whose triangle
// count the test does not fix; widths are compared for lines only. The size assertion returns
// early, so the loop cannot index past the list's batches.
void expect_batches(const OtkDrawList &l, const std::vector<Span> &want) {
    ASSERT_EQ(l.batches.size(), want.size());
    uint32_t next = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.batches[i].mode, want[i].mode);
        EXPECT_EQ(l.batches[i].first, next);
        if (want[i].count) {
            EXPECT_EQ(l.batches[i].count, want[i].count);
        }
        if (want[i].mode == OTK_BATCH_LINES) {
            EXPECT_EQ(l.batches[i].line_width, want[i].width);
        }
        next += l.batches[i].count;
    }
    EXPECT_EQ(next, l.vertices.size());
}

// The colours of the vertices, run-length: which object painted when.
std::vector<std::pair<int, int>> colour_runs(const OtkDrawList &l, int colours) {
    // Colours 0, 0, 1 give {0, 2}, {1, 1}. A vertex matching none of the greys gets id -1 and so
    // shows up as a run of its own.
    std::vector<std::pair<int, int>> runs;
    for (const OtkVertex &v : l.vertices) {
        int id = -1;
        for (int i = 0; i < colours; ++i)
            if (same(v, grey(i))) id = i;
        if (!runs.empty() && runs.back().first == id)
            ++runs.back().second;
        else
            runs.push_back({id, 1});
    }
    return runs;
}

}  // namespace

using DrawList = KitTest;

TEST_F(DrawList, PaintsOldestFirstMergesBatchesAndLeavesHiddenOut) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, grey(0), 10, 10, 50, 50);
    Otk_Add_Line(p, grey(1), 1, 0, 0, 100, 100);
    Otk_Add_Line(p, grey(2), 1, 0, 100, 100, 0);
    Otk_Add_BoundingBox(p, grey(3), 2, 10, 10, 90, 90);
    OtkMakeTextLabel(p, "ab", grey(4), 1, 1, 10, 10);
    OtkMakeTextLabel(p, "cd", grey(5), 1, 1, 10, 50);
    Otk_Add_Line(p, grey(6), 1, 50, 0, 50, 100);
    OtkObject *h = Otk_Add_Line(p, grey(7), 1, 0, 50, 100, 50);
    // The line is taken off the visible list before it joins the hidden one of the same parent.
    Otk_object_detach(h);
    Otk_object_attach_hidden(p, h);
    OtkMakePanel(OtkOuterWindow, 1, grey(8), 70, 70, 10, 10);  // newer: on top

    OtkDrawList l;
    otk_build_draw_list(l);
    EXPECT_EQ(l.width, 640);
    EXPECT_EQ(l.height, 480);
    EXPECT_TRUE(l.clear.r == OtkOuterWindow->color.r && l.clear.b == OtkOuterWindow->color.b);
    // The two lines of width 1 share a batch of 4 vertices; the box, at width 2, needs its own, 4
    // sides of 2 vertices. The later line has width 1 again but stays separate, since joining the
    // first batch would paint it beneath the labels.
    expect_batches(l, {{OTK_BATCH_TRIANGLES, 0, 6},
                       {OTK_BATCH_LINES, 1, 4},
                       {OTK_BATCH_LINES, 2, 8},
                       {OTK_BATCH_TRIANGLES, 0, 0},  // both labels
                       {OTK_BATCH_LINES, 1, 2},
                       {OTK_BATCH_TRIANGLES, 0, 6}});
    // Runs split by colour where batches do not, so this also checks the order inside merged
    // batches. Id 7, the hidden line, must be missing.
    std::vector<int> painted;
    for (auto &run : colour_runs(l, 9)) painted.push_back(run.first);
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    for (const OtkVertex &v : l.vertices)
        EXPECT_FALSE(same(v, grey(7))) << "a hidden line was painted";

    // The panel covers 64..384 x 48..288 pixels; a 1-pixel line sits on
    // pixel centres.
    EXPECT_EQ(l.vertices[0].x, 64.f);
    EXPECT_EQ(l.vertices[0].y, 48.f);
    // Vertex 2 is the panel's far corner: 10 + 50 percent of 640 is 384, and of 480 is 288.
    EXPECT_EQ(l.vertices[2].x, 384.f);
    EXPECT_EQ(l.vertices[2].y, 288.f);
    // The panel's two triangles take vertices 0 to 5, so 6 and 7 are the ends of the first line:
    // the panel's corners plus half a pixel.
    EXPECT_EQ(l.vertices[6].x, 64.5f);
    EXPECT_EQ(l.vertices[6].y, 48.5f);
    EXPECT_EQ(l.vertices[7].x, 384.5f);
    EXPECT_EQ(l.vertices[7].y, 288.5f);
    // The 2-pixel box sits on pixel edges, its top edge past both corners.
    const OtkVertex *box = &l.vertices[10];
    // Ten percent into a panel 320 pixels wide from 64 is 96, and the top edge reaches half its
    // width, 1 pixel, further. The box follows 6 panel and 4 line vertices, hence index 10.
    EXPECT_EQ(box[0].x, 96.f - 1);
    EXPECT_EQ(box[0].y, 72.f);
    EXPECT_EQ(box[1].x, 352.f + 1);
}

TEST_F(DrawList, ABorderIsPaintedInsideItsPanel) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, grey(0), 0, 0, 50, 50);
    Otk_Set_Object_Border_Thickness(p, 0.2f);
    OtkDrawList l;
    otk_build_draw_list(l);
    // Ten triangles, against the two of the panels without a border thickness above.
    expect_batches(l, {{OTK_BATCH_TRIANGLES, 0, 30}});
    for (const OtkVertex &v : l.vertices) {
        EXPECT_TRUE(v.x >= 0 && v.x <= 320 && v.y >= 0 && v.y <= 240) << v.x << " " << v.y;
    }
}

// Glyphs stay inside the label's extent, plain or turned; turned, the
// first glyph lies at the starting end and the glyphs' feet face right.
TEST_F(DrawList, TextStaysInsideItsExtent) {
    struct Case {
        const char *text;
        bool rotated;
    };
    for (const Case &c : {Case{"Hgjy|(", false}, Case{"Hgjy|(", true}, Case{",   ", true}}) {
        SCOPED_TRACE(std::string(c.text) + (c.rotated ? " turned" : ""));
        OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, c.text, grey(1), 2.5f, 1, 30, 60);
        Otk_Modify_Text_Aspect(t, 1.7f);
        if (c.rotated) Otk_Rotate_Text(t);
        OtkDrawList l;
        otk_build_draw_list(l);
        ASSERT_FALSE(l.vertices.empty());
        // Extents are percentages of the window, so one unit is 6.4 pixels across and 4.8 down at
        // 640 x 480. They are read after the aspect and the turn are set.
        const float x0 = t->left * 6.4f, x1 = t->right * 6.4f, y0 = t->top * 4.8f,
                    y1 = t->bottom * 4.8f;
        for (const OtkVertex &v : l.vertices) {
            EXPECT_GE(v.x, x0 - 0.01f);
            EXPECT_LE(v.x, x1 + 0.01f);
            EXPECT_GE(v.y, y0 - 0.01f);
            EXPECT_LE(v.y, y1 + 0.01f);
        }
        // The spaces lengthen the extent, and the checks hold for every vertex only if the comma
        // alone leaves triangles.
        if (c.text[0] == ',')
            for (const OtkVertex &v : l.vertices) {
                EXPECT_GT(v.x, (x0 + x1) / 2);  // below the baseline: the right side
                EXPECT_GT(v.y, (y0 + y1) / 2);  // the first glyph: the bottom end
            }
        // Removed here so that the next case's list holds its own label alone.
        Otk_RemoveObject(t);
    }
}

TEST_F(DrawList, AButtonIsAFaceWithItsLabelInside) {
    OtkObject *b = OtkMakeButton(OtkOuterWindow, " Exit ", nullptr, nullptr, 45, 95, 10, 4);
    OtkDrawList l;
    otk_build_draw_list(l);
    expect_batches(
        l, {{OTK_BATCH_TRIANGLES, 0, 6}, {OTK_BATCH_LINES, 1, 8}, {OTK_BATCH_TRIANGLES, 0, 0}});
    const OtkBatch &text = l.batches[2];
    // Keeps the loop below from passing on an empty or nearly empty batch.
    ASSERT_GT(text.count, 30u);
    for (uint32_t i = text.first; i < text.first + text.count; ++i) {
        const OtkVertex &v = l.vertices[i];
        EXPECT_TRUE(same(v, otk_button_text));
        EXPECT_GT(v.x, b->left * 6.4f);
        EXPECT_LT(v.x, b->right * 6.4f);
        EXPECT_GT(v.y, b->top * 4.8f);
        EXPECT_LT(v.y, b->bottom * 4.8f);
    }
}

TEST_F(DrawList, ContentScalesWithTheWindowAndBuffersAreReused) {
    Otk_Add_Line(OtkOuterWindow, grey(1), 3, 0, 80, 100, 80);
    OtkDrawList l;
    otk_build_draw_list(l);
    ASSERT_EQ(l.vertices.size(), 2u);
    // The far end is 100 percent of 640, and 80 percent of 480 is 384; the odd width of 3 adds the
    // half pixel.
    EXPECT_EQ(l.vertices[1].x, 640.5f);
    EXPECT_EQ(l.vertices[1].y, 384.5f);
    // Remembered to show that building the same content again leaves both arrays where they were.
    const OtkVertex *data = l.vertices.data();
    const OtkBatch *batches = l.batches.data();
    otk_build_draw_list(l);
    EXPECT_EQ(l.vertices.data(), data);
    EXPECT_EQ(l.batches.data(), batches);

    otk_event_resize(320, 240);
    otk_build_draw_list(l);
    // The size goes back before the checks, because the kit is shared by the whole program and
    // other tests count on 640 x 480. The list keeps what it was built with.
    otk_event_resize(640, 480);
    EXPECT_EQ(l.width, 320);
    EXPECT_EQ(l.vertices[1].x, 320.5f);
    EXPECT_EQ(l.vertices[1].y, 192.5f);
}

// Whatever numbers objects were given, the list holds only finite pixels.
TEST_F(DrawList, ObjectsWithoutFinitePositionsAreLeftOut) {
    const float nan = std::nanf(""), inf = INFINITY;
    Otk_Add_Line(OtkOuterWindow, grey(1), 1, 0, nan, 10, 10);
    Otk_Add_Line(OtkOuterWindow, grey(1), 1, inf, 0, 10, 10);
    OtkObject *t = OtkMakeTextLabel(OtkOuterWindow, "x", grey(2), 1, 1, 10, 10);
    Otk_Modify_Text_Aspect(t, inf);
    OtkObject *u = OtkMakeTextLabel(OtkOuterWindow, "y", grey(2), 1, 1, 10, 10);
    Otk_Modify_Text_Scale(u, nan);
    // Added last, so it is painted only if the walk goes on past the objects left out; its 2
    // vertices must be the whole list.
    Otk_Add_Line(OtkOuterWindow, grey(3), 1, 0, 0, 10, 10);
    OtkDrawList l;
    otk_build_draw_list(l);
    ASSERT_EQ(l.vertices.size(), 2u);
    EXPECT_TRUE(same(l.vertices[0], grey(3)));
}
