// test_draw_list.cpp - what a repaint paints: paint order, command merging,
// the hidden list left out, pixel positions, scaling with the window, text
// inside its extent, labels as quads in their place, the list without its
// atlas, buffers reused from frame to frame.
#include "kit_fixture.h"

#include <cmath>

namespace {

OtkColor grey(int i) { return OtkColor{float(i) / 16, 0.5f, 0.25f}; }
bool same(const OtkVertex &v, OtkColor c) { return v.r == c.r && v.g == c.g && v.b == c.b; }

struct Span {
    OtkDrawMode mode;
    float width;
    uint32_t count;
};

// Whether a command holds a label's picture: then, and only then, it
// samples the atlas.
bool holds_a_picture(const OtkDrawList &l, const OtkDrawCmd &c) {
    for (const OtkDrawLabel &label : l.labels)
        if (label.first >= c.first && label.first < c.first + c.count) return true;
    return false;
}

void expect_commands(const OtkDrawList &l, const std::vector<Span> &want) {
    ASSERT_EQ(l.commands.size(), want.size());
    uint32_t next = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.commands[i].mode, want[i].mode);
        EXPECT_EQ(l.commands[i].texture,
                  holds_a_picture(l, l.commands[i]) ? OTK_TEXTURE_ATLAS : OTK_TEXTURE_NONE);
        EXPECT_EQ(l.commands[i].first, next);
        if (want[i].count) {
            EXPECT_EQ(l.commands[i].count, want[i].count);
        }
        if (want[i].mode == OTK_DRAW_LINES) {
            EXPECT_EQ(l.commands[i].line_width, want[i].width);
        }
        next += l.commands[i].count;
    }
    EXPECT_EQ(next, l.vertices.size());
}

// The colours of the vertices, run-length: which object painted when.
std::vector<std::pair<int, int>> colour_runs(const OtkDrawList &l, int colours) {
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

// The list as a painter without the atlas paints it: each label its own
// triangles.
OtkDrawList untextured(const OtkDrawList &l) {
    OtkDrawList plain;
    EXPECT_TRUE(otk_draw_list_untextured(l, plain));
    return plain;
}

}  // namespace

using DrawList = KitTest;

TEST_F(DrawList, PaintsOldestFirstMergesCommandsAndLeavesHiddenOut) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, grey(0), 10, 10, 50, 50);
    Otk_Add_Line(p, grey(1), 1, 0, 0, 100, 100);
    Otk_Add_Line(p, grey(2), 1, 0, 100, 100, 0);
    Otk_Add_BoundingBox(p, grey(3), 2, 10, 10, 90, 90);
    OtkMakeTextLabel(p, "ab", grey(4), 1, 1, 10, 10);
    OtkMakeTextLabel(p, "cd", grey(5), 1, 1, 10, 50);
    Otk_Add_Line(p, grey(6), 1, 50, 0, 50, 100);
    OtkObject *h = Otk_Add_Line(p, grey(7), 1, 0, 50, 100, 50);
    Otk_object_detach(h);
    Otk_object_attach_hidden(p, h);
    OtkMakePanel(OtkOuterWindow, 1, grey(8), 70, 70, 10, 10);  // newer: on top

    OtkDrawList l;
    otk_build_draw_list(l);
    EXPECT_EQ(l.width, 640);
    EXPECT_EQ(l.height, 480);
    EXPECT_TRUE(l.clear.r == OtkOuterWindow->color.r && l.clear.b == OtkOuterWindow->color.b);
    expect_commands(l, {{OTK_DRAW_TRIANGLES, 0, 6},
                        {OTK_DRAW_LINES, 1, 4},
                        {OTK_DRAW_LINES, 2, 8},
                        {OTK_DRAW_TRIANGLES, 0, 0},  // both labels
                        {OTK_DRAW_LINES, 1, 2},
                        {OTK_DRAW_TRIANGLES, 0, 6}});
    std::vector<int> painted;
    for (auto &run : colour_runs(l, 9)) painted.push_back(run.first);
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    for (const OtkVertex &v : l.vertices)
        EXPECT_FALSE(same(v, grey(7))) << "a hidden line was painted";

    // The panel covers 64..384 x 48..288 pixels; a 1-pixel line sits on
    // pixel centres.
    EXPECT_EQ(l.vertices[0].x, 64.f);
    EXPECT_EQ(l.vertices[0].y, 48.f);
    EXPECT_EQ(l.vertices[2].x, 384.f);
    EXPECT_EQ(l.vertices[2].y, 288.f);
    EXPECT_EQ(l.vertices[6].x, 64.5f);
    EXPECT_EQ(l.vertices[6].y, 48.5f);
    EXPECT_EQ(l.vertices[7].x, 384.5f);
    EXPECT_EQ(l.vertices[7].y, 288.5f);
    // The 2-pixel box sits on pixel edges, its top edge past both corners.
    const OtkVertex *box = &l.vertices[10];
    EXPECT_EQ(box[0].x, 96.f - 1);
    EXPECT_EQ(box[0].y, 72.f);
    EXPECT_EQ(box[1].x, 352.f + 1);
}

