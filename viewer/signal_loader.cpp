// signal_loader.cpp - load_signal: the growing single-precision store.
#include "signal_loader.h"

#include <climits>
#include <cstdlib>

#include "my_assert.h"

namespace {
AllocHook store_memory;
void *store_alloc(void *ptr, size_t size) { return store_memory.resize(ptr, size); }
}  // namespace

void wavescope_set_allocator(AllocFn fn, void *user) { store_memory.install(fn, user); }

void release_signal(float *store) {
    if (store != nullptr) store_alloc(store, 0);
}

// The store starts with room for 128 values and doubles whenever a number
// arrives and it is full, so capacity is always 128 * 2^k, and a text of
// exactly 128 numbers (with or without white space after the last) never
// grows it. count and capacity are signed 32-bit: the largest capacity is
// 2^30, and a store that is full at that size cannot grow (the doubled size
// would not be representable), which ends the run like a failed resize.
enum { STORE_FIRST_CAPACITY = 128 };

float *load_signal(FILE *in, int *count) {
    float *store = static_cast<float *>(store_alloc(nullptr, STORE_FIRST_CAPACITY * sizeof(float)));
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
                        grown = store_alloc(store, size_t(capacity) * 2 * sizeof(float));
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
        release_signal(store);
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
