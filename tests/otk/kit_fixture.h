// kit_fixture.h - a headless kit started once per test program, output
// capture, and running code that ends the process in a forked child.
#ifndef TESTS_OTK_KIT_FIXTURE_H
#define TESTS_OTK_KIT_FIXTURE_H

#include "kit_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Starts the headless kit (640 x 480) the first time it is called.
void headless_kit();

// What `action` writes on standard output.
std::string stdout_of(const std::function<void()> &action);

// Runs `body` in a forked child; collects its exit status (or -signal)
// and what it wrote on standard output and standard error.
struct ChildEnd {
    int status = -100;
    std::string out, err;
};
ChildEnd in_child(const std::function<void()> &body);

// Every test starts from a kit with nothing under the outer window and
// checks on the way out that it left nothing behind.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    long live_at_start = 0;
};

#endif
