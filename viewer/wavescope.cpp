// wavescope.cpp - the viewer's own unit: the signal loader and the
// scrolling display. It calls nothing of the window system: the display
// goes through the kit wrapper (xwin_otk_plot.h), the pause through
// wavescope_pause.
//
// Sections
//   1. Test seams
//   2. load_signal: the growing single-precision store
//   3. draw_signal: the frame sequence
#include "wavescope.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "viewer_assert.h"
#include "xwin_otk_plot.h"

// ---------------------------------------------------------------------------
// 1. Test seams
// ---------------------------------------------------------------------------

void *(*wavescope_realloc)(void *ptr, size_t size) = realloc;
int (*wavescope_pause)(useconds_t usec) = usleep;

// ---------------------------------------------------------------------------
// 2. load_signal
// ---------------------------------------------------------------------------

// The store starts with room for 128 values and doubles whenever a number
// arrives and it is full, so capacity is always 128 * 2^k, and a text of
// exactly 128 numbers (with or without white space after the last) never
// grows it. count and capacity are signed 32-bit: the largest capacity is
// 2^30, and a store that is full at that size cannot grow (the doubled size
// would not be representable), which ends the run like a failed resize.
enum { STORE_FIRST_CAPACITY = 128 };

float *load_signal(FILE *in, int *count) {
    float *store = static_cast<float *>(wavescope_realloc(nullptr, STORE_FIRST_CAPACITY * sizeof(float)));
    my_assert(store != nullptr, "load_signal", 104, "wavescope");
    int capacity = STORE_FIRST_CAPACITY;
    int n = 0;
    bool rejected = false;
    bool read_error = false;

    // Invariant of the loop: 0 <= n <= capacity. A "%f" conversion skips
    // leading white space, so line structure plays no part. The first token
    // that is not a number rejects the whole text; so does a read error.
    if (!feof(in)) {
        for (;;) {
            float v;
            int r = fscanf(in, "%f", &v);
            if (r == 1) {
                if (n == capacity) {
                    void *grown = nullptr;
                    if (capacity <= INT_MAX / 2)
                        grown = wavescope_realloc(store, size_t(capacity) * 2 * sizeof(float));
                    my_assert(grown != nullptr, "load_signal", 108, "wavescope");
                    store = static_cast<float *>(grown);
                    capacity *= 2;
                }
                store[n++] = v;
                if (feof(in)) break;  // the text ended right after a number
            } else if (r == EOF) {
                // Only white space was left, or the stream failed.
                if (ferror(in) || !feof(in)) read_error = rejected = true;
                break;
            } else {
                rejected = true;  // a word, a stray sign, a comma ...
                break;
            }
        }
    }

    int stopped_after = n;
    if (rejected) {
        free(store);
        store = nullptr;
        n = 0;
    }
    *count = n;
    fprintf(stderr, "DEBUG: Loaded signal size: %d\n", n);
    if (read_error)
        fprintf(stderr, "ERROR: Cannot read the input (stopped after %d values)\n", stopped_after);
    else if (rejected)
        fprintf(stderr, "ERROR: Input is not a list of numbers (stopped after %d values)\n",
                stopped_after);
    return store;
}

// ---------------------------------------------------------------------------
// 3. draw_signal
// ---------------------------------------------------------------------------

enum { FRAME_SAMPLES = 1024, FRAME_PAUSE_US = 5000 };

// Frames: the window at offset 0 is built and drawn twice, then offsets
// 0 .. n - w - 1, each followed by the pause: 1 + max(0, n - 1024) frames in
// all, the last one showing samples n - w - 1 .. n - 2. Every frame plots
// the same x values 0 .. w - 1 and the y range of the whole signal, so the
// axes never move; the store itself, offset by j, is the y data.
int draw_signal(const float *values, int count) {
    const int w = count < FRAME_SAMPLES ? count : FRAME_SAMPLES;
    float steps[FRAME_SAMPLES];
    for (int i = 0; i < w; i++) steps[i] = float(i);
    fprintf(stderr, "DEBUG: Draw signal with %d values using %d values\n", count, w);

    // A value that is not a number never passes either comparison, so it
    // never replaces a bound.
    float min = FLT_MAX;
    float max = -FLT_MAX;
    for (int i = 0; i < count; i++) {
        float v = values[i];
        if (v > max) max = v;
        if (v < min) min = v;
    }
    fprintf(stderr, "DEBUG: Signal %d long has range [ %f, %f ]\n", count, double(min), double(max));

    xwin_init();
    xwin_set_plot(w, min, max);
    xwin_redraw_plot(w, steps, values);
    for (int j = 0; j < count - w; j++) {
        xwin_set_plot(w, min, max);
        xwin_redraw_plot(w, steps, values + j);
        wavescope_pause(FRAME_PAUSE_US);
    }
    xwin_close();
    return 0;
}
