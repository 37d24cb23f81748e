// ecg_vectors.cpp - the generator's 1-based vectors and the hook their memory
// comes from.
#include <cstddef>
#include <cstdint>

#include "ecg_gen_internal.h"
#include "system_alloc.h"

namespace {
ecg_alloc_fn vector_alloc = system_alloc;
}  // namespace

void ecg_set_allocator(ecg_alloc_fn fn) noexcept {
    vector_alloc = fn != nullptr ? fn : system_alloc;
}

double *mallocVect(int n) noexcept {
    double *v = nullptr;
    // n + 1 slots; a negative n or a size that overflows is a vector that
    // cannot be had, reported like any other failed allocation.
    if (n >= 0 && static_cast<size_t>(n) < SIZE_MAX / sizeof(double) - 1) {
        v = static_cast<double *>(
            vector_alloc(nullptr, (static_cast<size_t>(n) + 1) * sizeof(double)));
    }
    my_assert(v != nullptr, "mallocVect", ECG_LINE_ALLOC, ECG_UNIT);
    return v;
}

void freeVect(double *v) noexcept {
    if (v != nullptr) vector_alloc(v, 0);
}
