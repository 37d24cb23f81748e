/*
 * Brackets each test: the live-object count taken on entry must be met again on exit, once
 * everything under the outer window has been removed.
 */
#include "kit_fixture.h"

#include "test_alloc.h"

ChildEnd in_child(const std::function<void()> &body) { return run_child(body, 30); }

void KitTest::SetUp() {
    headless_kit();
    ASSERT_NE(OtkOuterWindow, nullptr);
    ASSERT_EQ(OtkOuterWindow->children, nullptr) << "an earlier test left objects behind";
    live_at_start = otk_live_objects();
}

void KitTest::TearDown() {
    while (OtkOuterWindow->children) Otk_RemoveObject(OtkOuterWindow->children);
    otk_set_allocator(nullptr);
    test_alloc_fail_after(-1);
    EXPECT_EQ(otk_live_objects(), live_at_start) << "objects leaked";
}
