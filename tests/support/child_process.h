// child_process.h - children of a test program with their standard output
// and error captured and a time limit, so that a hang fails the test
// instead of stalling the suite. Two ways in:
//   - a function run in a forked child (code that ends the process, or
//     that must end when the X server goes away);
//   - one of our programs, with standard input from a file (or closed) and
//     a DISPLAY of the test's choosing.
// Both are waited for by the same loop, which reads the pipes while it
// waits. Between waits nothing reads them: a child that writes more than a
// pipe holds (64 KiB) in the meantime pauses until the next wait.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

struct ChildResult {
    bool started = false;    // the fork succeeded (err says why not)
    bool timed_out = false;  // killed by us at the time limit
    bool exited = false;     // ended through exit/_exit (else by a signal)
    int status = -1;         // exit status when `exited`
    int signal = 0;          // terminating signal otherwise
    std::string out, err;    // what it wrote on standard output and error
};

struct ChildOptions {
    std::string stdin_path = "/dev/null";  // "" closes descriptor 0
    std::string display;                   // "" removes DISPLAY
    double timeout_s = 60;
};

class Child {
public:
    // Runs `body` in a forked child; if it returns, the child ends with 0.
    // Standard input is the test program's.
    explicit Child(const std::function<void()> &body, double timeout_s = 60);
    // Runs the program argv[0] (a path, not searched for) with `argv`. A
    // child that cannot set up its input or output ends with 126, one
    // whose program cannot be run with 127.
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
    // The same, up to the time limit given at the start.
    ChildResult wait();

private:
    pid_t start_fork();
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

// Convenience: start the child and wait for it within its time limit.
ChildResult run_child(const std::function<void()> &body, double seconds);
ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &opt = {});

// Seconds on the monotonic clock, for the tests' own deadlines.
double monotonic_seconds();

// A scratch file holding `text` ("" when it cannot be written); removed
// when the test program ends.
std::string temp_file(const std::string &text);
// A scratch directory ("" when it cannot be made); removed when the test
// program ends.
std::string temp_dir();

#endif
