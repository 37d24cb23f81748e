// fuzz_load_signal.cpp - load_signal on arbitrary bytes. Whatever the text,
// the loader must end (accepting or rejecting it) without touching memory
// it does not own, and a store it returns must hold exactly count values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "wavescope.h"
#include "xwin_otk_plot.h"

// draw_signal lives in the same unit; the fuzzer never calls it.
void xwin_init(void) {}
void xwin_set_plot(int, float, float) {}
int xwin_redraw_plot(int, const float *, const float *) { return 0; }
int xwin_redraw(void) { return 0; }
void xwin_close(void) {}
void quit(void *) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = size ? fmemopen(const_cast<uint8_t *>(data), size, "r") : fopen("/dev/null", "r");
    if (!f) return 0;
    int count = -1;
    float *store = load_signal(f, &count);
    if (count < 0 || (store == nullptr && count != 0)) abort();
    volatile float sink = 0;
    for (int i = 0; i < count; i++) sink = sink + store[i];  // every slot readable
    free(store);
    fclose(f);
    return 0;
}
