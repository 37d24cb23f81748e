// minimal_gl.cpp - the yardstick for the viewer's whole-run benchmark: the
// least a GL program must do to show what the viewer shows, and wait as the
// viewer waits. It opens a 640 x 480 double-buffered window, shows one frame
// of a 1024-point line strip, then takes N pauses of 5 ms with the tightest
// timer slack, as the viewer does between its frames.
//
//   wavescope_minimal_gl [PAUSES]    (default 1000: a 2024-sample run)
//
// A run of the viewer over n samples takes n - 1024 pauses; the two runs
// differ only by what the viewer does beyond this: its objects, text,
// anti-aliasing and repaints.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv) {
    const long pauses = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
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
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 1024; ++i) glVertex2f(float(i), std::sin(float(i) * 0.05f));
    glEnd();
    glXSwapBuffers(dpy, win);
    glFinish();

    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    for (long i = 0; i < pauses; ++i) usleep(5000);

    glXMakeCurrent(dpy, None, nullptr);
    glXDestroyContext(dpy, ctx);
    XDestroyWindow(dpy, win);
    XFree(vi);
    XCloseDisplay(dpy);
    return 0;
}
