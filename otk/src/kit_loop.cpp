// kit_loop.cpp - start-up, the event/repaint loop and the event interface
// the platforms call.
//
// Sections
//   1. State and looks
//   2. Start-up (OtkInitHeadless and the part shared with OtkInitWindow)
//   3. Repaint requests and OtkUpdateCheck
//   4. Events from the platform
//   5. Test hooks of the loop
#include "kit_core.h"

#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------------------
// 1. State and looks
// ---------------------------------------------------------------------------

OtkKitState otk_kit;
OtkObject *OtkOuterWindow = nullptr;

// Thirty repaints a second scroll smoothly; the viewer builds a frame every
// few milliseconds, so most checks in between only poll for events. But a
// repaint may take at most 3 % of the time between two: a renderer that
// needs milliseconds per frame (software GL) is asked less often, never
// less than ten times a second. On such a renderer a repaint costs about
// 6 ms, so it runs every 0.1 s and takes some 6 % of the time; with a
// graphics card it costs well under 1 ms and runs thirty times a second.
const double OTK_REPAINT_INTERVAL = 1.0 / 30;
const double OTK_REPAINT_INTERVAL_MAX = 0.1;
static const double REPAINT_BUDGET = 0.03;

const OtkColor otk_window_background = {0.42f, 0.45f, 0.50f};
const OtkColor otk_panel_border_color = {0.62f, 0.62f, 0.62f};
const OtkColor otk_button_face = {0.82f, 0.82f, 0.80f};
const OtkColor otk_button_light = {0.97f, 0.97f, 0.97f};
const OtkColor otk_button_shade = {0.35f, 0.35f, 0.35f};
const OtkColor otk_button_text = {0.08f, 0.08f, 0.10f};

OtkColor OtkSetColor(float r, float g, float b) { return OtkColor{r, g, b}; }

// ---------------------------------------------------------------------------
// 2. Start-up
// ---------------------------------------------------------------------------

// The platform is closed at exit, unless its display has gone: talking to
// a dead connection would only raise the same error again.
static void shutdown_at_exit(void) {
    if (otk_kit.platform && !otk_kit.display_lost) otk_kit.platform->close();
    otk_kit.platform = nullptr;
    otk_font_release();
    otk_object_pool_release();
}

void otk_core_start(const OtkPlatform *platform, int width, int height) {
    if (otk_kit.platform) {
        otk_error(OTK_ERROR_MISUSE, "the window is already open.");
        return;
    }
    if (width <= 0 || height <= 0 || width > OTK_WINDOW_SIZE_MAX || height > OTK_WINDOW_SIZE_MAX)
        otk_error_exit("Otk cannot make a window of %d x %d pixels.", width, height);
    // Both write their own "Error: " line when they fail.
    if (!platform->open(width, height)) exit(1);
    otk_kit.platform = platform;
    atexit(shutdown_at_exit);
    if (!otk_font_load(nullptr)) exit(1);

    otk_kit.initial_width = otk_kit.width = width;
    otk_kit.initial_height = otk_kit.height = height;
    OtkObject *outer = otk_object_new(OTK_CLASS_CONTAINER, OTK_KIND_PANEL, "OtkInitWindow");
    if (!outer) otk_error_exit("Otk ran out of memory at start-up.");
    outer->width = outer->height = 100.f;
    outer->color = otk_window_background;
    outer->scale = outer->stretch = 1.f;
    OtkOuterWindow = outer;
    otk_layout(outer);
}

void OtkInitHeadless(int width, int height) { otk_core_start(&otk_null_platform, width, height); }

void otk_window_size(int *width, int *height) {
    if (width) *width = otk_kit.width;
    if (height) *height = otk_kit.height;
}

// ---------------------------------------------------------------------------
// 3. Repaint requests and OtkUpdateCheck
// ---------------------------------------------------------------------------

void Otk_ReDraw_Display(void) { otk_kit.repaint_requested = true; }

