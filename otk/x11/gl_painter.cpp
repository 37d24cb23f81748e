// gl_painter.cpp - the painter: a thread of its own, with the GL context
// current on it and a connection of its own, that paints the latest list
// the caller's thread handed over, so that no wait on the display (a
// stalled server, a slow link, a slow renderer) ever holds up the caller.
//
// Who may touch what:
// - The caller's thread copies a list into a free slot and hands it over;
//   it makes no GL call and never waits for the painter, but for a short
//   while when the process ends.
// - The painter alone makes GL calls and speaks on the painter's
//   connection from its start to its stop (before and after, the caller's
//   thread does, at opening and closing).
// - The handover (below) is guarded by its one lock.
#include "gl_painter.h"
#include "glx_context.h"
#include "x11_display.h"
#include "x11_test_control.h"

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// A list as the painter paints it: a copy that owns all it points to, the
// atlas's pixels and the labels' own triangles included.
struct Slot {
    OtkDrawList list;
    OtkVector<uint8_t> atlas_pixels;
    int atlas_side = 0;  // what atlas_pixels hold: 0 none
    uint64_t atlas_version = 0;
    OtkVector<float> triangles;
};

constexpr int SLOTS = 3;  // painting, waiting, and one being filled
constexpr int NONE = -1;

struct Painter {
    std::mutex lock;
    std::condition_variable wake;     // the painter waits on it for a list or a stop
    std::condition_variable stopped;  // the caller waits on it at the end
    // Guarded by `lock`. A slot is the painter's while it is `painting`,
    // the lock's while it is `pending`, and the caller's otherwise.
    int pending = NONE;
    int painting = NONE;
    bool started = false;    // the context is current on the painter (or failed)
    bool start_ok = false;
    bool stop = false;       // asked to stop
    bool done = false;       // stopped: the context is current nowhere
    bool failed = false;     // a failure is waiting for the caller's thread
    char failure[256] = "";

    Slot slots[SLOTS];
    std::thread thread;

    // The painter's alone.
    int drawable_width = 0, drawable_height = 0;  // the size the driver last saw
    std::atomic<long> paints{0}, swaps{0};        // read by tests
};

// Made before the painter starts and released once it has stopped; one
// still held by the display when the process ends is left as it is.
Painter *painter = nullptr;
// Whether this thread is the painter.
thread_local bool on_painter = false;

// How long the end of the process waits for a frame in progress.
constexpr auto STOP_WAIT = std::chrono::milliseconds(250);

// ---------------------------------------------------------------------------
// 1. The caller's side: copying a list
// ---------------------------------------------------------------------------

// The atlas is copied only when it differs from the slot's copy: it
// changes when new label pictures arrive, seldom once a picture is
// steady.
void copy_list(Slot &s, const OtkDrawList &l) {
    OtkDrawList &c = s.list;
    c.reset(l.width, l.height, l.clear);
    c.vertices.assign(l.vertices.begin(), l.vertices.end());
    c.commands.assign(l.commands.begin(), l.commands.end());
    c.labels.assign(l.labels.begin(), l.labels.end());
    s.triangles.clear();
    for (const OtkDrawLabel &label : l.labels)
        if (label.triangles)
            s.triangles.insert(s.triangles.end(), label.triangles,
                               label.triangles + size_t(label.triangle_vertices) * 2);
    size_t at = 0;
    for (OtkDrawLabel &label : c.labels)
        if (label.triangles) {
            label.triangles = s.triangles.data() + at;
            at += size_t(label.triangle_vertices) * 2;
        }
    c.atlas.side = l.atlas.side;
    c.atlas.version = l.atlas.version;
    c.atlas.changed_from = l.atlas.changed_from;
    c.atlas.changed.assign(l.atlas.changed.begin(), l.atlas.changed.end());
    // One the driver cannot take is never read: its labels are painted from
    // their own triangles.
    c.atlas.pixels = nullptr;
    if (l.atlas.side > 0 && l.atlas.side <= otk_x11.max_texture_side && l.atlas.pixels) {
        if (s.atlas_side != l.atlas.side || s.atlas_version != l.atlas.version) {
            s.atlas_side = 0;
            s.atlas_pixels.assign(l.atlas.pixels,
                                  l.atlas.pixels + size_t(l.atlas.side) * size_t(l.atlas.side));
            s.atlas_side = l.atlas.side;
            s.atlas_version = l.atlas.version;
        }
        c.atlas.pixels = s.atlas_pixels.data();
    }
}

// ---------------------------------------------------------------------------
// 2. The painter's side
// ---------------------------------------------------------------------------

void swap(Painter &p) {
    otk_glx_swap_buffers();
    p.swaps.fetch_add(1, std::memory_order_relaxed);
}

// A window larger than the driver can paint is left as it is, without a
// single GL call, swaps included: the driver learns the size only when it
// is next asked to draw. Mesa's software drivers learn a new size only at
// a swap, so the first frame painted after a resize would come out at the
// old size: one empty frame of background colour is swapped first. The
// painter waits for nothing of its own: the driver's swap asks the server
// for the drawable's size, so no frame is painted before the server has
// taken the one before it, and a slow link costs one round trip a frame.
void paint(Painter &p, const OtkDrawList &list) {
    const int w = list.width, h = list.height;
    if (!otk_gl_can_paint(w, h)) return;
    if (w != p.drawable_width || h != p.drawable_height) {
        otk_gl_clear(list.clear);
        swap(p);
        p.drawable_width = w;
        p.drawable_height = h;
    }
    otk_gl_paint(list, w, h);
    swap(p);
    p.paints.fetch_add(1, std::memory_order_relaxed);
}

