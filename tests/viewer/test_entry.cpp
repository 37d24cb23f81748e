// test_entry.cpp - the program's entry, run as a child process (with a
// stand-in wrapper that only reports whether a window would open): input
// choice, messages and exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

namespace {

const std::string program_path = WAVESCOPE_HEADLESS;
const std::string no_window = "";
// The rows that draw load three samples, fewer than the 1024 that fill a plot, so there is nothing
// to scroll and one frame is expected.
const char *one_frame = "xwin_init\nxwin_close frames=1\n";

TEST(Entry, InputChoiceMessagesAndStatuses) {
    // Given as an argument in some rows and as standard input in others. The missing-file and
    // lone-dash rows have it on standard input too, so their status 100 shows that the program
    // does not fall back to reading it.
    std::string three = temp_file("1\n2\n3\n");
    std::string dir = temp_dir();
    struct {
        const char *name;
        std::vector<std::string> args;
        std::string stdin_path;
        int status;
        std::string out, err;
    } cases[] = {
        {"file path",
         {three},
         "/dev/null",
         0,
         one_frame,
         "DEBUG: Loaded signal size: 3\n"
         "DEBUG: Draw signal with 3 values using 3 values\n"
         "DEBUG: Signal 3 long has range [ 1.000000, 3.000000 ]\n"},
        {"standard input",
         {},
         three,
         0,
         one_frame,
         "DEBUG: Loaded signal size: 3\n"
         "DEBUG: Draw signal with 3 values using 3 values\n"
         "DEBUG: Signal 3 long has range [ 1.000000, 3.000000 ]\n"},
        {"only the first argument counts",
         {three, "/no/such/file"},
         "/dev/null",
         0,
         one_frame,
         "DEBUG: Loaded signal size: 3\n"
         "DEBUG: Draw signal with 3 values using 3 values\n"
         "DEBUG: Signal 3 long has range [ 1.000000, 3.000000 ]\n"},
        {"missing file",
         {"/no/such/file"},
         three,
         100,
         no_window,
         "ERROR: Cannot open input stream!\n"},
        {"a lone dash is a file name",
         {"-"},
         three,
         100,
         no_window,
         "ERROR: Cannot open input stream!\n"},
        {"no standard input", {}, "", 100, no_window, "ERROR: Cannot open input stream!\n"},
        {"empty text", {"/dev/null"}, "/dev/null", 0, no_window, "DEBUG: Loaded signal size: 0\n"},
        {"white space only",
         {temp_file(" \n\n\t\n")},
         "/dev/null",
         0,
         no_window,
         "DEBUG: Loaded signal size: 0\n"},
        {"a word",
         {temp_file("1\n2\nabc\n3\n")},
         "/dev/null",
         101,
         no_window,
         "DEBUG: Loaded signal size: 0\n"
         "ERROR: Input is not a list of numbers (stopped after 2 values)\n"},
        // The first size a 32-bit file offset cannot hold.
        {"a file of 2 GiB, read up to its first NUL byte",
         {temp_sparse_file("1\n2\n3\n", 1ll << 31)},
         "/dev/null",
         101,
         no_window,
         "DEBUG: Loaded signal size: 0\n"
         "ERROR: Input is not a list of numbers (stopped after 3 values)\n"},
        {"a directory",
         {dir},
         "/dev/null",
         101,
         no_window,
         "DEBUG: Loaded signal size: 0\n"
         "ERROR: Cannot read the input (stopped after 0 values)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {program_path};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildOptions opt;
        opt.stdin_path = c.stdin_path;
        opt.timeout_s = 30;
        ChildResult r = run_child(argv, opt);
        // The status counts only for a child that started and exited by itself, so a failure here
        // ends the whole test, later rows included; the EXPECT checks below let the next row run.
        ASSERT_TRUE(r.started);
        ASSERT_FALSE(r.timed_out);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
