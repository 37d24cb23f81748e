// test_draw_memory.cpp - memory running out while the picture is built:
// the builder gives up cleanly and can build again, and the loop ends the
// process with one line and status 1 instead of going on with a blank
// window.
#include "kit_fixture.h"

#include "test_alloc.h"

#include <cstdlib>

namespace {

void ignore_click(void *) {}

// A little of everything the viewer's frame has: panels inside panels,
// lines, a box, a label and a button.
void build_frame() {
    OtkObject *p = OtkMakePanel(OtkOuterWindow, 1, OtkSetColor(0, 0, 0), 2, 4, 96, 90);
    for (int i = 0; i < 50; ++i)
        Otk_Add_Line(p, OtkSetColor(1, 0, 0), 1, float(i), 0, float(i + 1), 100);
    Otk_Add_BoundingBox(p, OtkSetColor(1, 1, 0), 2, 0, 0, 100, 100);
    OtkMakeTextLabel(p, "Time step", OtkSetColor(1, 1, 0), 2, 1, 40, 90);
    OtkMakeButton(OtkOuterWindow, " Exit ", ignore_click, nullptr, 45, 95, 10, 4);
}

// The requests a build from empty buffers makes: the list's arrays and the
// tree walk's stack grow from nothing, and, with `new_pictures`, the
// labels' pictures and their atlas are made anew. The glyphs are loaded
// before.
long requests_of_a_fresh_build(bool new_pictures = false) {
    OtkDrawList warm;
    EXPECT_TRUE(otk_build_draw_list(warm));
    if (new_pictures) otk_text_images_release();
    kit_uses_test_alloc();
    test_alloc_fail_after(-1);
    OtkDrawList fresh;
    EXPECT_TRUE(otk_build_draw_list(fresh));
    return test_alloc_requests();
}

// The vertices a painter without the atlas paints.
size_t untextured_vertices(const OtkDrawList &l) {
    OtkDrawList plain;
    EXPECT_TRUE(otk_draw_list_untextured(l, plain));
    return plain.vertices.size();
}

}  // namespace

using DrawMemory = KitTest;

// A request of the list's own arrays that fails ends the build with the
// background alone; one of a label's picture (or of the atlas) leaves that
// label (or every one) to its triangles. Either way the next build with
// memory to spare is whole again, and once the kit has let go of what it
// keeps, nothing of the test allocator's memory is left (the fixture
// checks).
TEST_F(DrawMemory, AFailedBuildLeavesTheBackgroundAndTheNextOneIsWhole) {
    build_frame();
    OtkDrawList whole;
    ASSERT_TRUE(otk_build_draw_list(whole));
    ASSERT_FALSE(whole.labels.empty());
    // Counted now: forgetting the pictures takes the triangles `whole` points to.
    const size_t whole_untextured = untextured_vertices(whole);
    for (const bool new_pictures : {false, true}) {
        SCOPED_TRACE(new_pictures ? "pictures made anew" : "pictures known");
        const long requests = requests_of_a_fresh_build(new_pictures);
        ASSERT_GT(requests, 2);
        long failed_builds = 0, labels_left_out = 0;
        for (long k = 0; k < requests; ++k) {
            SCOPED_TRACE("failing request " + std::to_string(k));
            if (new_pictures) otk_text_images_release();
            OtkDrawList l;
            test_alloc_fail_after(k);
            const bool built = otk_build_draw_list(l);
            test_alloc_fail_after(-1);
            EXPECT_EQ(l.width, 640);
            EXPECT_EQ(l.height, 480);
            if (built) {
                // Every label is there, as its picture or as its triangles,
                // and a list without an atlas samples none.
                EXPECT_LE(l.labels.size(), whole.labels.size());
                EXPECT_EQ(l.labels.size() == whole.labels.size(),
                          l.vertices.size() == whole.vertices.size());
                EXPECT_EQ(untextured_vertices(l), whole_untextured);
                labels_left_out += l.labels.size() < whole.labels.size();
                for (const OtkDrawCmd &c : l.commands)
                    if (l.atlas.side == 0) {
                        EXPECT_EQ(c.texture, OTK_TEXTURE_NONE);
                    }
            } else {
                ++failed_builds;
                EXPECT_TRUE(l.vertices.empty());
                EXPECT_TRUE(l.commands.empty());
                EXPECT_TRUE(l.labels.empty());
                EXPECT_EQ(l.atlas.side, 0);
            }
            if (k == 0 && !new_pictures) {
                EXPECT_FALSE(built) << "the first vertices could not be had";
            }
            ASSERT_TRUE(otk_build_draw_list(l));
            EXPECT_EQ(l.vertices.size(), whole.vertices.size());
            EXPECT_EQ(l.commands.size(), whole.commands.size());
            EXPECT_EQ(l.labels.size(), whole.labels.size());
        }
        EXPECT_GT(failed_builds, 2);
        if (new_pictures) {
            EXPECT_GT(labels_left_out, 2) << "no failure reached the pictures";
        }
    }
}

