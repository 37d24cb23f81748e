// child_process.cpp - forked children with captured output and a deadline.
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// ---------------------------------------------------------------------------
// 1. The clock, polling and scratch files
// ---------------------------------------------------------------------------

double monotonic_seconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);  // cannot fail for this clock
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool poll_until(const std::function<bool()> &done, double seconds) {
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        if (done()) return true;
        if (monotonic_seconds() >= deadline) return false;
        // The pause only spaces the checks out; the deadline bounds the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

std::vector<std::string> &scratch() {
    static std::vector<std::string> paths;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Newest first, so that files go before the directories they are in.
        atexit([] {
            for (auto it = scratch().rbegin(); it != scratch().rend(); ++it) {
                std::error_code ignored;  // what cannot be removed stays
                std::filesystem::remove_all(*it, ignored);
            }
        });
    }
    return paths;
}

std::string scratch_template() {
    const char *dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/ecg_test_XXXXXX";
}

std::string errno_text(const char *what) { return std::string(what) + ": " + strerror(errno); }

}  // namespace

std::string temp_file(const std::string &text) {
    std::string path = scratch_template();
    int fd = mkstemp(path.data());
    if (fd < 0) return "";
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    if (close(fd) != 0) ok = false;
    if (!ok) {
        unlink(path.c_str());
        return "";
    }
    scratch().push_back(path);
    return path;
}

std::string temp_sparse_file(const std::string &text, long long size) {
    std::string path = temp_file(text);
    if (path.empty()) return "";
    if (truncate(path.c_str(), off_t(size)) != 0) return "";
    return path;
}

std::string temp_dir() {
    std::string path = scratch_template();
    if (!mkdtemp(path.data())) return "";
    scratch().push_back(path);
    return path;
}

// ---------------------------------------------------------------------------
// 2. Starting a child
// ---------------------------------------------------------------------------

// Forks with standard output and error set up as `opt` says: captured in
// two new pipes, or a file, or a pipe that nobody reads. Returns 0 in the
// child, the child's id in the parent, -1 (with the reason in result_.err)
// when there is no child. Descriptors to be closed stay open here, so that
// nothing opened later in the child takes their numbers.
pid_t Child::start_fork(const ChildOptions &opt) {
    reaped_ = true;  // until there is a child to wait for
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        result_.err = errno_text("pipe");
        return -1;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        result_.err = errno_text("pipe");
        close(out[0]);
        close(out[1]);
        return -1;
    }
    // Closed before the fork, so that even the child's first write meets
    // a pipe without a reader.
    if (opt.stdout_unread) {
        close(out[0]);
        out[0] = -1;
    }
    // What this process has buffered must not be written again by the child.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        result_.err = errno_text("fork");
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0) close(fd);
        return -1;
    }
    if (pid == 0) {
        if (dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        if (!opt.stdout_path.empty()) {
            int fd = open(opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
            close(fd);
        }
        // A program would lose them at exec; a function must close them.
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd > 2) close(fd);
        return 0;
    }
    close(out[1]);
    close(err[1]);
    pid_ = pid;
    out_fd_ = out[0];
    err_fd_ = err[0];
    reaped_ = false;
    result_.started = true;
    return pid;
}

Child::Child(const std::function<void()> &body, double timeout_s)
    : deadline_(monotonic_seconds() + timeout_s) {
    if (start_fork(ChildOptions()) != 0) return;
    body();
    fflush(stdout);
    fflush(stderr);
    _exit(CHILD_BODY_RETURNED);
}

