// test_descriptors.cpp - heartsim started with a standard descriptor
// closed: nothing it opens may take that number (checked while it writes
// its output), and a closed standard output is a failed write (status
// 101), never a silent success.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "descriptor_checks.h"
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
        std::string out, err;  // compared while its descriptor is open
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
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, c.status) << r.err;
        expect_open_outputs(r, c.launch.closed, c.out, c.err);
        if (c.file_holds_signal) {
            EXPECT_TRUE(file_text(file) == signal) << "the file differs";
        }
    }
}

// Reads `fd` (non-blocking) until its writer closes it or `seconds` pass;
// false at the deadline.
bool read_to_end(int fd, std::string &text, double seconds) {
    const double deadline = monotonic_seconds() + seconds;
    char buf[65536];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got > 0) {
            text.append(buf, size_t(got));
            continue;
        }
        if (got == 0) return true;
        if (errno != EAGAIN && errno != EINTR) return false;
        const double left = deadline - monotonic_seconds();
        if (left <= 0) return false;
        struct pollfd p = {fd, POLLIN, 0};
        (void)poll(&p, 1, int(left * 1000) + 1);
    }
}

// Where each standard descriptor points while the program runs: a closed
// one is /dev/null, and the output file, opened after the guard ran, is on
// a higher number. The file is a FIFO that is left unread until then, so
// the program is caught in the middle of writing.
TEST(ClosedDescriptor, IsDevNullWhileTheProgramWrites) {
    ChildResult normal = run({});
    ASSERT_TRUE(normal.exited && normal.status == 0) << child_report(normal);
    const std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string input = temp_file("");  // an open standard input has this path
    ASSERT_FALSE(input.empty());
    const std::string fifo = dir + "/signal.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << strerror(errno);
    for (int closed = 0; closed <= 2; ++closed) {
        SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
        ChildOptions opt = closed_descriptors({closed});
        opt.stdin_path = input;
        opt.timeout_s = 60;
        Child child({program_path, "-f", fifo}, opt);
        // Opened after the fork, so that only the program can hold the FIFO,
        // and before it is seen there, since the program's open waits for it.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0) << strerror(errno);
        std::map<int, std::string> fds;
        const bool writing = poll_until(
            [&] {
                fds = descriptors_of(child.pid());
                for (const auto &[fd, target] : fds)
                    if (target == fifo) return true;
                return false;
            },
            30);
        std::string text;
        const bool read_all = writing && read_to_end(reader, text, 30);
        close(reader);
        ASSERT_TRUE(writing) << "the program never opened its output";
        expect_standard_descriptors(fds, closed, std::filesystem::weakly_canonical(input).string());
        EXPECT_TRUE(read_all) << text.size();
        ChildResult r = child.wait();
        EXPECT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << child_report(r);
        EXPECT_TRUE(text == normal.out) << "the FIFO received " << text.size() << " bytes";
    }
}

// With descriptors 0 and 1 closed and room for one descriptor only, the
// loader still has 0 for the libraries (and frees it again), /dev/null
// fills 0, and 1 cannot be filled: the program must stop with one line
// instead of running with its output on whatever opens next.
TEST(ClosedDescriptor, OneThatCannotBeFilledEndsTheRun) {
    if (UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's runtime cannot start with a single descriptor";
    expect_unfilled_descriptor_ends_the_run(run({{0, 1}, {}, 1}));
}

}  // namespace
