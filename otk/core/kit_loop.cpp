// kit_loop.cpp - the event/repaint loop, its throttle, and the event
// interface the platforms call.
#include "core_private.h"
#include "kit_test_hooks.h"

#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------------------
// 1. The pace
// ---------------------------------------------------------------------------

// Thirty repaints a second scroll smoothly; the viewer builds a frame every
// few milliseconds, so most checks in between only poll for events. But
// repainting may take at most 3 % of the time: while repaints cost more
// than a millisecond (software GL on a big window, say), each is followed
// by a wait of that cost divided by the share, counted from its end,
// however long that is, so that the caller's own pace never suffers. A
// repaint's cost is the time it holds the caller: building the list,
// submitting it, and showing it at the next check.
//
// The budget goes by the median cost of the last few repaints. A repaint
// that held the caller only because the display stalled (another client's
// grab, a busy link, a stopped server) is one outlier among them and moves
// nothing; a lasting change of cost is followed within three repaints.
//
// Damage (an exposed part of the window, a new size) is not left to the
// budget: it is repaired by the first check one damage interval after the
// previous repaint began, or at once when that is past, so that a storm of
// exposes repaints no more often than that.
const double OTK_REPAINT_INTERVAL = 1.0 / 30;
const double OTK_REPAINT_BUDGET = 0.03;
const double OTK_DAMAGE_INTERVAL = 0.1;

// ---------------------------------------------------------------------------
// 2. Repaint requests and OtkUpdateCheck
// ---------------------------------------------------------------------------

void Otk_ReDraw_Display(void) { otk_kit.repaint_requested = true; }

double otk_repaint_interval_now(void) {
    const double wait = otk_kit.repaint_cost / OTK_REPAINT_BUDGET;
    return wait >= OTK_REPAINT_INTERVAL ? wait : OTK_REPAINT_INTERVAL;  // NaN too
}

// The median of the recent costs (the lower of the middle two when there
// are four or two). One cost alone says nothing yet: it may be a stall of
// the display as well as the renderer's price, so the budget waits for the
// second. The first repaint after mapping is left out: it pays for the
// renderer's one-time set-up.
static void note_repaint_cost(double seconds) {
    ++otk_kit.repaints;
    if (otk_kit.repaints == 1 || !(seconds >= 0.0)) return;
    otk_kit.recent_costs[otk_kit.recent_count % OTK_RECENT_COSTS] = seconds;
    ++otk_kit.recent_count;
    const int n = otk_kit.recent_count < OTK_RECENT_COSTS ? otk_kit.recent_count : OTK_RECENT_COSTS;
    if (n < 2) return;
    double sorted[OTK_RECENT_COSTS] = {};
    for (int i = 0; i < n; ++i) {
        int j = i;
        for (; j > 0 && sorted[j - 1] > otk_kit.recent_costs[i]; --j) sorted[j] = sorted[j - 1];
        sorted[j] = otk_kit.recent_costs[i];
    }
    otk_kit.repaint_cost = sorted[(n - 1) / 2];
}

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
    if (!otk_kit.repaint_requested) return false;
    if (otk_kit.damaged && !(t - otk_kit.paint_start < OTK_DAMAGE_INTERVAL)) return true;
    if (t < otk_kit.pace_due) return false;
    const double budget_wait = otk_kit.repaint_cost / OTK_REPAINT_BUDGET;
    return !(t - otk_kit.paint_end < budget_wait);
}

// The frame of the previous repaint, drawn by the renderer meanwhile.
static void show_pending_frame(void) {
    if (!otk_kit.frame_pending) return;
    const double t = otk_now();
    otk_kit.platform->show();
    otk_kit.frame_pending = false;
    note_repaint_cost(otk_kit.pending_cost + (otk_now() - t));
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
    show_pending_frame();
    otk_kit.platform->poll_events();  // may run a button's callback

    const double t = otk_now();
    if (!repaint_due(t)) return 0;
    // A picture that cannot be built is a failure of the run, not a blank
    // window to go on with: every later frame would fail the same way.
    if (!otk_build_draw_list(otk_kit.list))
        otk_error_exit("Otk ran out of memory while building the picture.");
    otk_kit.platform->submit(otk_kit.list);
    const double end = otk_now();
    otk_kit.frame_pending = true;
    otk_kit.pending_cost = end - t;
    if (!otk_kit.painted) otk_kit.pace_due = t;
    keep_pace(t);
    otk_kit.paint_start = t;
    otk_kit.paint_end = end;
    otk_kit.painted = true;
    otk_kit.repaint_requested = false;
    otk_kit.damaged = false;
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
    otk_kit.damaged = true;
}

void otk_event_expose(void) {
    otk_kit.repaint_requested = true;
    otk_kit.damaged = true;
}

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
    otk_kit.damaged = false;
    otk_kit.pace_due = 0.0;
    otk_kit.paint_start = 0.0;
    otk_kit.paint_end = 0.0;
    otk_kit.frame_pending = false;
    otk_kit.pending_cost = 0.0;
    otk_kit.repaints = 0;
    otk_kit.recent_count = 0;
    otk_kit.repaint_cost = 0.0;
}