namespace {

// The test program's environment with `changes` applied.
std::vector<std::string> child_environment(const std::vector<std::string> &changes) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.push_back(*e);
    for (const std::string &change : changes) {
        const std::string name = change.substr(0, change.find('=')) + "=";
        std::erase_if(env,
                      [&](const std::string &e) { return e.compare(0, name.size(), name) == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

}  // namespace

Child::Child(const std::vector<std::string> &argv, const ChildOptions &opt)
    : deadline_(monotonic_seconds() + opt.timeout_s) {
    // Arguments and environment are made here: between fork and exec the
    // child makes only async-signal-safe calls.
    std::vector<std::string> env_text = child_environment(opt.env);
    std::vector<char *> args, env;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (auto &e : env_text) env.push_back(e.data());
    env.push_back(nullptr);

    if (args.size() < 2) {
        reaped_ = true;
        result_.err = "no program to run";
        return;
    }
    if (start_fork(opt) != 0) return;
    if (!opt.stdin_path.empty()) {
        int in = open(opt.stdin_path.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0) _exit(126);
        if (in != 0) close(in);
    }
    // Last, so that no descriptor opened above takes one of these numbers.
    if (opt.stdin_path.empty()) close(0);
    for (int fd : opt.closed) close(fd);
    // The disposition is set either way: an ignored SIGPIPE would be
    // inherited through exec from whatever started the tests.
    if (signal(SIGPIPE, opt.ignore_sigpipe ? SIG_IGN : SIG_DFL) == SIG_ERR) _exit(126);
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
    for (const auto &[resource, value] : opt.limits) {
        const struct rlimit lim = {value, value};
        if (setrlimit(resource, &lim) != 0) _exit(126);
    }
    execvpe(args[0], args.data(), env.data());
    _exit(127);
}

Child::~Child() {
    if (!reaped_ && (kill(pid_, SIGKILL) == 0 || errno == ESRCH)) reap(true);
    close_pipes();
}

// ---------------------------------------------------------------------------
// 3. Waiting
// ---------------------------------------------------------------------------

// Notes how the child ended once it has; true when it has.
bool Child::reap(bool block) {
    if (reaped_) return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    reaped_ = true;
    if (r < 0) return true;  // no longer ours to wait for: nothing to note
    result_.exited = WIFEXITED(status);
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return true;
}

// Moves what the pipes hold into the result, waiting at most timeout_ms
// for the first of it. A pipe at its end is closed; with both closed this
// only sleeps, so no caller spins on a pipe that is always ready.
void Child::drain(int timeout_ms) {
    struct pollfd p[2];
    nfds_t n = 0;
    if (out_fd_ >= 0) p[n++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) p[n++] = {err_fd_, POLLIN, 0};
    if (poll(p, n, timeout_ms) <= 0) return;  // nothing yet, or interrupted: callers loop
    char buf[16384];
    for (nfds_t i = 0; i < n; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const bool is_out = p[i].fd == out_fd_;
        int &fd = is_out ? out_fd_ : err_fd_;
        ssize_t got = read(fd, buf, sizeof buf);
        if (got > 0) {
            (is_out ? result_.out : result_.err).append(buf, size_t(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            close(fd);
            fd = -1;
        }
    }
}

void Child::close_pipes() {
    for (int *fd : {&out_fd_, &err_fd_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// The one waiting loop: reads output and watches for the child's end until
// `done()` holds (true) or the deadline passes (false).
bool Child::pump(double deadline, const std::function<bool()> &done) {
    for (;;) {
        reap(false);
        if (done()) return true;
        const double left = deadline - monotonic_seconds();
        if (left <= 0) return false;
        drain(std::min(5, int(left * 1000) + 1));
    }
}

bool Child::wait_for_line(const std::string &line, double seconds) {
    auto seen = [&] {
        for (size_t start = 0, end; (end = result_.out.find('\n', start)) != std::string::npos;
             start = end + 1)
            if (result_.out.compare(start, end - start, line) == 0) return true;
        return false;
    };
    // Once the child has ended and its output is read, the line cannot come.
    return pump(monotonic_seconds() + seconds,
                [&] { return seen() || (reaped_ && out_fd_ < 0); }) &&
           seen();
}

std::string Child::err_so_far() {
    drain(0);
    return result_.err;
}

ChildResult Child::finish(double seconds) {
    if (!pump(monotonic_seconds() + seconds, [&] { return reaped_; })) {
        result_.timed_out = true;
        if (kill(pid_, SIGKILL) == 0 || errno == ESRCH) reap(true);
    }
    // The pipes end when the child is gone (unless something it started
    // holds them): collect the rest while it keeps coming.
    auto progress = [&] {
        return result_.out.size() + result_.err.size() + (out_fd_ < 0) + (err_fd_ < 0);
    };
    for (int i = 0; i < 100 && (out_fd_ >= 0 || err_fd_ >= 0); ++i) {
        const size_t before = progress();
        drain(20);
        if (progress() == before) break;
    }
    close_pipes();
    return result_;
}

ChildResult Child::wait() { return finish(deadline_ - monotonic_seconds()); }

ChildResult run_child(const std::function<void()> &body, double seconds) {
    Child child(body, seconds);
    return child.wait();
}

ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &opt) {
    Child child(argv, opt);
    return child.wait();
}

std::map<int, std::string> descriptors_of(pid_t pid) {
    std::map<int, std::string> found;
    const std::filesystem::path dir = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A descriptor closed while the folder is read has no target: left out.
        std::error_code gone;
        const std::filesystem::path target = std::filesystem::read_symlink(it->path(), gone);
        if (!gone) found[std::atoi(it->path().filename().c_str())] = target.string();
    }
    return found;
}

std::string child_report(const ChildResult &r) {
    std::string text;
    if (!r.started)
        text = "not started";
    else if (r.timed_out)
        text = "killed at its deadline";
    else if (r.exited)
        text = "exited with status " + std::to_string(r.status);
    else
        text = "killed by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
    // Enough to see why; a flood of lines would only bury the rest.
    constexpr size_t SHOWN = 2000;
    if (r.err.empty()) return text + ", nothing on standard error";
    text += ", standard error:\n" + r.err.substr(0, SHOWN);
    if (r.err.size() > SHOWN) text += "...";
    return text;
}

ChildOptions closed_descriptors(std::vector<int> closed, rlim_t max_files) {
    ChildOptions opt;
    opt.closed = std::move(closed);
    if (max_files != 0) opt.limits = {{RLIMIT_NOFILE, max_files}};
    return opt;
}
