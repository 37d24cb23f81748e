// window_test.h - the fixture of tests that run a window in a forked child
// and act on it from a connection of their own, as another client would.
#ifndef TESTS_SUPPORT_WINDOW_TEST_H
#define TESTS_SUPPORT_WINDOW_TEST_H

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <memory>

#include "child_process.h"
#include "gui_test.h"

class ChildWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_server().ok()) << test_server().error();
        peer = XOpenDisplay(test_server().display().c_str());
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override {
        child.reset();
        if (peer) XCloseDisplay(peer);
    }
    // Runs `body` in a child, which must write the line "ready" once its
    // 640 x 480 window is open; then finds that window.
    void start_child(const std::function<void()> &body, double timeout_s) {
        child = std::make_unique<Child>(body, timeout_s);
        ASSERT_TRUE(child->started());
        ASSERT_TRUE(child->wait_for_line("ready", 20)) << child->finish(0).err;
        window = wait_for_window(test_server().display(), 640, 480, 20).id;
        ASSERT_NE(window, 0u);
    }

    Display *peer = nullptr;  // the test's own connection
    Window window = 0;
    std::unique_ptr<Child> child;
};

#endif
