// test_sessions.cpp - the real program on the kinds of X session a user
// may have: other depths, a second screen, a nested server, another
// software renderer, a stacking and a tiling window manager, a display
// over TCP. Each session is a private server of its own; in each the
// window appears and shows the picture of the depth-24 session, the Exit
// button and the window manager's close end the run with 0, and a killed
// server ends it with one line and 1. Then the sessions where a GL context
// cannot work, and a window manager shrinking the window.
//
// Every session of the table is one case of one parameterised test, and
// its own CTest test (tests/viewer/CMakeLists.txt); the first, depth 24,
// takes the reference picture the others compare with.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "child_process.h"
#include "gui_test.h"
#include "viewer_plot.h"
#include "xvfb_server.h"

namespace {

constexpr int WIDTH = VIEWER_WINDOW_WIDTH, HEIGHT = VIEWER_WINDOW_HEIGHT;

// The centre of the Exit button in a window of width x height pixels.
int exit_x(int width) {
    return int(width * (VIEWER_EXIT_PLACE.left + VIEWER_EXIT_PLACE.width / 2) / 100);
}
int exit_y(int height) {
    return int(height * (VIEWER_EXIT_PLACE.top + VIEWER_EXIT_PLACE.height / 2) / 100);
}

const std::string program_path = WAVESCOPE_PROGRAM;
// Beside the test program, where every session test finds it.
const std::string reference_path = picture_path("session_reference.ppm");

// Constant but for its last two samples, which set the range: every frame
// but the last thousand shows the same picture (a flat trace at 0.4 with
// the axes of -0.4 .. 1.2, every label), five minutes long.
const std::string &steady_signal() {
    static const std::string path = [] {
        std::string text;
        for (int i = 0; i < 1024 + 60000; ++i) text += "0.400000\n";
        text += "-0.400000\n1.200000\n";
        return temp_file(text);
    }();
    return path;
}

struct SessionKind {
    const char *name = "";
    std::vector<std::string> server = {};  // started with -displayfd added
    std::string screen = "";               // appended to the display: ".1"
    bool nested = false;                   // `server` runs inside a plain Xvfb
    bool tcp = false;                      // the program reaches it over TCP
    const char *window_manager = nullptr;
    std::vector<std::string> program_env = {};
    int tolerance = 0;  // of each channel, against the reference
    long allowed = 0;   // pixels that may differ by more
};

std::vector<std::string> xvfb(const std::string &depth, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {"Xvfb", "-screen", "0", "1024x768x" + depth, "-noreset"};
    a.insert(a.end(), more.begin(), more.end());
    if (std::find(a.begin(), a.end(), "-listen") == a.end())
        a.insert(a.end(), {"-nolisten", "tcp"});
    return a;
}

// The first session takes the reference picture the others compare with.
const SessionKind sessions[] = {
    {.name = "depth24", .server = xvfb("24")},
    {.name = "depth16", .server = xvfb("16"), .tolerance = 9},
    {.name = "depth30", .server = xvfb("30"), .tolerance = 2},
    {.name = "second_screen", .server = xvfb("24", {"-screen", "1", "800x600x24"}), .screen = ".1"},
    {.name = "nested",
     .server = {"Xephyr", "-screen", "1024x768", "-noreset", "-nolisten", "tcp"},
     .nested = true},
    // Another renderer: its labels' edges differ by a step, and it ends
    // a few lines a pixel sooner or later.
    {.name = "softpipe",
     .server = xvfb("24"),
     .program_env = {"GALLIUM_DRIVER=softpipe"},
     .tolerance = 2,
     .allowed = 8},
    {.name = "openbox", .server = xvfb("24"), .window_manager = "openbox"},
    {.name = "i3", .server = xvfb("24"), .window_manager = "i3"},
    {.name = "tcp", .server = xvfb("24", {"-listen", "tcp"}), .tcp = true},
};

const SessionKind &kind_named(const std::string &name) {
    for (const SessionKind &k : sessions)
        if (name == k.name) return k;
    ADD_FAILURE() << "no session " << name;
    return sessions[0];
}

// The i3 of the tests: no bar, a font it needs no core fonts for, and the
// viewer's window floating, so that it keeps the size it asks for.
std::string i3_config() {
    return temp_file(
        "# i3 config file (v4)\n"
        "font pango:DejaVu Sans 8\n"
        "for_window [class=\"Wavescope\"] floating enable\n");
}

// A running session: its server (inside an outer one when nested), its
// window manager, and the display the program is given.
class OneSession {
  public:
    explicit OneSession(const SessionKind &kind) : kind_(kind) {
        std::vector<std::string> env;
        if (kind.nested) {
            outer_ = std::make_unique<XvfbServer>(xvfb("24"), std::vector<std::string>{});
            if (!outer_->ok()) {
                error_ = "outer server: " + outer_->error();
                return;
            }
            env.push_back("DISPLAY=" + outer_->display());
        }
        server_ = std::make_unique<XvfbServer>(kind.server, env);
        if (!server_->ok()) {
            error_ = server_->error();
            return;
        }
        display_ = (kind.tcp ? "127.0.0.1" : "") + server_->display() + kind.screen;
        if (kind.window_manager) {
            std::vector<std::string> wm = {kind.window_manager};
            if (std::string(kind.window_manager) == "i3") wm.insert(wm.end(), {"-c", i3_config()});
            wm_ = spawn_quiet(wm, {"DISPLAY=" + display_}, &error_);
            if (wm_ < 0) return;
            if (!poll_until([&] { return window_manager_running(display_); }, 20)) {
                error_ = std::string(kind.window_manager) + " did not start";
                return;
            }
        }
        ok_ = true;
    }
    ~OneSession() { stop_spawned(wm_); }