namespace {

// Refuses every block of an atlas's size or more, and nothing else.
void *no_room_for_an_atlas(void *user, void *ptr, size_t old_size, size_t size) {
    if (size >= size_t(OTK_ATLAS_FIRST_SIDE) * OTK_ATLAS_FIRST_SIDE) return nullptr;
    return system_alloc(user, ptr, old_size, size);
}

}  // namespace

// Without memory for the atlas the labels are their triangles and no
// command samples an atlas; once there is, the atlas is back.
TEST_F(DrawMemory, WithoutAnAtlasTheLabelsAreTheirTriangles) {
    build_frame();
    OtkDrawList whole;
    ASSERT_TRUE(otk_build_draw_list(whole));
    ASSERT_GT(whole.atlas.side, 0);
    const size_t whole_untextured = untextured_vertices(whole);
    otk_text_images_release();
    otk_set_allocator(no_room_for_an_atlas, nullptr);
    OtkDrawList l;
    ASSERT_TRUE(otk_build_draw_list(l));
    EXPECT_EQ(l.atlas.side, 0);
    EXPECT_TRUE(l.labels.empty());
    ASSERT_FALSE(l.commands.empty());
    for (const OtkDrawCmd &c : l.commands) EXPECT_EQ(c.texture, OTK_TEXTURE_NONE);
    EXPECT_EQ(l.vertices.size(), whole_untextured);
    otk_set_allocator(nullptr, nullptr);
    ASSERT_TRUE(otk_build_draw_list(l));
    EXPECT_EQ(l.atlas.side, OTK_ATLAS_FIRST_SIDE);
    EXPECT_EQ(l.labels.size(), whole.labels.size());
}

// The repaint that cannot build its picture ends the run at once: one line
// on standard output, status 1. A failure the build gets over (a label's
// picture) lets the frames go on to their end.
TEST_F(DrawMemory, TheLoopEndsWithOneLineAndStatusOne) {
    build_frame();
    const long requests = requests_of_a_fresh_build();
    long ended = 0;
    for (long k = 0; k < requests; ++k) {
        SCOPED_TRACE("failing request " + std::to_string(k));
        ChildEnd end = in_child([k] {
            otk_kit.list = OtkDrawList();  // no capacity left from earlier frames
            otk_test_reset_loop();         // the next check repaints
            test_alloc_fail_after(k);
            for (int frame = 0; frame < 20; ++frame) {
                Otk_ReDraw_Display();
                OtkUpdateCheck();
            }
        });
        EXPECT_EQ(end.err, "");
        if (end.status == CHILD_BODY_RETURNED && k > 0) {
            EXPECT_EQ(end.out, "");
            continue;
        }
        ++ended;
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.out, "Error: Otk ran out of memory while building the picture.\n");
    }
    EXPECT_GT(ended, 2);
}
