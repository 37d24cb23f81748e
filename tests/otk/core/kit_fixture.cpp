/*
 * Brackets each kit test: set-up records the live object count under an empty outer window, and
 * teardown removes leftover objects before checking memory and that count.
 */
#include "kit_fixture.h"

ChildEnd in_child(const std::function<void()> &body) { return run_child(body, 30); }

void KitTest::SetUp() {
    headless_kit();
    ASSERT_NE(OtkOuterWindow, nullptr);
    ASSERT_EQ(OtkOuterWindow->children, nullptr) << "an earlier test left objects behind";
    live_at_start = otk_live_objects();
}

std::string kit_leaks() {
    otk_kit.list = OtkDrawList();
    otk_text_images_release();
    otk_glyph_cache_release();
    otk_object_pool_release();
    std::string leaks = test_alloc_leaks();
    otk_set_allocator(nullptr, nullptr);
    // Started only after the allocator switch, so the new cache does not hold test memory.
    EXPECT_TRUE(otk_glyph_cache_start());
    return leaks;
}

void KitTest::TearDown() {
    while (OtkOuterWindow->children) Otk_RemoveObject(OtkOuterWindow->children);
    EXPECT_EQ(kit_leaks(), "");
    EXPECT_EQ(otk_live_objects(), live_at_start) << "objects leaked";
}
