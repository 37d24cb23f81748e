// display_bench.cpp - what a user sees of a viewer on a slow display,
// measured from outside, so that any build of the program (this one, an
// older one) is measured the same way: the program runs on a private server
// while this benchmark does to the display what a slow desktop does, and
// watches the window as a user would, by taking its picture every 10 ms.
// Each change of the picture is a repaint the user sees.
//
//   wavescope_display_bench SCENARIO PROGRAM SIGNAL
//
// SCENARIO is one of
//   steady       a plain local display
//   grabs4       4 grabs of the server by another client, 0.5 s each, 50 ms apart
//   grabs8       8 grabs of 0.3 s
//   stops8       the server stopped and continued 8 x 0.3 s
//   link50       a TCP display 50 ms away each way (no shared memory)
//   softpipe     Mesa's softpipe, the window made 1900 x 1000
//   minimised    iconified under a window manager for 3 s
// and it prints one line of KEY=VALUE: `frozen_s` the time from the end of
// the stalls to the first change of the picture after them; `repaints_s`
// changes a second while the scenario lasts (for a stall train, in the
// second after it); `run_s` from the window's first picture to the
// program's end; `cpu_s` the program's CPU seconds a second over that time
// (every thread, the renderer's included).
#include "child_process.h"
#include "gui_test.h"
#include "latency_proxy.h"
#include "text_checks.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double cpu_seconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t at = close_paren + 2;
    while (at < stat.size()) {
        const size_t sp = stat.find(' ', at);
        fields.push_back(stat.substr(at, sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
    if (fields.size() < 13) return -1;
    return double(std::stol(fields[11]) + std::stol(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// Whether the process has ended (it is left to be reaped, so that its
// times can still be read).
bool ended(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Watches one window's picture.
class Watcher {
  public:
    Watcher(Display *dpy, Window w) : dpy_(dpy), w_(w) {}
    // Takes the window's picture every 10 ms until `end`; notes each change.
    void watch_until(double end) {
        while (monotonic_seconds() < end) {
            shoot();
            usleep(10000);
        }
    }
    void shoot() {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy_, w_, &wa) || wa.map_state != IsViewable) return;
        XImage *img = XGetImage(dpy_, w_, 0, 0, unsigned(wa.width), unsigned(wa.height), AllPlanes,
                                ZPixmap);
        if (!img) return;
        const unsigned long h = fnv1a(std::string(img->data, size_t(img->bytes_per_line) *
                                                                 size_t(img->height)));
        XDestroyImage(img);
        if (h != last_) changes.push_back(monotonic_seconds());
        last_ = h;
    }
    double first_change_after(double t) const {
        for (double c : changes)
            if (c >= t) return c - t;
        return -1;
    }
    long changes_in(double from, double to) const {
        long n = 0;
        for (double c : changes) n += c >= from && c < to;
        return n;
    }
    std::vector<double> changes;

  private:
    Display *dpy_;
    Window w_;
    unsigned long last_ = 0;
};

int usage() {
    fprintf(stderr,
            "usage: wavescope_display_bench "
            "steady|grabs4|grabs8|stops8|link50|softpipe|minimised PROGRAM SIGNAL\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) return usage();
    const std::string scenario = argv[1], program = argv[2], signal = argv[3];
    const bool softpipe = scenario == "softpipe", link = scenario == "link50";
    std::vector<std::string> server = {"Xvfb", "-screen", "0",
                                       softpipe ? "2000x1100x24" : "1024x768x24", "-nolisten",
                                       "tcp"};
    if (link) server.insert(server.end(), {"-extension", "MIT-SHM"});
    XvfbServer own(server, {});
    if (!own.ok()) {
        fprintf(stderr, "bench: %s\n", own.error().c_str());
        return 1;
    }
    std::unique_ptr<LatencyProxy> proxy;
    if (link) {
        proxy = std::make_unique<LatencyProxy>(own.display(), 0.05);
        if (!proxy->ok()) {
            fprintf(stderr, "bench: %s\n", proxy->error().c_str());
            return 1;
        }
    }
    pid_t wm = -1;
    std::string error;
    if (scenario == "minimised") {
        const std::string config = temp_file(
            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><theme>"
            "<animateIconify>no</animateIconify></theme></openbox_config>\n");
        wm = spawn_quiet({"openbox", "--config-file", config}, {"DISPLAY=" + own.display()},
                         &error);
        if (wm < 0 || !poll_until([&] { return window_manager_running(own.display()); }, 20)) {
            fprintf(stderr, "bench: no window manager %s\n", error.c_str());
            return 1;
        }
    }
    ChildOptions opt;
    opt.env = {"DISPLAY=" + (link ? proxy->display() : own.display())};
    if (softpipe) opt.env.push_back("GALLIUM_DRIVER=softpipe");
    opt.timeout_s = 600;
    Child child({program, signal}, opt);
    const FoundWindow found = wait_for_named_window(own.display(), "wavescope", 60);
    if (!found.id) {
        fprintf(stderr, "bench: no window\n%s", child.finish(0).err.c_str());
        return 1;
    }
    const pid_t pid = child.pid();
    Display *dpy = XOpenDisplay(own.display().c_str());
    // The window goes with the program: a picture asked for after that fails.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Window w = Window(found.id);
    Watcher watcher(dpy, w);
    if (softpipe) {
        XResizeWindow(dpy, w, 1900, 1000);
        XSync(dpy, False);
    }
    // The first picture, then a second of the steady run.
    poll_until([&] { return watcher.shoot(), !watcher.changes.empty(); }, 60);
    const double start = watcher.changes.empty() ? monotonic_seconds() : watcher.changes.front();
    const double cpu_start = cpu_seconds(pid);
    watcher.watch_until(monotonic_seconds() + 1);

    double measured_from = monotonic_seconds(), measured_to = measured_from + 3;
    double frozen = -1;
    const bool grabs = scenario.rfind("grabs", 0) == 0, stops = scenario == "stops8";
    if (grabs || stops) {
        const int count = scenario == "grabs4" ? 4 : 8;
        const double length = scenario == "grabs4" ? 0.5 : 0.3;
        double end = 0;
        for (int k = 0; k < count; ++k) {
            const double t = monotonic_seconds();
            if (grabs) {
                XGrabServer(dpy);
                XSync(dpy, False);
                watcher.watch_until(t + length);  // the grabbing client is still served
                XUngrabServer(dpy);
                XSync(dpy, False);
            } else {
                kill(own.pid(), SIGSTOP);
                poll_until([&] { return monotonic_seconds() >= t + length; }, length + 1);
                kill(own.pid(), SIGCONT);
            }
            end = monotonic_seconds();
            watcher.watch_until(end + 0.05);
        }
        watcher.watch_until(end + 20);
        frozen = watcher.first_change_after(end);
        measured_from = end;
        measured_to = end + 1;
    } else if (scenario == "minimised") {
        XIconifyWindow(dpy, w, DefaultScreen(dpy));
        XSync(dpy, False);
        const double t = monotonic_seconds();
        const double cpu_before = cpu_seconds(pid);
        poll_until([&] { return monotonic_seconds() >= t + 3; }, 4);
        const double cpu_after = cpu_seconds(pid);
        XMapWindow(dpy, w);
        XSync(dpy, False);
        const double shown = monotonic_seconds();
        watcher.watch_until(shown + 1);
        printf("hidden_cpu_s=%.3f repaired_s=%.3f ", (cpu_after - cpu_before) / 3,
               watcher.first_change_after(shown));
        measured_from = shown;
        measured_to = shown + 1;
    } else {
        watcher.watch_until(measured_to);
    }
    // The rest of the run, watched until the program ends.
    while (!ended(pid)) watcher.watch_until(monotonic_seconds() + 0.1);
    const double end = monotonic_seconds();
    const double cpu_end = cpu_seconds(pid);
    XCloseDisplay(dpy);
    ChildResult r = child.finish(10);
    stop_spawned(wm);
    if (!r.exited || r.status != 0) {
        fprintf(stderr, "bench: the program ended badly\n%s", r.err.c_str());
        return 1;
    }
    printf("scenario=%s frozen_s=%.3f repaints_s=%.1f run_s=%.3f cpu_s=%.3f\n", scenario.c_str(),
           frozen,
           double(watcher.changes_in(measured_from, measured_to)) / (measured_to - measured_from),
           end - start, (cpu_end - cpu_start) / (end - start));
    return 0;
}
