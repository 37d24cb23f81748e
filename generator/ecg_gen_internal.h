// ecg_gen_internal.h - the stages of generate_signal, for the library's own
// files, the tests and the benchmark. Not installed; callers use ecg_gen.h.
#ifndef ECG_GEN_INTERNAL_H
#define ECG_GEN_INTERNAL_H

#include <cstdint>

#include "ecg_gen.h"
#include "my_assert.h"

// ---- 1. Assertion points -------------------------------------------------
// The unit name and the lines are fixed numbers that users and scripts may
// match on; they do not follow the layout of the source files.
#define ECG_UNIT "ecg_gen"
enum EcgAssertLine {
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

// ---- 2. Working state ----------------------------------------------------
// Derived values and vectors of the generation in progress. Set-up fills
// the first part; each stage adds its vectors; release_generation frees
// every vector except the samples handed to the caller.
struct EcgGeneration {
    int32_t decimation_factor;
    double internal_step;
    double output_step;
    double rr_mean;
    double rr_std;
    int32_t rr_length;
    double hr_factor;
    double *state;        // x, y, z at slots 1..3
    double *event_angle;  // P, Q, R, S, T at slots 1..5
    double *event_amplitude;
    double *event_width;
    double *rr_tachogram;   // rr_length entries, seconds
    double *rr_per_sample;  // nt entries, seconds
    int32_t nt;             // internal samples
    double *z_trace;        // nt entries
};
extern EcgGeneration ecg_work;

// ---- 3. Stages -----------------------------------------------------------
void setup_generation() noexcept;                // derived values, tables, seed
void generate_rr_tachogram() noexcept;           // fills ecg_work.rr_tachogram
void resample_rr() noexcept;                     // fills rr_per_sample and nt
void integrate_model() noexcept;                 // fills z_trace
double *shape_output(uint64_t *count) noexcept;  // decimate, scale, noise
void release_generation() noexcept;

void complex_fft(double *data, int n, int sign) noexcept;
double stdev(const double *x, int n) noexcept;
void pqrst_derivative(double t, const double *s, double *d) noexcept;
void rk4_step(double *s, double t, double h) noexcept;

// ---- 4. Random source ----------------------------------------------------
float uniform_deviate() noexcept;
void seed_random_source(int32_t seed) noexcept;  // random_state = -seed
extern int64_t random_state;
extern int64_t shuffle_table[32];
extern int64_t shuffle_last;

#endif
