// ecg_gen.h - the generator's library: one synthetic ECG signal per call.
//
// Every failure inside generation ends the process through my_assert with
// status -1; a call that returns has produced a complete signal. Nothing here
// throws.
#ifndef ECG_GEN_H
#define ECG_GEN_H

#include <cstddef>
#include <cstdint>

#include "alloc_hook.h"

// ---- 1. Parameters -------------------------------------------------------
// The record is process-wide and starts with the defaults; the program only
// ever changes seed. Field order is part of the interface.
struct EcgParameters {
    int32_t beat_count;     // beats the RR series is sized for
    int32_t output_rate;    // Hz of the written signal
    int32_t internal_rate;  // Hz of the integration
    double hr_mean;         // beats per minute
    double hr_std;          // beats per minute
    double lf_center;       // Hz
    double hf_center;       // Hz; also the baseline wander frequency
    double lf_width;        // Hz
    double hf_width;        // Hz
    double lf_hf_ratio;     // power ratio of the low to the high peak
    int32_t state_dim;      // model variables x, y, z: must be 3
    double x_initial;
    double z_initial;
    int32_t seed;            // seed of the random source
    double noise_amplitude;  // output units
    double y_initial;
};

extern const EcgParameters ecg_default_params;
extern EcgParameters ecg_params;

// ---- 2. Generation ------------------------------------------------------
// Returns a 1-based array of *count samples (slot 0 unused) that the caller
// owns and releases with free_vect; *output_step receives the sample spacing
// in seconds.
double *generate_signal(uint64_t *count, double *output_step) noexcept;

// ---- 3. Clock seed ------------------------------------------------------
// Seeds the C library generator with the calendar time in whole seconds and
// stores its first value in ecg_params.seed.
void randomize_seed() noexcept;

// ---- 4. Vectors and their allocator -------------------------------------
// mallocVect(n) gives n + 1 doubles, addressed 1..n; it never returns null
// (a failed allocation ends the process: mallocVect, line 75).
double *mallocVect(int n) noexcept;
void free_vect(double *v) noexcept;

// Every vector is taken, and given back, through one hook (alloc_hook.h),
// called with `user`; nullptr installs the C library's memory again. A
// vector must be released through the hook it was taken from.
void ecg_set_allocator(AllocFn fn, void *user) noexcept;

#endif
