// child_process.h - children of a test program with their standard output
// and error captured and a deadline, so that a hang fails the test instead
// of stalling the suite. Two ways in:
//   - a function run in a forked child (code that ends the process, or
//     that must end when the X server goes away);
//   - one of our programs, with its standard descriptors, signal
//     disposition, resource limits, working folder and environment as the
//     test sets them.
// Both are waited for by the same loop, which reads the pipes while it
// waits. Between waits nothing reads them: a child that writes more than a
// pipe holds (64 KiB) in the meantime pauses until the next wait.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <sys/types.h>

struct ChildResult {
    bool started = false;    // the fork succeeded (err says why not)
    bool timed_out = false;  // killed by us at the deadline
    bool exited = false;     // ended through exit/_exit (else by a signal)
    int status = -1;         // exit status when `exited`
    int signal = 0;          // terminating signal otherwise
    std::string out, err;    // what it wrote on standard output and error
};

// The status of a function child whose function returned instead of
// ending the process: code under test that should have ended it did not.
constexpr int CHILD_BODY_RETURNED = 77;

// A program child's surroundings. Standard output and error are captured
// unless a field below says otherwise.
struct ChildOptions {
    std::string stdin_path = "/dev/null";  // "" closes descriptor 0
    std::string stdout_path;               // this file instead (created or truncated; opened
                                           // before the change to `cwd`)
    bool stdout_unread = false;            // a pipe whose reading end is closed before the start
    std::vector<int> closed;               // descriptors closed last, after the redirections
    bool ignore_sigpipe = false;           // SIGPIPE ignored, else its default action
    // setrlimit(resource, soft = hard) each; the first member has the type
    // setrlimit takes (an enumeration with the C library's GNU extensions).
    std::vector<std::pair<decltype(RLIMIT_AS), rlim_t>> limits;
    std::vector<std::string> env;  // "NAME=value" sets NAME, "NAME" removes it
    std::string cwd;               // working folder ("": the test's own)
    double timeout_s = 60;
};

class Child {
  public:
    // Runs `body` in a forked child; if it returns, the child ends with
    // CHILD_BODY_RETURNED. Standard input is the test program's.
    explicit Child(const std::function<void()> &body, double timeout_s = 60);
    // Runs the program argv[0] (looked up in PATH unless it holds a slash)
    // with `argv`. A child that cannot set up its surroundings ends with
    // 126, one whose program cannot be run with 127.
    Child(const std::vector<std::string> &argv, const ChildOptions &opt);
    ~Child();  // kills a child still running
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return result_.started; }
    pid_t pid() const { return pid_; }
    // Reads standard output until it holds a line equal to `line` (without
    // its newline), the child ends, or `seconds` pass. True when the line
    // was seen.
    bool wait_for_line(const std::string &line, double seconds);
    // Text written so far to standard error.
    std::string err_so_far();
    // Waits up to `seconds` for the child to end (SIGKILL after that) and
    // collects the rest of its output.
    ChildResult finish(double seconds);
    // The same, up to the deadline given at the start.
    ChildResult wait();

  private:
    pid_t start_fork(const ChildOptions &opt);
    bool pump(double deadline, const std::function<bool()> &done);
    void drain(int timeout_ms);
    bool reap(bool block);
    void close_pipes();

    pid_t pid_ = -1;
    bool reaped_ = false;
    double deadline_ = 0;
    int out_fd_ = -1, err_fd_ = -1;
    ChildResult result_;
};

// Options for a program started with the descriptors `closed` closed and,
// when max_files > 0, at most that many descriptors open.
ChildOptions closed_descriptors(std::vector<int> closed, rlim_t max_files = 0);

// Whether the tests were built with AddressSanitizer, whose runtime cannot
// start under some of the limits a test may set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif
// The same of ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
constexpr bool UNDER_THREAD_SANITIZER = true;
#else
constexpr bool UNDER_THREAD_SANITIZER = false;
#endif

// How a child ended, for a failure message: its exit status, the signal
// that killed it, or that it was never started or timed out; then what it
// wrote on standard error (the start of it, when that is long).
std::string child_report(const ChildResult &r);

// Convenience: start the child and wait for it up to its deadline.
ChildResult run_child(const std::function<void()> &body, double seconds = 60);
ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &opt = {});

// What each open descriptor of the running process `pid` refers to, as
// /proc shows it: a path ("/dev/null"), or "pipe:[...]", "socket:[...]".
// Empty when the process is gone or its descriptors cannot be read.
std::map<int, std::string> descriptors_of(pid_t pid);

// Seconds on the monotonic clock, for the tests' own deadlines.
double monotonic_seconds();

// Calls `done` until it holds or `seconds` pass, pausing a few
// milliseconds between calls; true when it held. The one way tests wait
// for something they cannot be told about.
bool poll_until(const std::function<bool()> &done, double seconds);

// A scratch file holding `text` ("" when it cannot be written); removed
// when the test program ends.
std::string temp_file(const std::string &text);
// A scratch file of `size` bytes that starts with `text`, the rest a hole
// that takes no room on the disk ("" when it cannot be made).
std::string temp_sparse_file(const std::string &text, long long size);
// A scratch directory ("" when it cannot be made); removed, with what is
// left in it, when the test program ends.
std::string temp_dir();

#endif
