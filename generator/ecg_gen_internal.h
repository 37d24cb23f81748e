// ecg_gen_internal.h - the stages of heartsim's one generation, each ending
// the process at its fixed assertion point when it fails; for the program,
// the tests and the benchmark. Not installed.
#ifndef ECG_GEN_INTERNAL_H
#define ECG_GEN_INTERNAL_H

#include <cstdint>

#include "ecg_gen.h"
#include "ecg_model.h"
#include "my_assert.h"

// ---- 1. Assertion points and exit statuses --------------------------------
// The unit name and the lines are fixed numbers that users and scripts may
// match on; they do not follow the layout of the source files.
#define ECG_UNIT "ecg_gen"
enum EcgAssertLine {
    ECG_LINE_RECORD = 390,       // generate_signal: every field in its range
    ECG_LINE_DECIMATION = 397,   // generate_signal: decimation factor at least 1
    ECG_LINE_STATE_DIM = 401,    // generate_signal: state_dim is 3
    ECG_LINE_RR_LENGTH = 409,    // generate_signal: rr_length at most 2^29
    ECG_LINE_ALLOC = 75,         // mallocVect: the vector could be allocated
    ECG_LINE_STDEV = 104,        // stdev: more than one value
    ECG_LINE_SPREAD = 190,       // generate_rr_tachogram: raw series has a spread
    ECG_LINE_RR_POSITIVE = 230,  // resample_rr: every entry positive and finite
    ECG_LINE_RR_ADVANCE = 243,   // resample_rr: each beat moves the time forward
    ECG_LINE_RR_SAMPLE = 246,    // resample_rr: a beat ends at sample 1..2^31-2
    ECG_LINE_RR_INDEX = 300,     // pqrst_derivative: time inside the trace
    ECG_LINE_RANGE = 350,        // shape_output: kept samples are not all equal
};

// Ends the process at the assertion point of a generation's failure.
[[noreturn]] void ecg_assert_failure(EcgFailure failure) noexcept;

// heartsim's exit statuses, as fixed as the assertion points (an assertion
// ends with 255, a standard descriptor that cannot be filled with 1).
enum HeartsimExitStatus {
    HEARTSIM_EXIT_ARGUMENTS = 100,  // the arguments are wrong ("-f" without a name)
    HEARTSIM_EXIT_OUTPUT = 101,     // the signal could not be saved
};

// ---- 2. The process's generation ------------------------------------------
extern EcgContext ecg_process;
extern EcgGeneration &ecg_work;
extern int64_t &random_state;
extern int64_t (&shuffle_table)[32];
extern int64_t &shuffle_last;

// ---- 3. Stages over it -----------------------------------------------------
void setup_generation() noexcept;                // derived values, tables, seed
void generate_rr_tachogram() noexcept;           // fills ecg_work.rr_tachogram
void resample_rr() noexcept;                     // fills rr_per_sample and nt
void integrate_model() noexcept;                 // fills z_trace
double *shape_output(uint64_t *count) noexcept;  // decimate, scale, noise
void release_generation() noexcept;

double stdev(const double *x, int n) noexcept;  // n must be > 1 (stdev, 104)
void pqrst_derivative(double t, const double *s, double *d) noexcept;
void rk4_step(double *s, double t, double h) noexcept;

// ---- 4. Its random source --------------------------------------------------
float uniform_deviate() noexcept;
void seed_random_source(int32_t seed) noexcept;  // random_state = -seed

#endif
