// test_gui.cpp - the real program under the tests' own X server: it ends
// by itself after the last frame, on the Exit button and on the window
// manager's close, and odd signals end normally too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "child_process.h"
#include "gui_test.h"
#include "viewer_plot.h"

namespace {

const std::string program_path = WAVESCOPE_PROGRAM;

class Gui : public testing::Test {
  protected:
    void SetUp() override {
        if (!test_server().ok()) GTEST_SKIP() << "no Xvfb: " << test_server().error();
    }
};

std::string signal_text(int n, double (*f)(int)) {
    std::string s;
    char buf[64];
    for (int i = 0; i < n; i++) {
        snprintf(buf, sizeof buf, "%lf\n", f(i));
        s += buf;
    }
    return s;
}

double wave(int i) { return 0.4 + 0.8 * std::sin(i * 0.05); }

// On `display` (the tests' server), standard input from /dev/null.
ChildOptions viewer_options(double timeout_s,
                            const std::string &display = test_server().display()) {
    ChildOptions opt;
    opt.env = {"DISPLAY=" + display};
    opt.timeout_s = timeout_s;
    return opt;
}

ChildResult run_viewer(const std::vector<std::string> &args, double timeout_s = 60) {
    std::vector<std::string> argv = {program_path};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, viewer_options(timeout_s));
}

TEST_F(Gui, SmallSignalShowsOneFrameAndEndsByItself) {
    ChildResult r = run_viewer({temp_file("1\n2\n3\n")});
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "DEBUG: Loaded signal size: 3\n"
              "DEBUG: Draw signal with 3 values using 3 values\n"
              "DEBUG: Signal 3 long has range [ 1.000000, 3.000000 ]\n");
}

// Every one of these must end by itself with status 0 and the three DEBUG
// lines, whatever the plot gadget makes of the range.
TEST_F(Gui, OddSignalsEndNormally) {
    struct {
        const char *name;
        std::string text;
        const char *range;
    } cases[] = {
        {"1024 samples, a single frame", signal_text(1024, wave), nullptr},
        {"a few frames", signal_text(1060, wave), nullptr},
        {"constant", signal_text(1100, [](int) { return 0.5; }), "[ 0.500000, 0.500000 ]"},
        {"one sample", "0.25\n", "[ 0.250000, 0.250000 ]"},
        {"largest floats", signal_text(1040, [](int i) { return i % 2 ? 3e38 : -3e38; }), nullptr},
        {"nan among the values", "1\nnan\n2\nnan\n3\n", "[ 1.000000, 3.000000 ]"},
        {"inf among the values", "1\ninf\n2\n-inf\n3\n", "[ 1.000000, 3.000000 ]"},
        {"only nan", "nan\nnan\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run_viewer({temp_file(c.text)});
        ASSERT_FALSE(r.timed_out);
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
        if (c.range) {
            EXPECT_NE(r.err.find(c.range), std::string::npos) << r.err;
        }
    }
}

TEST_F(Gui, InputFailuresOpenNoWindow) {
    ChildResult missing = run_viewer({"/no/such/file"});
    EXPECT_EQ(missing.status, 100);
    EXPECT_EQ(missing.err, "ERROR: Cannot open input stream!\n");
    ChildResult word = run_viewer({temp_file("1\n2\nabc\n3\n")});
    EXPECT_EQ(word.status, 101);
    EXPECT_EQ(word.err,
              "DEBUG: Loaded signal size: 0\n"
              "ERROR: Input is not a list of numbers (stopped after 2 values)\n");
}

TEST_F(Gui, NoDisplayEndsWithStatusOne) {
    ChildOptions opt;
    opt.env = {"DISPLAY"};  // removed
    ChildResult r = run_child({program_path, temp_file("1\n2\n3\n")}, opt);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error: Could not open display."), std::string::npos) << r.out;
    // Loading and the range were reported before the window was tried.
    EXPECT_NE(r.err.find("DEBUG: Signal 3 long has range"), std::string::npos) << r.err;
}

// A font configuration that knows no font at all: the kit has nothing to
// write its labels with and ends the run before the window is shown.
TEST_F(Gui, NoUsableFontEndsWithStatusOne) {
    const std::string config = temp_file("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const std::string cache = temp_dir();
    ASSERT_FALSE(config.empty());
    ASSERT_FALSE(cache.empty());
    ChildOptions opt = viewer_options(60);
    opt.env.push_back("FONTCONFIG_FILE=" + config);
    opt.env.push_back("XDG_CACHE_HOME=" + cache);  // no cache of the real fonts either
    ChildResult r = run_child({program_path, temp_file("1\n2\n3\n")}, opt);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: Otk found no sans-serif font (fontconfig matched none).\n");
}

// A signal long enough to run for minutes: if the program ends with status 0
// well inside the time limit, it was the action under test that ended it.
const std::string &long_signal() {
    static const std::string path = temp_file(signal_text(1024 + 60000, wave));
    return path;
}

// The program on the long signal, and its window once it is up.
struct Running {
    Child child;
    FoundWindow window;
    Running() : child({program_path, long_signal()}, viewer_options(60)) {
        window =
            wait_for_window(test_server().display(), VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 30);
    }
};

TEST_F(Gui, ExitButtonEndsWithStatusZero) {
    Running run;
    ASSERT_NE(run.window.id, 0u) << run.child.err_so_far();
    const ViewerPlace &button = VIEWER_EXIT_PLACE;  // clicked in its centre
    ASSERT_TRUE(
        click_in_window(test_server().display(), run.window.id,
                        int(VIEWER_WINDOW_WIDTH * (button.left + button.width / 2) / 100),
                        int(VIEWER_WINDOW_HEIGHT * (button.top + button.height / 2) / 100)));
    ChildResult r = run.child.wait();
    ASSERT_FALSE(r.timed_out) << "the click did not end the program";
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

TEST_F(Gui, WindowManagerCloseEndsWithStatusZero) {
    Running run;
    ASSERT_NE(run.window.id, 0u) << run.child.err_so_far();
    ASSERT_TRUE(send_wm_protocol(test_server().display(), run.window.id, "WM_DELETE_WINDOW"));
    ChildResult r = run.child.wait();
    ASSERT_FALSE(r.timed_out) << "the close request did not end the program";
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
}

// The X server going away under a running viewer: it ends at once with
// status 1 and says why, on a server of its own so the others stay up.
TEST_F(Gui, ServerGoingAwayEndsTheProgramPromptly) {
    XvfbServer own;
    ASSERT_TRUE(own.ok()) << own.error();
    Child child({program_path, long_signal()}, viewer_options(30, own.display()));
    ASSERT_NE(wait_for_window(own.display(), VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 30).id, 0u)
        << child.err_so_far();
    own.stop();
    ChildResult r = child.finish(10);
    ASSERT_FALSE(r.timed_out) << "still running after the server went away";
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("X11: the connection to the display was lost"), std::string::npos)
        << r.err;
}

}  // namespace
