// fuzz_load_signal.cpp - load_signal on arbitrary bytes. Whatever the text,
// the loader must end (accepting or rejecting it) without touching memory
// it does not own, and a store it returns must hold exactly count values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "signal_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = size ? fmemopen(const_cast<uint8_t *>(data), size, "r") : fopen("/dev/null", "r");
    if (!f) return 0;
    int count = -1;
    float *store = load_signal(f, &count);
    if (count < 0 || (store == nullptr && count != 0)) abort();
    volatile float sink = 0;
    for (int i = 0; i < count; i++) sink = sink + store[i];  // every slot readable
    release_signal(store);
    fclose(f);
    return 0;
}