TEST_F(DrawList, ABorderIsPaintedInsideItsPanel) {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, grey(0), 0, 0, 50, 50);
    Otk_Set_Object_Border_Thickness(p, 0.2f);
    OtkDrawList l;
    otk_build_draw_list(l);
    expect_commands(l, {{OTK_DRAW_TRIANGLES, 0, 30}});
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
        OtkDrawList built;
        otk_build_draw_list(built);
        ASSERT_EQ(built.labels.size(), 1u);
        const OtkDrawList l = untextured(built);
        ASSERT_GT(l.vertices.size(), 6u);
        const float x0 = t->left * 6.4f, x1 = t->right * 6.4f, y0 = t->top * 4.8f,
                    y1 = t->bottom * 4.8f;
        for (const OtkVertex &v : l.vertices) {
            EXPECT_GE(v.x, x0 - 0.01f);
            EXPECT_LE(v.x, x1 + 0.01f);
            EXPECT_GE(v.y, y0 - 0.01f);
            EXPECT_LE(v.y, y1 + 0.01f);
        }
        if (c.text[0] == ',')
            for (const OtkVertex &v : l.vertices) {
                EXPECT_GT(v.x, (x0 + x1) / 2);  // below the baseline: the right side
                EXPECT_GT(v.y, (y0 + y1) / 2);  // the first glyph: the bottom end
            }
        Otk_RemoveObject(t);
    }
}

TEST_F(DrawList, AButtonIsAFaceWithItsLabelInside) {
    OtkObject *b = OtkMakeButton(OtkOuterWindow, " Exit ", nullptr, nullptr, 45, 95, 10, 4);
    OtkDrawList built;
    otk_build_draw_list(built);
    expect_commands(
        built, {{OTK_DRAW_TRIANGLES, 0, 6}, {OTK_DRAW_LINES, 1, 8}, {OTK_DRAW_TRIANGLES, 0, 6}});
    const OtkDrawList l = untextured(built);
    ASSERT_EQ(l.commands.size(), 3u);
    const OtkDrawCmd &text = l.commands[2];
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
    EXPECT_EQ(l.vertices[1].x, 640.5f);
    EXPECT_EQ(l.vertices[1].y, 384.5f);
    const OtkVertex *data = l.vertices.data();
    const OtkDrawCmd *commands = l.commands.data();
    otk_build_draw_list(l);
    EXPECT_EQ(l.vertices.data(), data);
    EXPECT_EQ(l.commands.data(), commands);

    otk_event_resize(320, 240);
    otk_build_draw_list(l);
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
    Otk_Add_Line(OtkOuterWindow, grey(3), 1, 0, 0, 10, 10);
    OtkDrawList l;
    otk_build_draw_list(l);
    ASSERT_EQ(l.vertices.size(), 2u);
    EXPECT_TRUE(same(l.vertices[0], grey(3)));
}