    bool ok() const { return ok_; }
    const std::string &error() const { return error_; }
    const std::string &display() const { return display_; }
    pid_t server_pid() const { return server_->pid(); }
    void stop_server() { server_->stop(); }

    // The program on the steady signal, and its window once it is up.
    std::unique_ptr<Child> start_viewer(FoundWindow *window) {
        ChildOptions opt;
        opt.env = {"DISPLAY=" + display_};
        opt.env.insert(opt.env.end(), kind_.program_env.begin(), kind_.program_env.end());
        opt.timeout_s = 60;
        auto child =
            std::make_unique<Child>(std::vector<std::string>{program_path, steady_signal()}, opt);
        *window = wait_for_named_window(display_, "wavescope", 30);
        return child;
    }
    // The window manager's close, or without one what it would send.
    bool close(unsigned long window) {
        return kind_.window_manager ? ask_window_manager_to_close(display_, window)
                                    : send_wm_protocol(display_, window, "WM_DELETE_WINDOW");
    }

  private:
    const SessionKind &kind_;
    std::unique_ptr<XvfbServer> outer_, server_;
    pid_t wm_ = -1;
    std::string display_, error_;
    bool ok_ = false;
};

// Pixels of `s` that differ from `ref` by more than `tol` in a channel;
// every pixel when the sizes differ.
long differing_pixels(const ScreenShot &s, const ScreenShot &ref, int tol) {
    if (s.width != ref.width || s.height != ref.height) return long(ref.width) * ref.height;
    long n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t *r = ref.at(x, y);
            n += !rgb_near(s.at(x, y), r[0], r[1], r[2], tol);
        }
    return n;
}

// The window's picture once two in a row agree and show the trace.
bool steady_picture(const std::string &display, unsigned long window, ScreenShot &out) {
    ScreenShot last;
    return poll_until(
        [&] {
            if (!take_screenshot(display, out, window) || out.width != WIDTH ||
                out.height != HEIGHT)
                return false;
            long red = 0;
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x) red += rgb_near(out.at(x, y), 255, 0, 0, 40);
            const bool same = red > 300 && differing_pixels(out, last, 0) == 0;
            last = out;
            return same;
        },
        20);
}

// Each session of the table: the picture, the Exit button, the window
// manager's close and the server killed under the program.
class Session : public testing::TestWithParam<SessionKind> {};

