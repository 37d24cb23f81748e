// child_process.cpp - spawning, capturing and time-limiting a child.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The list is constructed before atexit registers the handler, so it still exists when the handler
// runs. Paths are removed newest first, so something made inside a scratch directory goes before
// the directory itself.
std::vector<std::string> &scratch() {
    static std::vector<std::string> paths;
    static bool registered = false;
    if (!registered) {
        registered = true;
        atexit([] {
            for (auto it = scratch().rbegin(); it != scratch().rend(); ++it) {
                // unlink fails on a directory, which rmdir then takes, but only if it is empty.
                if (unlink(it->c_str()) != 0) rmdir(it->c_str());
            }
        });
    }
    return paths;
}

// Monotonic seconds, so setting the wall clock neither shortens nor stretches a deadline.
double now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string scratch_name() {
    const char *dir = getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/viewer_test_XXXXXX";
    return tmpl;
}

}  // namespace

std::string temp_file(const std::string &text) {
    std::string path = scratch_name();
    int fd = mkstemp(path.data());
    if (fd < 0) return "";
    size_t done = 0;
    // write may take fewer bytes than asked for, so each round goes on from what is already done.
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    scratch().push_back(path);
    return path;
}

std::string temp_dir() {
    std::string path = scratch_name();
    if (!mkdtemp(path.data())) return "";
    scratch().push_back(path);
    return path;
}

// Output goes to scratch files instead of pipes: the child cannot block on a full pipe that nobody
// drains, and err_so_far can read while it runs.
Child::Child(const std::vector<std::string> &argv, const ChildOptions &opt) {
    out_path_ = temp_file("");
    err_path_ = temp_file("");
    deadline_ = now() + opt.timeout_s;
    pid_ = fork();
    if (pid_ == 0) {
        // In the child: only async-signal-safe work until exec.
        int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC);
        int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
        // _exit skips the inherited atexit handler, which would delete the parent's scratch files
        // from the child. Status 126 means the descriptors could not be set up, 127 below that
        // exec failed; started is true in both cases.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (opt.stdin_path.empty()) {
            close(0);  // after the others, so nothing reopens as 0
        } else {
            int in = open(opt.stdin_path.c_str(), O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0) _exit(126);
            // If descriptor 0 was already closed, open returns 0 itself, and closing that would
            // lose the input.
            if (in != 0) close(in);
        }
        if (opt.display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", opt.display.c_str(), 1);
        std::vector<char *> args;
        for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    result_.started = pid_ > 0;
}

Child::~Child() {
    // Once reaped, the pid may belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Also reaps: waitpid hands over the status only once, so it is stored here. A child calling
// exit(3) gives exited true, status 3, signal 0; one killed by signal 9 gives false, -1, 9.
bool Child::running() {
    if (pid_ <= 0 || reaped_) return false;
    int st;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        result_.exited = WIFEXITED(st);
        result_.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        result_.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
        return false;
    }
    return true;
}

ChildResult Child::wait() {
    while (running()) {
        if (now() > deadline_) {
            kill(pid_, SIGKILL);
            int st;
            // This status is dropped, so a timed-out child keeps exited false, status -1 and
            // signal 0; timed_out alone tells what happened.
            waitpid(pid_, &st, 0);
            reaped_ = true;
            result_.timed_out = true;
            break;
        }
        usleep(2000);
    }
    result_.out = slurp(out_path_);
    result_.err = slurp(err_path_);
    return result_;
}

std::string Child::err_so_far() const { return slurp(err_path_); }

ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &opt) {
    Child c(argv, opt);
    return c.wait();
}
