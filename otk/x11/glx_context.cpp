// glx_context.cpp - GLX: the extension check, the choice of visual, the
// rendering context on the painter's connection and its swap interval.
#include "glx_context.h"
#include "x11_display.h"

#include <cstring>

// ---------------------------------------------------------------------------
// 1. Extension strings
// ---------------------------------------------------------------------------

// Whole-word search: "GLX_EXT_swap_control" must not match
// "GLX_EXT_swap_control_tear".
bool otk_glx_has_extension(const char *list, const char *name) {
    if (!list) return false;
    const size_t n = strlen(name);
    for (const char *p = list; (p = strstr(p, name)) != nullptr; p += n) {
        bool starts = p == list || p[-1] == ' ';
        bool ends = p[n] == ' ' || p[n] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

static const char *glx_extensions(void) {
    return glXQueryExtensionsString(otk_x11.display, otk_x11.screen);
}

// ---------------------------------------------------------------------------
// 2. Choosing a framebuffer configuration
// ---------------------------------------------------------------------------

// Picks, among the configurations the server offers for these minimums, one
// with a visual, preferring the screen's own depth (a deeper ARGB visual
// could make the window see-through under a compositor). The server sorts
// the list best first.
static bool pick_config(const int *attribs) {
    Display *dpy = otk_x11.display;
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(dpy, otk_x11.screen, attribs, &count);
    if (!configs) return false;
    const int screen_depth = DefaultDepth(dpy, otk_x11.screen);
    int best = -1;
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (int i = 0; i < count && best < 0; ++i) {
            XVisualInfo *vi = glXGetVisualFromFBConfig(dpy, configs[i]);
            if (!vi) continue;
            if (pass == 1 || vi->depth == screen_depth) best = i;
            XFree(vi);
        }
    if (best >= 0) {
        otk_x11.fbconfig = configs[best];
        otk_x11.visual = glXGetVisualFromFBConfig(dpy, configs[best]);
        if (!otk_x11.visual) best = -1;
    }
    XFree(configs);
    return best >= 0;
}

bool otk_glx_choose_visual(void) {
    Display *dpy = otk_x11.display;
    int error_base = 0, event_base = 0;
    if (!glXQueryExtension(dpy, &error_base, &event_base)) {
        otk_error(OTK_ERROR_FAILURE, "GLX: the display has no GLX extension.");
        return false;
    }
    int major = 0, minor = 0;
    if (!glXQueryVersion(dpy, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
        otk_error(OTK_ERROR_FAILURE, "GLX: version %d.%d found, 1.3 or later is needed.", major,
                  minor);
        return false;
    }

    // No multisampling: in a software renderer it multiplies the cost of
    // every pixel and adds a resolve to every swap, and the drivers that
    // have it compile extra programs for it at start-up. Labels come
    // anti-aliased as pictures of their own (text_image.cpp).
    const int attribs[] = {
        GLX_X_RENDERABLE,
        True,
        GLX_DRAWABLE_TYPE,
        GLX_WINDOW_BIT,
        GLX_RENDER_TYPE,
        GLX_RGBA_BIT,
        GLX_X_VISUAL_TYPE,
        GLX_TRUE_COLOR,
        GLX_DOUBLEBUFFER,
        True,
        GLX_RED_SIZE,
        1,
        GLX_GREEN_SIZE,
        1,
        GLX_BLUE_SIZE,
        1,
        None,
    };
    const bool found = pick_config(attribs);
    if (!found) {
        otk_error(OTK_ERROR_FAILURE, "GLX: no double-buffered RGBA visual is available.");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 3. Context creation and swap interval
// ---------------------------------------------------------------------------

typedef void (*SwapIntervalEXT)(Display *, GLXDrawable, int);
typedef int (*SwapIntervalMESA)(unsigned);

// Presenting must never wait for the display's refresh: the viewer builds a
// frame every few milliseconds and repaints between them. The SGI form
// cannot express an interval of 0, so it is of no use here.
static void swap_without_vsync(void) {
    const char *ext = glx_extensions();
    if (otk_glx_has_extension(ext, "GLX_EXT_swap_control")) {
        auto fn = reinterpret_cast<SwapIntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXSwapIntervalEXT")));
        if (fn && otk_x11_checked(nullptr, [&] {
                fn(otk_x11.paint_display, otk_x11.glx_window, 0);
                return true;
            }))
            return;
    }
    if (otk_glx_has_extension(ext, "GLX_MESA_swap_control")) {
        auto fn = reinterpret_cast<SwapIntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXSwapIntervalMESA")));
        if (fn) fn(0);
    }
}

// The configuration chosen on the caller's connection, as the painter's
// connection names it.
static bool find_paint_config(void) {
    int id = 0;
    if (glXGetFBConfigAttrib(otk_x11.display, otk_x11.fbconfig, GLX_FBCONFIG_ID, &id) != Success)
        return false;
    const int attribs[] = {GLX_FBCONFIG_ID, id, None};
    int count = 0;
    GLXFBConfig *configs =
        glXChooseFBConfig(otk_x11.paint_display, otk_x11.screen, attribs, &count);
    if (!configs) return false;
    if (count > 0) otk_x11.paint_fbconfig = configs[0];
    XFree(configs);
    return count > 0;
}

bool otk_glx_make_current(bool current) {
    Display *dpy = otk_x11.paint_display;
    if (!current) return glXMakeContextCurrent(dpy, None, None, nullptr) != False;
    return glXMakeContextCurrent(dpy, otk_x11.glx_window, otk_x11.glx_window, otk_x11.context) !=
           False;
}

bool otk_glx_create_context(void) {
    Display *dpy = otk_x11.paint_display;
    if (!find_paint_config()) {
        otk_error(OTK_ERROR_FAILURE, "GLX: no double-buffered RGBA visual is available.");
        return false;
    }

    // A direct context first; an indirect one still draws, only slower.
    bool created = false;
    for (const Bool direct : {True, False}) {
        // Only the last attempt's failure is worth a line.
        const char *failure = direct ? nullptr : "GLX: could not create a rendering context";
        created = otk_x11_checked(failure, [&] {
            otk_x11.context =
                glXCreateNewContext(dpy, otk_x11.paint_fbconfig, GLX_RGBA_TYPE, nullptr, direct);
            return otk_x11.context != nullptr;
        });
        if (created) break;
        if (otk_x11.context) glXDestroyContext(dpy, otk_x11.context);
        otk_x11.context = nullptr;
    }
    if (!created) return false;

    if (!otk_x11_checked("GLX: could not create a drawable for the window", [&] {
            otk_x11.glx_window =
                glXCreateWindow(dpy, otk_x11.paint_fbconfig, otk_x11.window, nullptr);
            return otk_x11.glx_window != 0;
        })) {
        otk_x11.glx_window = 0;
        return false;
    }

    if (!otk_x11_checked("GLX: could not make the rendering context current",
                         [&] { return otk_glx_make_current(true); }))
        return false;
    swap_without_vsync();
    return true;
}

// ---------------------------------------------------------------------------
// 4. Swapping and destruction
// ---------------------------------------------------------------------------

void otk_glx_swap_buffers(void) { glXSwapBuffers(otk_x11.paint_display, otk_x11.glx_window); }

void otk_glx_destroy_context(void) {
    Display *dpy = otk_x11.paint_display;
    if (otk_x11.context) glXDestroyContext(dpy, otk_x11.context);
    otk_x11.context = nullptr;
    if (otk_x11.glx_window) glXDestroyWindow(dpy, otk_x11.glx_window);
    otk_x11.glx_window = 0;
}
