// latency_proxy.h - a slow link to a local X server, for tests and
// benchmarks: a TCP display on the loopback address whose every byte, in
// either direction, arrives `delay` seconds after it was sent, as over a
// real network. The link is a process of its own, so that the test's
// process keeps one thread and may fork its children as it likes.
#ifndef TESTS_SUPPORT_LATENCY_PROXY_H
#define TESTS_SUPPORT_LATENCY_PROXY_H

#include <string>
#include <sys/types.h>

class LatencyProxy {
  public:
    // Listens on 127.0.0.1 at the first free port of a display number
    // (6000 + N) and forwards each connection to the local server
    // `display` (":N" reached through its socket in /tmp/.X11-unix).
    LatencyProxy(const std::string &display, double delay_s);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    bool ok() const { return listener_ >= 0; }
    const std::string &error() const { return error_; }
    // "127.0.0.1:N", for DISPLAY.
    const std::string &display() const { return display_; }

  private:
    void run();
    int listener_ = -1;
    double delay_s_;
    std::string socket_path_, display_, error_;
    pid_t pid_ = -1;
};

#endif