TEST_P(Session, Runs) {
    const SessionKind &kind = GetParam();
    const std::string name = kind.name;
    OneSession session(kind);
    ASSERT_TRUE(session.ok()) << session.error();
    const bool reference = name == sessions[0].name;

    // The picture, then the Exit button.
    {
        FoundWindow w;
        std::unique_ptr<Child> run = session.start_viewer(&w);
        ASSERT_NE(w.id, 0u) << "no window: " << run->err_so_far();
        EXPECT_EQ(w.width, WIDTH);
        EXPECT_EQ(w.height, HEIGHT);
        ScreenShot s;
        ASSERT_TRUE(steady_picture(session.display(), w.id, s)) << "no steady picture";
        write_ppm(s, picture_path("session_" + name + ".ppm"));  // to look at
        if (reference) {
            ASSERT_TRUE(write_ppm(s, reference_path));
        } else {
            ScreenShot ref;
            ASSERT_TRUE(read_ppm(reference_path, ref))
                << "no reference picture: the depth24 session takes it";
            EXPECT_LE(differing_pixels(s, ref, kind.tolerance), kind.allowed)
                << "see session_" << name << ".ppm against " << reference_path;
        }
        ASSERT_TRUE(click_in_window(session.display(), w.id, exit_x(WIDTH), exit_y(HEIGHT)));
        ChildResult r = run->finish(20);
        ASSERT_FALSE(r.timed_out) << "the click did not end the program";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The window manager's close.
    {
        FoundWindow w;
        std::unique_ptr<Child> run = session.start_viewer(&w);
        ASSERT_NE(w.id, 0u) << "no window: " << run->err_so_far();
        ASSERT_TRUE(session.close(w.id));
        ChildResult r = run->finish(20);
        ASSERT_FALSE(r.timed_out) << "the close did not end the program";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // The server killed under it.
    {
        FoundWindow w;
        std::unique_ptr<Child> run = session.start_viewer(&w);
        ASSERT_NE(w.id, 0u) << "no window: " << run->err_so_far();
        kill(session.server_pid(), SIGKILL);
        session.stop_server();
        ChildResult r = run->finish(20);
        ASSERT_FALSE(r.timed_out) << "still running after its server was killed";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "DEBUG: Loaded signal size: 61026\n"
                  "DEBUG: Draw signal with 61026 values using 1024 values\n"
                  "DEBUG: Signal 61026 long has range [ -0.400000, 1.200000 ]\n"
                  "X11: the connection to the display was lost\n");
        EXPECT_EQ(r.out, "");
    }
}

std::string session_name(const testing::TestParamInfo<SessionKind> &info) {
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Reference, Session, testing::Values(sessions[0]), session_name);
INSTANTIATE_TEST_SUITE_P(Kinds, Session,
                         testing::ValuesIn(std::begin(sessions) + 1, std::end(sessions)),
                         session_name);

// Indirect rendering that the server cannot back (the viewer over `ssh
// -X`, say): the context names no version; the run ends at once with the
// one line, on a plain server and on a nested one alike.
TEST(SessionWhere, indirect_context_that_does_not_work) {
    const struct {
        const char *name;
        bool nested;
        std::vector<std::string> server;
    } cases[] = {
        {"Xvfb +iglx", false, xvfb("24", {"+iglx"})},
        {"Xephyr +iglx", true, {"Xephyr", "+iglx", "-screen", "1024x768", "-nolisten", "tcp"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SessionKind kind = {.name = c.name, .server = c.server, .nested = c.nested};
        OneSession session(kind);
        ASSERT_TRUE(session.ok()) << session.error();
        ChildOptions opt;
        opt.env = {"DISPLAY=" + session.display(), "LIBGL_ALWAYS_INDIRECT=1"};
        // While it makes the context, the system's GLX library reads the
        // server's empty version string with strtol past its one byte: the
        // sanitizer's checks of the C library's string functions would stop
        // the run there, inside the library, before the kit can look.
        if (UNDER_ADDRESS_SANITIZER) {
            const char *asan = getenv("ASAN_OPTIONS");
            opt.env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":replace_str=0");
        }
        opt.timeout_s = 30;
        ChildResult r = run_child({program_path, steady_signal()}, opt);
        ASSERT_FALSE(r.timed_out) << "the run went on with a context that cannot draw";
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out,
                  "Error: GLX: the rendering context does not work (it names no OpenGL version "
                  "or renderer).\n");
    }
}

// Another window passing over the viewer's with a slow renderer (softpipe):
// the part it covered is painted again at once, not after the painter's
// slow frames have piled up.
TEST(SessionWhere, softpipe_repairs_an_exposed_window_at_once) {
    const SessionKind &kind = kind_named("softpipe");
    OneSession session(kind);
    ASSERT_TRUE(session.ok()) << session.error();
    FoundWindow w;
    std::unique_ptr<Child> run = session.start_viewer(&w);
    ASSERT_NE(w.id, 0u) << "no window: " << run->err_so_far();
    ScreenShot before;
    ASSERT_TRUE(steady_picture(session.display(), w.id, before));

    Display *peer = XOpenDisplay(session.display().c_str());
    ASSERT_NE(peer, nullptr);
    XSetWindowAttributes wa = {};
    wa.override_redirect = True;
    wa.background_pixel = WhitePixel(peer, DefaultScreen(peer));
    const Window cover = XCreateWindow(peer, DefaultRootWindow(peer), w.x + 100, w.y + 100, 200,
                                       150, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &wa);
    // What the screen shows where the window is (a picture of the window
    // itself would show its own contents, covered or not).
    ScreenShot screen, s;
    const auto window_on_screen = [&] {
        if (!take_screenshot(session.display(), screen) || screen.width < w.x + WIDTH ||
            screen.height < w.y + HEIGHT)
            return false;
        s.width = WIDTH;
        s.height = HEIGHT;
        s.rgb.resize(size_t(WIDTH) * HEIGHT * 3);
        for (int y = 0; y < HEIGHT; ++y)
            std::copy_n(screen.at(w.x, w.y + y), WIDTH * 3, &s.rgb[size_t(y) * WIDTH * 3]);
        return true;
    };
    // Covered and uncovered twice: the second time just after a repair,
    // while the painter may be in the middle of its next frame.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        XMapRaised(peer, cover);
        XSync(peer, False);
        ASSERT_TRUE(poll_until(
            [&] { return window_on_screen() && rgb_near(s.at(200, 200), 255, 255, 255, 0); }, 5))
            << "the cover never showed";
        XUnmapWindow(peer, cover);
        XSync(peer, False);
        const double uncovered = monotonic_seconds();
        ASSERT_TRUE(poll_until(
            [&] {
                return window_on_screen() &&
                       differing_pixels(s, before, kind.tolerance) <= kind.allowed;
            },
            5))
            << "the covered part stayed wrong";
        // Ten times the kit's limit, for a busy machine.
        EXPECT_LT(monotonic_seconds() - uncovered, 1.0);
    }
    XDestroyWindow(peer, cover);
    XCloseDisplay(peer);
    ASSERT_TRUE(session.close(w.id));
    ChildResult r = run->finish(20);
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.err;
}