double otk_repaint_interval_now(void) {
    double wait = otk_kit.repaint_cost / REPAINT_BUDGET;
    if (!(wait >= OTK_REPAINT_INTERVAL)) wait = OTK_REPAINT_INTERVAL;  // NaN too
    if (wait > OTK_REPAINT_INTERVAL_MAX) wait = OTK_REPAINT_INTERVAL_MAX;
    return wait;
}

// The cost is smoothed over the last few repaints. The first repaint after
// mapping is left out: it pays for the renderer's one-time set-up.
static void note_repaint_cost(double seconds) {
    ++otk_kit.repaints;
    if (otk_kit.repaints == 1 || !(seconds >= 0.0)) return;
    otk_kit.repaint_cost = otk_kit.repaints == 2 ? seconds
                                                 : 0.75 * otk_kit.repaint_cost + 0.25 * seconds;
}

int OtkUpdateCheck(void) {
    if (!otk_kit.platform || !OtkOuterWindow) {
        otk_error(OTK_ERROR_MISUSE, "OtkUpdateCheck called before the window was opened.");
        return 0;
    }
    if (!otk_kit.mapped) {
        otk_kit.mapped = true;
        otk_kit.platform->map();
    }
    otk_kit.platform->poll_events();  // may run a button's callback

    const double t = otk_now();
    // The first repaint happens whatever was asked; after it, only a
    // request that has waited out the interval leads to one.
    bool due = !otk_kit.painted ||
               (otk_kit.repaint_requested && t - otk_kit.last_repaint >= otk_repaint_interval_now());
    if (!due) return 0;
    otk_build_draw_list(otk_kit.list);
    otk_kit.platform->present(otk_kit.list);
    note_repaint_cost(otk_now() - t);
    otk_kit.painted = true;
    otk_kit.repaint_requested = false;
    otk_kit.last_repaint = t;
    return 1;
}

// ---------------------------------------------------------------------------
// 4. Events from the platform
// ---------------------------------------------------------------------------

// The topmost button under (ux, uy): the one painted last, so newer
// siblings before older ones and a container's contents before itself.
// Hidden objects are never hit.
static OtkObject *button_at(OtkObject *container, float ux, float uy) {
    for (OtkObject *c = container->children; c; c = c->next) {
        if (c->object_class == OTK_CLASS_CONTAINER) {
            if (OtkObject *hit = button_at(c, ux, uy)) return hit;
        } else if (c->object_class == OTK_CLASS_BUTTON) {
            if (ux >= c->left && ux <= c->right && uy >= c->top && uy <= c->bottom) return c;
        }
    }
    return nullptr;
}

void otk_event_click(int x, int y) {
    if (!OtkOuterWindow || otk_kit.width <= 0 || otk_kit.height <= 0) return;
    const float ux = float(x) * 100.f / float(otk_kit.width);
    const float uy = float(y) * 100.f / float(otk_kit.height);
    OtkObject *button = button_at(OtkOuterWindow, ux, uy);
    if (button && button->callback) button->callback(button->callback_arg);
}

void otk_event_resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    otk_kit.width = width;
    otk_kit.height = height;
    otk_kit.repaint_requested = true;
}

void otk_event_expose(void) { otk_kit.repaint_requested = true; }

void otk_event_close(void) {
    fflush(stdout);
    exit(0);
}

void otk_event_lost_display(const char *message) {
    otk_kit.display_lost = true;
    fflush(stdout);
    fprintf(stderr, "%s\n", message ? message : "Otk: the display was lost");
    exit(1);
}

// ---------------------------------------------------------------------------
// 5. Test hooks of the loop
// ---------------------------------------------------------------------------

void otk_test_reset_loop(void) {
    otk_kit.mapped = false;
    otk_kit.painted = false;
    otk_kit.repaint_requested = false;
    otk_kit.last_repaint = 0.0;
    otk_kit.repaints = 0;
    otk_kit.repaint_cost = 0.0;
}
