// xvfb_server.cpp - start and stop a private Xvfb.
#include "xvfb_server.h"

#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

XvfbServer::XvfbServer(int width, int height, bool glx) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = std::string("pipe: ") + strerror(errno);
        return;
    }
    // The read end must not leak into the server; the write end must.
    if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0) {
        error_ = std::string("fcntl: ") + strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return;
    }
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", fd,    "-screen",  "0",
        screen, "-nolisten",  "tcp", "-noreset", glx ? "+extension" : "-extension",
        "GLX"};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Keep the test's output readable: the server's chatter goes nowhere.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error_ = std::string("cannot start Xvfb: ") + strerror(rc);
        return;
    }
    pid_ = pid;
    owner_ = getpid();

    // Read "N\n"; give up after 20 s or when the server dies.
    std::string num;
    for (;;) {
        struct pollfd p = {fds[0], POLLIN, 0};
        int r = poll(&p, 1, 20000);
        if (r <= 0) {
            error_ = "Xvfb did not report a display";
            break;
        }
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) {
            error_ = "Xvfb ended before reporting a display";
            break;
        }
        if (c == '\n') break;
        num.push_back(c);
    }
    close(fds[0]);
    if (!error_.empty() || num.empty()) {
        if (error_.empty()) error_ = "Xvfb reported no display";
        stop();
        return;
    }
    display_ = ":" + num;
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop() {
    // A forked child that ends through exit() runs this too: only the
    // process that started the server stops it.
    if (pid_ <= 0 || getpid() != owner_) return;
    kill(pid_, SIGTERM);
    const pid_t pid = pid_;
    pid_ = -1;
    auto ended = [pid] {
        pid_t r = waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno != EINTR);
    };
    if (!poll_until(ended, 5)) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void XvfbServer::export_display() const { setenv("DISPLAY", display_.c_str(), 1); }

XvfbServer &test_server() {
    // Made on first use, so that listing the tests starts no server, and
    // destroyed at exit, after whatever was set to run at exit once it
    // stood (the kit's own close among it).
    static XvfbServer server;
    static const bool exported = (server.ok() && (server.export_display(), true));
    (void)exported;
    return server;
}
