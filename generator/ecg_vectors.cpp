// ecg_vectors.cpp - the generator's 1-based vectors and the hook their memory
// comes from.
#include <cstddef>
#include <cstdint>

#include "alloc_hook.h"
#include "ecg_gen_internal.h"

namespace {
AllocHook vector_memory;
}  // namespace

void ecg_set_allocator(AllocFn fn, void *user) noexcept { vector_memory.install(fn, user); }

double *mallocVect(int n) noexcept {
    double *v = nullptr;
    // n + 1 slots; a negative n or a size that overflows is a vector that
    // cannot be had, reported like any other failed allocation.
    if (n >= 0 && static_cast<size_t>(n) < SIZE_MAX / sizeof(double) - 1) {
        v = static_cast<double *>(
            vector_memory.resize(nullptr, (static_cast<size_t>(n) + 1) * sizeof(double)));
    }
    my_assert(v != nullptr, "mallocVect", ECG_LINE_ALLOC, ECG_UNIT);
    return v;
}

void free_vect(double *v) noexcept { vector_memory.resize(v, 0); }
