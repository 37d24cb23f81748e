// minimal_gl.cpp - the yardstick for the viewer's whole-run benchmark: the
// least a GL program must do to show what the viewer shows, and wait as the
// viewer waits. It opens a 640 x 480 double-buffered window, shows one frame
// of a 1024-point line strip, then takes N pauses of 5 ms with the tightest
// timer slack, as the viewer does between its frames.
//
//   wavescope_minimal_gl [PAUSES]    (default 1000: a 2024-sample run)
//   wavescope_minimal_gl --rate R [PAUSES]
//   wavescope_minimal_gl --frame-cost [FRAMES]    (default 200)
//
// A run of the viewer over n samples takes n - 1024 pauses; the two runs
// differ only by what the viewer does beyond this: its objects, text,
// anti-aliasing and repaints.
//
// --rate R repaints the one-strip frame R times a second during the pauses
// (drawn and swapped, the strip moved by one point each time), the least a
// program must do to show a scrolling picture that often: the yardstick of
// the viewer's CPU at that repaint rate.
//
// --frame-cost measures the floor under any repaint on this display: FRAMES
// times each, an empty frame (a clear) and the one-strip frame, repainted
// the way the kit repaints (after a 5 ms pause: draw and flush; another
// pause; swap), and prints the medians of what the caller waits for. A
// kit that repaints thirty times a second within 3 % of the time has 1 ms
// a repaint; where the empty frame alone costs that, nothing can.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

static double seconds_now(void) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

static void draw_frame(bool with_strip, int shift = 0) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!with_strip) return;
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 1024; ++i) glVertex2f(float(i), std::sin(float(i + shift) * 0.05f));
    glEnd();
}

static double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2] * 1e3;
}

static void measure_frame_cost(Display *dpy, Window win, long frames) {
    std::vector<double> cost[2];
    for (long i = 0; i < frames; ++i)
        for (int strip = 0; strip < 2; ++strip) {
            usleep(5000);
            const double t0 = seconds_now();
            draw_frame(strip != 0);
            glFlush();
            const double t1 = seconds_now();
            usleep(5000);
            const double t2 = seconds_now();
            glXSwapBuffers(dpy, win);
            cost[strip].push_back(t1 - t0 + seconds_now() - t2);
        }
    printf("frame cost: empty %.3f ms, one line strip %.3f ms (medians of %ld)\n",
           median_ms(cost[0]), median_ms(cost[1]), frames);
}

int main(int argc, char **argv) {
    double rate = 0;
    if (argc > 2 && strcmp(argv[1], "--rate") == 0) {
        rate = strtod(argv[2], nullptr);
        argc -= 2;
        argv += 2;
    }
    const bool frame_cost = argc > 1 && strcmp(argv[1], "--frame-cost") == 0;
    const char *count = argc > (frame_cost ? 2 : 1) ? argv[frame_cost ? 2 : 1] : nullptr;
    const long n = count ? strtol(count, nullptr, 10) : (frame_cost ? 200 : 1000);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "minimal_gl: no display\n");
        return 1;
    }
    int attribs[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, None};
    XVisualInfo *vi = glXChooseVisual(dpy, DefaultScreen(dpy), attribs);
    if (!vi) {
        fprintf(stderr, "minimal_gl: no double-buffered RGBA visual\n");
        return 1;
    }
    Window root = RootWindow(dpy, vi->screen);
    XSetWindowAttributes wa = {};
    wa.colormap = XCreateColormap(dpy, root, vi->visual, AllocNone);
    wa.event_mask = StructureNotifyMask;
    Window win = XCreateWindow(dpy, root, 0, 0, 640, 480, 0, vi->depth, InputOutput, vi->visual,
                               CWColormap | CWEventMask, &wa);
    GLXContext ctx = glXCreateContext(dpy, vi, nullptr, True);
    if (!ctx || !glXMakeCurrent(dpy, win, ctx)) {
        fprintf(stderr, "minimal_gl: no GL context\n");
        return 1;
    }
    XMapWindow(dpy, win);
    for (XEvent ev;;) {
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) break;
    }

    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 1024, -1.5, 1.5, -1, 1);
    draw_frame(true);
    glXSwapBuffers(dpy, win);
    glFinish();

    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (frame_cost) {
        measure_frame_cost(dpy, win, n);
    } else {
        double next = seconds_now();
        for (long i = 0; i < n; ++i) {
            if (rate > 0 && seconds_now() >= next) {
                draw_frame(true, int(i));
                glXSwapBuffers(dpy, win);
                next += 1.0 / rate;
            }
            usleep(5000);
        }
    }

    glXMakeCurrent(dpy, None, nullptr);
    glXDestroyContext(dpy, ctx);
    XDestroyWindow(dpy, win);
    XFree(vi);
    XCloseDisplay(dpy);
    return 0;
}
