// ecg_vectors.cpp - a generation's 1-based vectors, from its own allocator.
#include <cstddef>
#include <cstdint>

#include "ecg_model.h"

double *ecg_vector(EcgContext &c, int n) noexcept {
    double *v = nullptr;
    // n + 1 slots; a negative n or a size that overflows is a vector that
    // cannot be had, reported like any other failed allocation.
    if (n >= 0 && static_cast<size_t>(n) < SIZE_MAX / sizeof(double) - 1) {
        v = static_cast<double *>(
            c.memory.resize(nullptr, (static_cast<size_t>(n) + 1) * sizeof(double)));
    }
    if (v == nullptr) fail(c, ECG_FAIL_ALLOC);
    return v;
}

void ecg_release(EcgContext &c, void *block) noexcept { c.memory.resize(block, 0); }