// A window manager may make the window smaller than it asked for: the
// picture is laid out anew at that size and the Exit button, now
// 30 x 8 pixels, still ends the run.
TEST(SessionWhere, window_manager_shrinks_the_window) {
    OneSession session(kind_named("openbox"));
    ASSERT_TRUE(session.ok()) << session.error();
    FoundWindow w;
    std::unique_ptr<Child> run = session.start_viewer(&w);
    ASSERT_NE(w.id, 0u) << "no window: " << run->err_so_far();
    ChildOptions opt;
    opt.env = {"DISPLAY=" + session.display()};
    opt.timeout_s = 20;
    ChildResult resize =
        run_child({"xdotool", "windowsize", std::to_string(w.id), "300", "200"}, opt);
    ASSERT_TRUE(resize.exited && resize.status == 0) << child_report(resize);
    int width = 0, height = 0;
    EXPECT_TRUE(poll_until(
        [&] {
            return window_size(session.display(), w.id, &width, &height) && width == 300 &&
                   height == 200;
        },
        10))
        << "the window is " << width << " x " << height;
    // The Exit button's face, light grey, where it now is.
    const ViewerPlace &b = VIEWER_EXIT_PLACE;
    const int x0 = int(300 * b.left / 100), x1 = int(300 * (b.left + b.width) / 100);
    const int y0 = int(200 * b.top / 100), y1 = int(200 * (b.top + b.height) / 100);
    ScreenShot s;
    auto button_face = [&] {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += rgb_near(s.at(x, y), 209, 209, 204, 12);
        return n;
    };
    EXPECT_TRUE(poll_until(
        [&] {
            return take_screenshot(session.display(), s, w.id) && s.width == 300 &&
                   s.height == 200 && button_face() > 100;
        },
        10))
        << "see session_shrunk.ppm";
    write_ppm(s, picture_path("session_shrunk.ppm"));
    ASSERT_TRUE(click_in_window(session.display(), w.id, exit_x(300), exit_y(200)));
    ChildResult r = run->finish(20);
    ASSERT_FALSE(r.timed_out) << "the click did not end the program";
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
