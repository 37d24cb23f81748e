// test_descriptors.cpp - wavescope started with a standard descriptor
// closed, under the tests' own X server: neither the input file nor the X
// connection may take that number, so the gadget's lines never reach the
// X protocol stream; lost lines do not stop the run.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "xvfb_server.h"

namespace {

const std::string kProgram = WAVESCOPE_PROGRAM;

XvfbServer &server() {
    static XvfbServer s;
    return s;
}

struct Launch {
    std::vector<int> closed;        // descriptors closed before the program starts
    std::vector<std::string> args;  // after the program name
    std::string stdin_path;         // standard input before the closing
    rlim_t max_files = 0;           // RLIMIT_NOFILE for the program; 0: unchanged
};

// Runs wavescope on the tests' server in a forked child whose standard
// output and error are the helper's pipes, after closing `closed`. Only
// async-signal-safe calls between fork and exec.
ChildResult run(const Launch &l) {
    std::vector<std::string> argv = {kProgram};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int in = open(l.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ChildResult{};
    Child child(
        [&] {
            if (dup2(in, 0) < 0) _exit(126);
            for (int fd : l.closed) close(fd);
            if (l.max_files != 0) {
                const struct rlimit limit = {l.max_files, l.max_files};
                if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
            }
            execv(args[0], args.data());
            _exit(127);
        },
        60);
    close(in);
    return child.wait();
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
    if (!server().ok()) GTEST_SKIP() << "no Xvfb: " << server().error();
    server().export_display();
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
        std::string out, err;  // each read only while its descriptor is open
    } cases[] = {
        {"no standard input, signal from a file", {{0}, {input}, "/dev/null"}, 0, gadget_lines, debug},
        {"no standard input to read", {{0}, {}, input}, 100, "", "ERROR: Cannot open input stream!\n"},
        {"no standard output", {{1}, {}, input}, 0, "", debug},
        {"no standard output, signal from a file", {{1}, {input}, "/dev/null"}, 0, "", debug},
        {"no standard error", {{2}, {}, input}, 0, gadget_lines, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = run(c.launch);
        ASSERT_TRUE(r.started) << r.err;
        ASSERT_FALSE(r.timed_out) << r.err;
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.out == c.out) << r.out.substr(0, 200);
        EXPECT_EQ(r.err, c.err);
    }
}

// With descriptors 0 and 1 closed and room for one descriptor only, the
// loader still has 0 for the libraries (and frees it again), /dev/null
// fills 0, and 1 cannot be filled: the program must stop with one line
// instead of running with its output on whatever opens next.
TEST(ClosedDescriptor, OneThatCannotBeFilledEndsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's runtime cannot start with a single descriptor";
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's runtime cannot start with a single descriptor";
#endif
#endif
    if (!server().ok()) GTEST_SKIP() << "no Xvfb: " << server().error();
    server().export_display();
    ChildResult r = run({{0, 1}, {constant_signal()}, "/dev/null", 1});
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: Cannot open /dev/null in place of closed descriptor 1: " +
                         std::string(strerror(EMFILE)) + "\n");
}

}  // namespace
