// child_process.cpp - forked children with captured output and a deadline.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a function in a forked child, with pipes in place of its standard output and error, and
// gathers what it wrote and how it ended. The constructor forks, wait_for_line and finish poll for
// the child's end while drain moves pipe data into the shared result_, and finish closes the
// pipes. The sign of pid_ carries the state: positive while the child is still to be waited for,
// otherwise not.
static double monotonic_seconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

Child::Child(const std::function<void()> &body) {
    int out[2], err[2];
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    // Text still buffered here would be copied by the fork and written a second time, into the
    // child's pipe.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        return;
    }
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]); close(out[1]); close(err[0]); close(err[1]);
        body();
        fflush(stdout);
        fflush(stderr);
        // Skips the exit handlers and static destructors inherited from the parent process.
        _exit(0);
    }
    // While the parent held a write end, the pipes would never report their end.
    close(out[1]);
    close(err[1]);
    pid_ = pid;
    out_fd_ = out[0];
    err_fd_ = err[0];
}

Child::~Child() {
    if (pid_ > 0) finish(0);
}

// Moves whatever is available (waiting at most timeout_ms) into the result.
void Child::drain(int timeout_ms) {
    struct pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    int n = poll(p, 2, timeout_ms);
    if (n <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        ssize_t got = read(p[i].fd, buf, sizeof buf);
        if (got > 0) (i == 0 ? result_.out : result_.err).append(buf, size_t(got));
    }
}

bool Child::wait_for_line(const std::string &line, double seconds) {
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        size_t start = 0;
        for (;;) {
            size_t end = result_.out.find('\n', start);
            if (end == std::string::npos) break;
            // The whole line must match: "ready" is not found in "ready now", nor before its
            // newline has arrived.
            if (result_.out.compare(start, end - start, line) == 0) return true;
            start = end + 1;
        }
        double left = deadline - monotonic_seconds();
        if (left <= 0) return false;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Ended before saying it: keep the status for finish().
            drain(0);
            result_.exited = WIFEXITED(status);
            result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            // A negative pid_ makes finish skip its wait and keep the status noted here, yet still
            // collect the remaining output.
            pid_ = -pid_;
            return false;
        }
        // Waits in slices of at most 50 ms so the child's end is noticed; with 0.0204 s left it
        // waits 21 ms.
        drain(int(left * 1000) < 50 ? int(left * 1000) + 1 : 50);
    }
}

ChildResult Child::finish(double seconds) {
    if (pid_ > 0) {
        const double deadline = monotonic_seconds() + seconds;
        int status = 0;
        for (;;) {
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (r < 0 && errno != EINTR) break;
            // Tested after waitpid, so even finish(0) records the true status of a child that has
            // already ended.
            if (monotonic_seconds() >= deadline) {
                result_.timed_out = true;
                kill(pid_, SIGKILL);
                while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            // Reading while waiting keeps a child with much output from blocking on a full pipe.
            drain(10);
            usleep(1000);  // a closed pipe polls ready at once; do not spin
        }
        result_.exited = WIFEXITED(status);
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (out_fd_ >= 0) {
        // The pipes end when the child is gone; collect the rest.
        for (int i = 0; i < 100; ++i) {
            struct pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
            if (poll(p, 2, 20) <= 0) break;
            size_t before = result_.out.size() + result_.err.size();
            drain(0);
            if (result_.out.size() + result_.err.size() == before) break;
        }
        close(out_fd_);
        close(err_fd_);
        out_fd_ = err_fd_ = -1;
    }
    // A further finish, or the destructor, then neither waits nor kills.
    pid_ = 0;
    return result_;
}

ChildResult run_child(const std::function<void()> &body, double seconds) {
    Child child(body);
    if (!child.started()) {
        ChildResult r;
        r.err = "fork failed";
        return r;
    }
    return child.finish(seconds);
}
