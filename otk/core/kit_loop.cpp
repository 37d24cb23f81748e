// kit_loop.cpp - the event/repaint loop, its pace, and the event
// interface the platforms call.
#include "core_private.h"
#include "kit_test_control.h"

#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------------------
// 1. The pace
// ---------------------------------------------------------------------------

// The platform paints apart from the caller (a painter of its own), so
// painting never holds up the caller; the kit only decides when to build
// a picture and hand it over. Thirty a second scroll smoothly; the viewer
// builds a frame every few milliseconds, so most checks in between only
// poll for events. A picture is built only while the painter is free: a
// slow renderer, a slow link or a stalled display lowers the rate of
// repaints, never the caller's pace, and what the painter takes when it
// is free again is the state of that moment. Nothing is built while the
// window cannot be seen.
const double OTK_REPAINT_INTERVAL = 1.0 / 30;

// ---------------------------------------------------------------------------
// 2. Repaint requests and OtkUpdateCheck
// ---------------------------------------------------------------------------

void Otk_ReDraw_Display(void) { otk_kit.repaint_requested = true; }

// The pace keeps its own schedule: a repaint is due one interval after the
// previous one was due, not after it happened, so checks that come every
// few milliseconds still make thirty repaints a second on average. After a
// quiet spell the schedule starts again from the repaint itself.
static void keep_pace(double start) {
    const double next = otk_kit.pace_due + OTK_REPAINT_INTERVAL;
    otk_kit.pace_due = next > start ? next : start + OTK_REPAINT_INTERVAL;
}

static bool repaint_due(double t) {
    if (!otk_kit.painted) return true;  // the first check always repaints
    if (!otk_kit.repaint_requested || otk_kit.hidden) return false;
    if (t < otk_kit.pace_due) return false;
    return otk_kit.platform->ready();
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
    if (!repaint_due(t)) return 0;
    // A picture that cannot be built is a failure of the run, not a blank
    // window to go on with: every later frame would fail the same way.
    if (!otk_build_draw_list(otk_kit.list) || !otk_kit.platform->submit(otk_kit.list))
        otk_error_exit("Otk ran out of memory while building the picture.");
    if (!otk_kit.painted) otk_kit.pace_due = t;
    keep_pace(t);
    otk_kit.painted = true;
    otk_kit.repaint_requested = false;
    return 1;
}

// ---------------------------------------------------------------------------
// 3. Events from the platform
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

static OtkObject *button_at_pixel(int x, int y) {
    const float ux = float(x) * 100.f / float(otk_kit.width);
    const float uy = float(y) * 100.f / float(otk_kit.height);
    return button_at(OtkOuterWindow, ux, uy);
}

// A click is a press and a release on the same button: pressing elsewhere
// and letting go on a button (or the other way round) clicks nothing.
void otk_event_click(int press_x, int press_y, int x, int y) {
    if (!OtkOuterWindow || otk_kit.width <= 0 || otk_kit.height <= 0) return;
    OtkObject *button = button_at_pixel(x, y);
    if (button && button == button_at_pixel(press_x, press_y) && button->callback)
        button->callback(button->callback_arg);
}

// Shown again, the window is repaired at the next chance.
void otk_event_visibility(bool visible) {
    if (visible && otk_kit.hidden) otk_kit.repaint_requested = true;
    otk_kit.hidden = !visible;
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
    OtkReport(OTK_ERROR_LOST_DISPLAY, OTK_FROM_KIT,
              message ? message : "Otk: the display was lost");
    exit(1);
}

// ---------------------------------------------------------------------------
// 4. Test hooks of the loop
// ---------------------------------------------------------------------------

void otk_test_reset_loop(void) {
    otk_kit.mapped = false;
    otk_kit.painted = false;
    otk_kit.repaint_requested = false;
    otk_kit.hidden = false;
    otk_kit.pace_due = 0.0;
}
