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

pid_t spawn_quiet(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                  std::string *error) {
    std::vector<std::string> args = argv;
    std::vector<char *> cargv;
    for (auto &a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> vars;
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        bool replaced = false;
        for (const std::string &add : env)
            replaced = replaced || var.rfind(add.substr(0, add.find('=') + 1), 0) == 0;
        if (!replaced) vars.push_back(var);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char *> cenv;
    for (auto &v : vars) cenv.push_back(v.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Keep the test's output readable: the program's chatter goes nowhere.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        if (error) *error = "cannot start " + argv[0] + ": " + strerror(rc);
        return -1;
    }
    return pid;
}

void stop_spawned(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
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

XvfbServer::XvfbServer(int width, int height, bool glx) {
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    start({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
           glx ? "+extension" : "-extension", "GLX"},
          {});
}

XvfbServer::XvfbServer(const std::vector<std::string> &argv, const std::vector<std::string> &env) {
    start(argv, env);
}

void XvfbServer::start(std::vector<std::string> args, const std::vector<std::string> &env) {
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
    args.insert(args.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    const pid_t pid = spawn_quiet(args, env, &error_);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    owner_ = getpid();
    const std::string name = args[0];

    // Read "N\n"; give up after 20 s or when the server dies.
    std::string num;
    for (;;) {
        struct pollfd p = {fds[0], POLLIN, 0};
        int r = poll(&p, 1, 20000);
        if (r <= 0) {
            error_ = name + " did not report a display";
            break;
        }
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) {
            error_ = name + " ended before reporting a display";
            break;
        }
        if (c == '\n') break;
        num.push_back(c);
    }
    close(fds[0]);
    if (!error_.empty() || num.empty()) {
        if (error_.empty()) error_ = name + " reported no display";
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
    const pid_t pid = pid_;
    pid_ = -1;
    stop_spawned(pid);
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
