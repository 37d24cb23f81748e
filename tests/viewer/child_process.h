// child_process.h - run a program of ours as a child process, with its
// standard input from a file (or closed), its output captured, a DISPLAY of
// our choosing and a time limit, so a hang fails the test instead of
// stalling the suite.
#ifndef TESTS_VIEWER_CHILD_PROCESS_H
#define TESTS_VIEWER_CHILD_PROCESS_H

#include <string>
#include <vector>
#include <sys/types.h>

struct ChildResult {
    bool started = false;
    bool timed_out = false;  // killed at the time limit
    bool exited = false;     // ended through exit (else by a signal)
    int status = -1;         // exit status when `exited`
    int signal = 0;
    std::string out, err;
};

struct ChildOptions {
    std::string stdin_path = "/dev/null";  // "" closes descriptor 0
    std::string display;                   // "" removes DISPLAY
    double timeout_s = 60;
};

class Child {
public:
    Child(const std::vector<std::string> &argv, const ChildOptions &opt);
    ~Child();  // kills a child still running
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    pid_t pid() const { return pid_; }
    bool running();
    // Waits until it ends or the time limit passes (then kills it).
    ChildResult wait();
    // Text written so far to standard error.
    std::string err_so_far() const;

private:
    pid_t pid_ = -1;
    double deadline_ = 0;
    std::string out_path_, err_path_;
    ChildResult result_;
    bool reaped_ = false;
};

ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &opt = {});

// A scratch file holding `text`; removed when the test program ends.
std::string temp_file(const std::string &text);
// A scratch directory; removed when the test program ends.
std::string temp_dir();

#endif
