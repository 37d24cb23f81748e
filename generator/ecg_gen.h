// ecg_gen.h - heartsim's generator: the library's model over one
// process-wide record, as the program uses it.
//
// Every failure inside generation ends the process through my_assert with
// status -1; a call that returns has produced a complete signal. Nothing here
// throws. Programs that want failures returned, more than one signal or
// threads use the library itself (heartsim.h).
#ifndef ECG_GEN_H
#define ECG_GEN_H

#include <cstddef>
#include <cstdint>

#include "alloc_hook.h"
#include "ecg_model.h"

// ---- 1. Parameters -------------------------------------------------------
// The record is process-wide and starts with the defaults; the program only
// ever changes seed. Field order is part of the interface.
extern const EcgParameters ecg_default_params;
extern EcgParameters &ecg_params;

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

#endif
