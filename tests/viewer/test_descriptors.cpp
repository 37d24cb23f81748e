// test_descriptors.cpp - wavescope started with a standard descriptor
// closed, under the tests' own X server: neither the input file nor the X
// connection may take that number, so the gadget's lines never reach the
// X protocol stream; lost lines do not stop the run.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "descriptor_checks.h"
#include "gui_test.h"
#include "xvfb_server.h"
#include "viewer_plot.h"

namespace {

const std::string program_path = WAVESCOPE_PROGRAM;

struct Launch {
    std::vector<int> closed;        // descriptors closed before the program starts
    std::vector<std::string> args;  // after the program name
    std::string stdin_path;         // standard input before the closing
    rlim_t max_files = 0;           // RLIMIT_NOFILE for the program; 0: unchanged
};

// Runs wavescope on the tests' server with its output and error captured,
// standard input from `stdin_path`, after closing `closed`.
ChildResult run(const Launch &l) {
    std::vector<std::string> argv = {program_path};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    ChildOptions opt = closed_descriptors(l.closed, l.max_files);
    opt.stdin_path = l.stdin_path;
    opt.env = {"DISPLAY=" + test_server().display()};
    opt.timeout_s = 60;
    return run_child(argv, opt);
}

// A constant signal of 300 frames: one "y-range too small" line per frame,
// more than a buffer of standard output holds, so lines are written while
// the window is up.
constexpr int FRAMES = 300;
const std::string &constant_signal() {
    static const std::string path = [] {
        std::string text;
        for (int i = 0; i < 1024 + FRAMES - 1; i++) text += "0.500000\n";
        return temp_file(text);
    }();
    return path;
}

TEST(ClosedDescriptor, EachStandardDescriptor) {
    if (!test_server().ok()) GTEST_SKIP() << "no Xvfb: " << test_server().error();
    const std::string &input = constant_signal();
    ASSERT_FALSE(input.empty());
    const std::string debug =
        "DEBUG: Loaded signal size: 1323\n"
        "DEBUG: Draw signal with 1323 values using 1024 values\n"
        "DEBUG: Signal 1323 long has range [ 0.500000, 0.500000 ]\n";
    std::string gadget_lines;
    for (int i = 0; i < FRAMES; i++) gadget_lines += "Otk_Plot: y-range too small. 0\n";
    struct {
        const char *name;
        Launch launch;
        int status;
        std::string out, err;  // compared while its descriptor is open
    } cases[] = {
        {"no standard input, signal from a file",
         {{0}, {input}, "/dev/null"},
         0,
         gadget_lines,
         debug},
        {"no standard input to read",
         {{0}, {}, input},
         100,
         "",
         "ERROR: Cannot open input stream!\n"},
        {"no standard output", {{1}, {}, input}, 0, "", debug},
        {"no standard output, signal from a file", {{1}, {input}, "/dev/null"}, 0, "", debug},
        {"no standard error", {{2}, {}, input}, 0, gadget_lines, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run(c.launch);
        ASSERT_TRUE(r.started) << r.err;
        ASSERT_FALSE(r.timed_out) << r.err;
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, c.status) << r.err;
        expect_open_outputs(r, c.launch.closed, c.out, c.err);
    }
}

// Where each standard descriptor points while the window is up: a closed
// one is /dev/null, so neither the input file nor the X connection, both
// opened after the guard ran, took its number. The signal scrolls for
// minutes; the window manager's close ends each run.
TEST(ClosedDescriptor, IsDevNullWhileTheWindowIsUp) {
    if (!test_server().ok()) GTEST_SKIP() << "no Xvfb: " << test_server().error();
    const std::string &display = test_server().display();
    std::string text;
    for (int i = 0; i < 1024 + 20000; i++) text += std::to_string(i % 100) + "\n";
    const std::string input = temp_file(text);
    ASSERT_FALSE(input.empty());
    const std::string input_path = std::filesystem::weakly_canonical(input).string();
    struct {
        int closed;
        std::vector<std::string> args;
        std::string stdin_path;
    } cases[] = {
        {0, {input}, "/dev/null"},  // the input file opened first
        {1, {}, input},             // the X connection opened first
        {2, {}, input},
        {2, {input}, "/dev/null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("descriptor " + std::to_string(c.closed) + " closed" +
                     (c.args.empty() ? ", signal on standard input" : ", signal from a file"));
        // The window of the run before is gone, so the one found is this run's.
        ASSERT_TRUE(poll_until(
            [&] {
                return wait_for_window(display, VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 0).id ==
                       0;
            },
            10));
        std::vector<std::string> argv = {program_path};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildOptions opt = closed_descriptors({c.closed});
        opt.stdin_path = c.stdin_path;
        opt.env = {"DISPLAY=" + display};
        opt.timeout_s = 60;
        Child child(argv, opt);
        const FoundWindow window =
            wait_for_window(display, VIEWER_WINDOW_WIDTH, VIEWER_WINDOW_HEIGHT, 30);
        ASSERT_NE(window.id, 0u) << child.err_so_far();
        std::map<int, std::string> fds = descriptors_of(child.pid());
        expect_standard_descriptors(fds, c.closed,
                                    c.stdin_path == input ? input_path : c.stdin_path);
        ASSERT_TRUE(send_wm_protocol(display, window.id, "WM_DELETE_WINDOW"));
        ChildResult r = child.wait();
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << child_report(r);
    }
}

// With descriptors 0 and 1 closed and room for one descriptor only, the
// loader still has 0 for the libraries (and frees it again), /dev/null
// fills 0, and 1 cannot be filled: the program must stop with one line
// instead of running with its output on whatever opens next.
TEST(ClosedDescriptor, OneThatCannotBeFilledEndsTheRun) {
    if (UNDER_ADDRESS_SANITIZER || UNDER_THREAD_SANITIZER)
        GTEST_SKIP() << "the sanitizer's runtime cannot start with a single descriptor";
    if (!test_server().ok()) GTEST_SKIP() << "no Xvfb: " << test_server().error();
    expect_unfilled_descriptor_ends_the_run(run({{0, 1}, {constant_signal()}, "/dev/null", 1}));
}

}  // namespace
