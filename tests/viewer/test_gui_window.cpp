// test_gui_window.cpp - the real program's window as other clients see it
// and treat it: its name in a window list, and its destruction.
#include <gtest/gtest.h>

#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "child_process.h"
#include "gui_test.h"
#include "xvfb_server.h"
#include "viewer_plot.h"

namespace {

// Starts the real program on a long signal, waits for its window, then acts as a second X client
// on the same server. That client first reads the window's title and class, then destroys the
// window. The program must then end within the time given to finish, with status 1 and its own
// message as the last text on standard error.
TEST(GuiWindow, WindowIsNamedAfterTheProgramAndItsDestructionEndsTheRun) {
    XvfbServer &server = test_server();
    ASSERT_TRUE(server.ok()) << server.error();
    std::string text;
    // 21024 samples make over 20000 frames; at 5000 microseconds of pause each that is about 100
    // s, beyond the 60 s limit, so the run cannot end by itself first.
    for (int i = 0; i < 1024 + 20000; i++) text += i % 50 < 25 ? "0.5\n" : "-0.5\n";
    ChildOptions opt;
    opt.env = {"DISPLAY=" + server.display()};
    opt.timeout_s = 60;
    Child child({WAVESCOPE_PROGRAM, temp_file(text)}, opt);
    const FoundWindow w =
        wait_for_window(server.display(), VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 30);
    ASSERT_NE(w.id, 0u) << child.err_so_far();

    Display *peer = XOpenDisplay(server.display().c_str());
    ASSERT_NE(peer, nullptr);
    char *title = nullptr;
    XClassHint hint = {nullptr, nullptr};
    EXPECT_TRUE(XFetchName(peer, w.id, &title));
    EXPECT_TRUE(XGetClassHint(peer, w.id, &hint));
    EXPECT_STREQ(title, "wavescope");
    EXPECT_STREQ(hint.res_name, "wavescope");
    EXPECT_STREQ(hint.res_class, "Wavescope");
    XFree(title);
    XFree(hint.res_name);
    XFree(hint.res_class);

    XDestroyWindow(peer, w.id);
    XSync(peer, False);
    XCloseDisplay(peer);
    ChildResult r = child.finish(10);
    ASSERT_FALSE(r.timed_out) << "still running without its window";
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    const std::string last = "X11: the window was destroyed by another client\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(r.err.size(), last.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
