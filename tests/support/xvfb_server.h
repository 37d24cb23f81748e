// xvfb_server.h - a private virtual X server for a test program.
//
// The server is started with -displayfd, so the display number is known
// only once the server is ready to accept clients: no sleeping, no guessed
// display numbers. The destructor stops it.
#ifndef TESTS_SUPPORT_XVFB_SERVER_H
#define TESTS_SUPPORT_XVFB_SERVER_H

#include <string>
#include <sys/types.h>

class XvfbServer {
  public:
    // Starts `Xvfb -displayfd FD -screen 0 WxHx24 -nolisten tcp`, with or
    // without the GLX extension; on success `ok()` is true and `display()`
    // holds ":N".
    explicit XvfbServer(int width = 1024, int height = 768, bool glx = true);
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
