// child_process.h - run a function in a forked child and collect what it
// wrote and how it ended, with a deadline (tests of code that ends the
// process, or that must end when the X server goes away).
#ifndef TESTS_OTK_GUI_CHILD_PROCESS_H
#define TESTS_OTK_GUI_CHILD_PROCESS_H

#include <functional>
#include <string>
#include <sys/types.h>

struct ChildResult {
    bool exited = false;     // ended through exit/_exit
    int status = -1;         // exit status when `exited`
    int signal = 0;          // terminating signal otherwise
    bool timed_out = false;  // killed by us at the deadline
    std::string out, err;    // what it wrote on standard output and error
};

// A child started with `start_child`; its standard output and error go to
// pipes. `body` runs in the child; if it returns, the child ends with 0.
class Child {
public:
    explicit Child(const std::function<void()> &body);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Reads standard output until it holds a line equal to `line` (without
    // its newline) or `seconds` pass. True when the line was seen.
    bool wait_for_line(const std::string &line, double seconds);
    // Waits up to `seconds` for the child to end (SIGKILL after that) and
    // collects the rest of its output.
    ChildResult finish(double seconds);

private:
    void drain(int timeout_ms);
    pid_t pid_ = -1;
    int out_fd_ = -1, err_fd_ = -1;
    ChildResult result_;
};

// Convenience: run `body` to the end within `seconds`.
ChildResult run_child(const std::function<void()> &body, double seconds);

#endif