void run(Painter &p) {
    on_painter = true;
    const bool current = otk_glx_make_current(true);
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.started = true;
        p.start_ok = current;
    }
    p.stopped.notify_all();
    if (!current) return;
    for (;;) {
        int slot;
        {
            std::unique_lock<std::mutex> hold(p.lock);
            p.wake.wait(hold, [&] { return p.stop || p.pending != NONE; });
            if (p.stop) break;
            slot = p.painting = p.pending;
            p.pending = NONE;
        }
        paint(p, p.slots[slot].list);
        std::lock_guard<std::mutex> hold(p.lock);
        p.painting = NONE;
    }
    otk_gl_release_textures();
    otk_glx_make_current(false);
    XFlush(otk_x11.paint_display);
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.done = true;
    }
    p.stopped.notify_all();
}

}  // namespace

// ---------------------------------------------------------------------------
// 3. Starting, handing over, stopping
// ---------------------------------------------------------------------------

bool otk_painter_start(void) {
    otk_gl_warm_up();
    if (!otk_glx_make_current(false)) {
        otk_error(OTK_ERROR_FAILURE, "GLX: could not make the rendering context current.");
        return false;
    }
    auto *p = new (std::nothrow) Painter;
    if (!p) {
        otk_error(OTK_ERROR_FAILURE, "Otk ran out of memory starting its painter.");
        return false;
    }
    p->drawable_width = otk_x11.width;
    p->drawable_height = otk_x11.height;
    painter = p;
    try {
        p->thread = std::thread(run, std::ref(*p));
    } catch (...) {
        painter = nullptr;
        delete p;
        otk_error(OTK_ERROR_FAILURE, "Otk could not start its painter.");
        return false;
    }
    bool ok;
    {
        std::unique_lock<std::mutex> hold(p->lock);
        p->stopped.wait(hold, [&] { return p->started; });
        ok = p->start_ok;
    }
    if (!ok) {
        p->thread.join();
        painter = nullptr;
        delete p;
        otk_error(OTK_ERROR_FAILURE, "GLX: could not make the rendering context current.");
        return false;
    }
    return true;
}

bool otk_painter_ready(void) {
    if (!painter) return false;
    std::lock_guard<std::mutex> hold(painter->lock);
    return painter->painting == NONE && painter->pending == NONE && !painter->failed;
}

bool otk_painter_submit(const OtkDrawList &list) {
    Painter *p = painter;
    if (!p) return true;
    int free_slot = 0;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        while (free_slot == p->painting || free_slot == p->pending) ++free_slot;
    }
    try {
        copy_list(p->slots[free_slot], list);
    } catch (const std::bad_alloc &) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->pending = free_slot;
    }
    p->wake.notify_one();
    return true;
}

void otk_painter_poll(void) {
    Painter *p = painter;
    if (!p) return;
    char failure[sizeof p->failure];
    bool failed = false;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        failed = p->failed;  // reported once: the report ends the process
        if (failed) snprintf(failure, sizeof failure, "%s", p->failure);
    }
    if (failed) otk_event_lost_display(failure);
}

bool otk_painter_stop(void) {
    Painter *p = painter;
    if (!p) return true;
    bool stopped;
    {
        std::unique_lock<std::mutex> hold(p->lock);
        p->stop = true;
        p->wake.notify_one();
        stopped = p->stopped.wait_for(hold, STOP_WAIT, [&] { return p->done || p->failed; }) &&
                  p->done;
    }
    if (!stopped) return false;
    p->thread.join();
    painter = nullptr;
    delete p;
    return true;
}

bool otk_painter_owns(Display *) { return on_painter; }

void otk_painter_fail(const char *message) {
    Painter *p = painter;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        if (!p->failed) {
            p->failed = true;
            snprintf(p->failure, sizeof p->failure, "%s", message);
        }
    }
    p->stopped.notify_all();
    for (;;) pause();  // the process ends from the caller's thread
}

// ---------------------------------------------------------------------------
// 4. For tests
// ---------------------------------------------------------------------------

void otk_x11_painter_counts(long *paints, long *swaps) {
    *paints = painter ? painter->paints.load() : 0;
    *swaps = painter ? painter->swaps.load() : 0;
}

bool otk_x11_painter_painting(void) {
    if (!painter) return false;
    std::lock_guard<std::mutex> hold(painter->lock);
    return painter->painting != NONE;
}

void otk_x11_test_forget_platform(void) {
    painter = nullptr;
    otk_x11 = OtkX11State();
}

// Idle, the painter leaves its connection alone: the caller may wait on
// it for the server to have taken every frame.
bool otk_x11_painter_idle_within(double seconds) {
    const double end = otk_now() + seconds;
    while (!otk_painter_ready()) {
        if (!painter || otk_now() > end) return false;
        usleep(1000);
    }
    XSync(otk_x11.paint_display, False);
    return true;
}
