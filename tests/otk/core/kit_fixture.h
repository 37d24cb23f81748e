// kit_fixture.h - the kit's headless tests: a headless kit started once per
// test program, output capture, and code that ends the process run in a
// forked child.
#ifndef TESTS_OTK_KIT_FIXTURE_H
#define TESTS_OTK_KIT_FIXTURE_H

#include "core_private.h"
#include "font_face.h"
#include "glyph_cache.h"
#include "label_pictures.h"
#include "text_metrics.h"
#include "kit_test_control.h"

#include "child_process.h"
#include "headless_kit.h"
#include "recorded_reports.h"
#include "test_alloc.h"
#include "text_checks.h"

#include <gtest/gtest.h>

#include <functional>

// Runs `body` in a forked child with the fixture's deadline; its exit
// status (CHILD_BODY_RETURNED when it returns) and what it wrote on
// standard output and standard error.
using ChildEnd = ChildResult;
ChildEnd in_child(const std::function<void()> &body);

// Hands the kit the test allocator (which also empties the object pool).
inline void kit_uses_test_alloc() { otk_set_allocator(test_alloc, test_alloc_user()); }

// What the kit still holds of the test allocator's memory once it has
// released everything it keeps for reuse (the object pool, the loop's draw
// list, the glyph cache, the label pictures): "" when nothing. The kit is
// on the C library's memory again afterwards.
std::string kit_leaks();

// Every test starts from a kit with nothing under the outer window and
// checks on the way out that it left nothing behind, in objects or in
// memory.
class KitTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    long live_at_start = 0;
};

#endif