// A label is two triangles in its place among the other triangles, the
// only vertices that sample anything but the atlas's whole corner; without
// the atlas it is its own triangles in that same place, and nothing else
// moves.
TEST_F(DrawList, ALabelIsAQuadInItsPlaceAndItsTrianglesWithoutTheAtlas) {
    OtkMakePanel(OtkOuterWindow, 1, grey(0), 10, 10, 50, 50);
    OtkMakeTextLabel(OtkOuterWindow, "Hg", grey(1), 2, 1, 20, 20);
    OtkMakePanel(OtkOuterWindow, 1, grey(2), 60, 60, 10, 10);
    Otk_Add_Line(OtkOuterWindow, grey(3), 1, 0, 0, 100, 100);
    OtkMakeTextLabel(OtkOuterWindow, "Hg", grey(4), 2, 1, 20, 60);
    OtkDrawList l;
    otk_build_draw_list(l);
    // The pictures sample the atlas in commands of their own.
    expect_commands(l, {{OTK_DRAW_TRIANGLES, 0, 6},
                        {OTK_DRAW_TRIANGLES, 0, 6},
                        {OTK_DRAW_TRIANGLES, 0, 6},
                        {OTK_DRAW_LINES, 1, 2},
                        {OTK_DRAW_TRIANGLES, 0, 6}});
    ASSERT_EQ(l.labels.size(), 2u);
    EXPECT_EQ(l.labels[0].first, 6u);
    EXPECT_EQ(l.labels[1].first, 20u);
    EXPECT_EQ(l.labels[0].picture, l.labels[1].picture) << "one look, one picture";
    EXPECT_EQ(l.atlas.side, OTK_ATLAS_FIRST_SIDE);
    ASSERT_NE(l.atlas.pixels, nullptr);
    for (size_t i = 0; i < l.vertices.size(); ++i) {
        const OtkVertex &v = l.vertices[i];
        const bool quad = (i >= 6 && i < 12) || i >= 20;
        if (!quad) {
            EXPECT_TRUE(v.u == 0.f && v.v == 0.f) << i;
            continue;
        }
        EXPECT_GT(v.u, 0.f) << i;
        EXPECT_LT(v.u, 1.f) << i;
        EXPECT_GT(v.v, 0.f) << i;
        EXPECT_LT(v.v, 1.f) << i;
        EXPECT_TRUE(same(v, grey(i < 12 ? 1 : 4))) << i;
    }
    EXPECT_EQ(l.atlas.pixels[0], 255) << "the corner everything else samples is whole";

    const OtkDrawList plain = untextured(l);
    const uint32_t n = l.labels[0].triangle_vertices;
    ASSERT_GE(n, 30u);
    ASSERT_EQ(plain.commands.size(), 5u);
    for (const OtkDrawCmd &c : plain.commands) EXPECT_EQ(c.texture, OTK_TEXTURE_NONE);
    const uint32_t counts[] = {6, n, 6, 2, n};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(plain.commands[k].count, counts[k]) << k;
    EXPECT_EQ(plain.vertices.size(), l.vertices.size() - 12 + 2 * n);
    std::vector<std::pair<int, int>> want = {{0, 6}, {1, int(n)}, {2, 6}, {3, 2}, {4, int(n)}};
    EXPECT_EQ(colour_runs(plain, 5), want);
    for (uint32_t i = 0; i < n; ++i) {
        const OtkVertex &a = plain.vertices[6 + i], &b = plain.vertices[6 + n + 8 + i];
        EXPECT_EQ(a.x, b.x) << i;  // the same label forty units further down
        EXPECT_NEAR(b.y - a.y, 192.f, 1e-3f) << i;
    }
}
