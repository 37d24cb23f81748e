// signal_loader.cpp - load_signal: the text, read in large blocks, into the
// growing single-precision store.
#include "signal_loader.h"
#include "loader_test_control.h"
#include "number_scanner.h"

#include <climits>
#include <cstdlib>

namespace {
AllocHook store_memory;
void *store_alloc(void *ptr, size_t size) { return store_memory.resize(ptr, size); }
}  // namespace

void wavescope_set_allocator(AllocFn fn, void *user) { store_memory.install(fn, user); }

void release_signal(float *store) { store_alloc(store, 0); }

// The store starts with room for 128 values and doubles whenever a number
// arrives and it is full, so capacity is always 128 * 2^k, and a text of
// exactly 128 numbers (with or without white space after the last) never
// grows it. count and capacity are signed 32-bit: the largest capacity is
// 2^30, and a store that is full at that size cannot grow (the doubled size
// would not be representable), which ends the run like a failed resize.
enum { STORE_FIRST_CAPACITY = 128 };

namespace {

// Every text passes through this one buffer, a block at a time, so that a
// file, a pipe, a FIFO or a file still growing are read alike, with no
// memory beside the store but this. A number cut by a block's end is held
// by the scanner, not in the buffer. The programs load one text at a time.
enum { READ_BLOCK = 1 << 18 };
char read_buffer[READ_BLOCK];

// Whole blocks through fread, which for a request larger than the stream's
// own buffer reads straight into buf (after what the stream holds already:
// bytes read ahead or pushed back), so the text is read a block at a time,
// never a character or a value at a time.
long read_stream(void *source, char *buf, size_t size) {
    FILE *in = static_cast<FILE *>(source);
    const size_t n = fread(buf, 1, size, in);
    if (n == 0 && ferror(in)) return -1;
    return long(n);
}

long read_nothing(void *, char *, size_t) { return 0; }

struct Store {
    float *values;
    int count;
    int capacity;
};

// false when the store could not grow (it is left as it was).
bool store_add(Store &s, float v) {
    if (s.count == s.capacity) {
        void *grown = nullptr;
        if (s.capacity <= INT_MAX / 2)
            grown = store_alloc(s.values, size_t(s.capacity) * 2 * sizeof(float));
        if (grown == nullptr) return false;
        s.values = static_cast<float *>(grown);
        s.capacity *= 2;
    }
    s.values[s.count++] = v;
    return true;
}

float *refuse(Store &s, SignalStoreRefused why, int *count, SignalStoreRefused *refused) {
    release_signal(s.values);
    *count = 0;
    if (refused) *refused = why;
    return nullptr;
}

}  // namespace

float *load_signal_from(SignalReadFn read_fn, void *source, int *count,
                        SignalStoreRefused *refused) {
    if (refused) *refused = SIGNAL_STORE_GRANTED;
    Store s{static_cast<float *>(store_alloc(nullptr, STORE_FIRST_CAPACITY * sizeof(float))), 0,
            STORE_FIRST_CAPACITY};
    if (s.values == nullptr) return refuse(s, SIGNAL_STORE_FIRST, count, refused);

    // Line structure plays no part: the scanner sees one stream of bytes.
    // The first run that is not a number rejects the whole text; so does a
    // read error, after the number it may have cut is finished as the end
    // of the text would finish it.
    NumberScanner scanner{};
    bool read_error = false;
    float v;
    for (;;) {
        const long got = read_fn(source, read_buffer, READ_BLOCK);
        if (got <= 0) {
            read_error = got < 0;
            break;
        }
        const char *p = read_buffer;
        const char *const end = read_buffer + got;
        for (;;) {
            s.count += scan_numbers(scanner, p, end, s.values + s.count, s.capacity - s.count);
            if (p == end || scanner.rejected) break;
            // The store is full: only a number that arrives makes it grow.
            if (scan_numbers(scanner, p, end, &v, 1) == 1 && !store_add(s, v))
                return refuse(s, SIGNAL_STORE_GROWTH, count, refused);
        }
        if (scanner.rejected) break;
    }
    if (finish_numbers(scanner, &v) == 1 && !store_add(s, v))
        return refuse(s, SIGNAL_STORE_GROWTH, count, refused);
    const bool rejected = scanner.rejected || read_error;

    const int stopped_after = s.count;
    if (rejected) {
        release_signal(s.values);
        s.values = nullptr;
        s.count = 0;
    }
    *count = s.count;
    fprintf(stderr, "DEBUG: Loaded signal size: %d\n", s.count);
    if (scanner.rejected)
        fprintf(stderr, "ERROR: Input is not a list of numbers (stopped after %d values)\n",
                stopped_after);
    else if (read_error)
        fprintf(stderr, "ERROR: Cannot read the input (stopped after %d values)\n", stopped_after);
    return s.values;
}

float *load_signal(FILE *in, int *count, SignalStoreRefused *refused) {
    // A stream already at its end holds no numbers.
    if (feof(in)) return load_signal_from(read_nothing, nullptr, count, refused);
    return load_signal_from(read_stream, in, count, refused);
}
