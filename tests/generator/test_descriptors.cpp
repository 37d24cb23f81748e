// test_descriptors.cpp - heartsim started with a standard descriptor
// closed: nothing it opens may take that number, and a closed standard
// output is a failed write (status 101), never a silent success.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "text_checks.h"

namespace {

const std::string program_path = HEARTSIM_PATH;
const std::string verbose_lines =
    "VERBOSE: Signal step size: 0.003906\nVERBOSE: Signal no. of samples: 65772\n";
const std::string cannot_save = "ERROR: Cannot save output file\n";

struct Launch {
    std::vector<int> closed;        // descriptors closed before the program starts
    std::vector<std::string> args;  // after the program name
    rlim_t max_files = 0;           // RLIMIT_NOFILE for the program; 0: unchanged
};

// Runs heartsim with standard input from /dev/null and its output and
// error captured, after closing `closed` (a closed 1 or 2 then reaches no
// pipe).
ChildResult run(const Launch &l) {
    std::vector<std::string> argv = {program_path};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    ChildOptions opt = closed_descriptors(l.closed, l.max_files);
    opt.timeout_s = 120;
    return run_child(argv, opt);
}

TEST(ClosedDescriptor, EachStandardDescriptor) {
    ChildResult normal = run({});
    ASSERT_TRUE(normal.exited && normal.status == 0) << normal.err;
    const std::string &signal = normal.out;
    ASSERT_FALSE(signal.empty());

    const std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/signal.txt";
    const std::string unwritable = dir + "/no/such/dir/signal.txt";
    struct {
        const char *name;
        Launch launch;
        int status;
        std::string out, err;  // err is read only while descriptor 2 is open
        bool file_holds_signal;
    } cases[] = {
        {"no standard input: it is never read", {{0}, {}}, 0, signal, "", false},
        {"no standard output: the signal cannot be written",
         {{1}, {}},
         101,
         "",
         cannot_save,
         false},
        {"no standard output, verbose", {{1}, {"-v"}}, 101, "", verbose_lines + cannot_save, false},
        {"no standard output, signal to a file",
         {{1}, {"-v", "-f", file}},
         0,
         "",
         verbose_lines + "VERBOSE: Save the signal to \"" + file + "\"\n",
         true},
        {"no standard error", {{2}, {"-v"}}, 0, signal, "", false},
        {"no standard error, unwritable file", {{2}, {"-f", unwritable}}, 101, "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unlink(file.c_str());
        ChildResult r = run(c.launch);
        ASSERT_TRUE(r.started) << r.err;
        ASSERT_FALSE(r.timed_out);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.out == c.out) << "standard output differs (" << r.out.size() << " bytes)";
        EXPECT_EQ(r.err, c.err);
        if (c.file_holds_signal) {
            EXPECT_TRUE(file_text(file) == signal) << "the file differs";
        }
    }
}

// With descriptors 0 and 1 closed and room for one descriptor only, the
// loader still has 0 for the libraries (and frees it again), /dev/null
// fills 0, and 1 cannot be filled: the program must stop with one line
// instead of running with its output on whatever opens next.
TEST(ClosedDescriptor, OneThatCannotBeFilledEndsTheRun) {
    if (UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's runtime cannot start with a single descriptor";
    ChildResult r = run({{0, 1}, {}, 1});
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: Cannot open /dev/null in place of closed descriptor 1: " +
                         std::string(strerror(EMFILE)) + "\n");
}

}  // namespace
