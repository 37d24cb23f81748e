// xvfb_server.h - a private virtual X server for a test program.
//
// The server is started with -displayfd, so the display number is known
// only once the server is ready to accept clients: no sleeping, no guessed
// display numbers. The destructor stops it.
#ifndef TESTS_SUPPORT_XVFB_SERVER_H
#define TESTS_SUPPORT_XVFB_SERVER_H

#include <string>
#include <sys/types.h>
#include <vector>

// Starts `argv` (looked up in PATH) in the background with `env` ("NAME=value")
// added to (or replacing the same names in) this process's environment,
// its standard descriptors on /dev/null. -1 with *error set when it cannot
// be started.
pid_t spawn_quiet(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                  std::string *error);
// Ends what spawn_quiet started: SIGTERM, and SIGKILL if it has not ended
// within a few seconds; then reaps it.
void stop_spawned(pid_t pid);

class XvfbServer {
  public:
    // Starts `Xvfb -displayfd FD -screen 0 WxHx24 -nolisten tcp`, with or
    // without the GLX extension; on success `ok()` is true and `display()`
    // holds ":N".
    explicit XvfbServer(int width = 1024, int height = 768, bool glx = true);
    // Any server that takes -displayfd (Xvfb, Xephyr): `argv` names it and
    // its arguments, to which -displayfd FD is added; `env` ("NAME=value")
    // is added to its environment (DISPLAY for a nested server).
    XvfbServer(const std::vector<std::string> &argv, const std::vector<std::string> &env);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string &display() const { return display_; }
    const std::string &error() const { return error_; }
    // Sets DISPLAY in this process's environment to the server.
    void export_display() const;
    // Stops the server now (the destructor does it otherwise): SIGTERM, and
    // SIGKILL if it has not ended within a few seconds.
    void stop();
    pid_t pid() const { return pid_; }

  private:
    void start(std::vector<std::string> args, const std::vector<std::string> &env);
    pid_t pid_ = -1;
    pid_t owner_ = -1;  // the process that started it
    std::string display_;
    std::string error_;
};

// The test program's own server (1024 x 768, GLX), started on the first
// call with DISPLAY exported to it, and stopped when the program ends. The
// one server of every GUI test program and benchmark; tests that take a
// server down start one of their own.
XvfbServer &test_server();

#endif
