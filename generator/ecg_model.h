// ecg_model.h - the model's stages over one generation's own context: its
// record, derived values, vectors, random source and memory. Nothing of it
// is process-wide, so any number of generations may run at once, one
// context each. Private to the library, its program and their tests.
#ifndef ECG_MODEL_H
#define ECG_MODEL_H

#include <cstdint>

#include "alloc_hook.h"
#include "heartsim.h"

using EcgParameters = HeartsimParams;

// ---- 1. Failures ---------------------------------------------------------
// The first failure of a generation; the library reports it as a
// HeartsimError, heartsim as its fixed assertion line (ecg_gen_internal.h).
enum EcgFailure {
    ECG_OK = 0,
    ECG_FAIL_RECORD,       // a field out of its range (the record's check)
    ECG_FAIL_DECIMATION,   // internal_rate / output_rate below 1
    ECG_FAIL_STATE_DIM,    // state_dim is not 3
    ECG_FAIL_RR_LENGTH,    // rr_length beyond 2^29
    ECG_FAIL_ALLOC,        // a vector could not be had
    ECG_FAIL_STDEV,        // a spread over fewer than two values
    ECG_FAIL_SPREAD,       // the raw RR series has no spread
    ECG_FAIL_RR_POSITIVE,  // an RR interval not positive or not finite
    ECG_FAIL_RR_ADVANCE,   // an RR interval too small to move the time
    ECG_FAIL_RR_SAMPLE,    // a beat ending outside 1..2^31-2
    ECG_FAIL_RR_INDEX,     // the derivative asked for a time outside the trace
    ECG_FAIL_RANGE,        // the kept samples are all equal
};

// ---- 2. Random source ----------------------------------------------------
struct EcgRandom {
    int64_t state;      // current element of the congruential sequence
    int64_t table[32];  // the shuffle table
    int64_t last;       // the value last taken out of the table
};

// ---- 3. Annotations in the making ----------------------------------------
// Where the model's phase passed an event's angle (wave 0..4, P..T) or the
// beat boundary opposite R (wave ECG_BEAT_BOUNDARY), at internal sample
// `sample` (0-based), in time order.
constexpr int32_t ECG_BEAT_BOUNDARY = 5;
struct EcgCrossing {
    int32_t sample;
    int32_t wave;
};

// ---- 4. Working state ----------------------------------------------------
// Derived values and vectors of the generation in progress. Set-up fills
// the first part; each stage adds its vectors; release_generation frees
// every vector except the samples and the waves handed to the caller.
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
    EcgCrossing *crossings;  // with annotate only
    int64_t crossing_count;
    int64_t crossing_capacity;
    int64_t *wave[5];  // the annotations, 0-based output samples
    int64_t wave_count[5];
};

// ---- 5. One generation's context ------------------------------------------
struct EcgContext {
    EcgParameters params;
    EcgGeneration work;
    EcgRandom random;
    AllocHook memory;
    bool annotate;
    EcgFailure failure;
};

// Records the first failure; returns false, for `return fail(c, ...)`.
inline bool fail(EcgContext &c, EcgFailure f) noexcept {
    if (c.failure == ECG_OK) c.failure = f;
    return false;
}

// ---- 6. Vectors ------------------------------------------------------------
// n + 1 doubles addressed 1..n, or nullptr with ECG_FAIL_ALLOC recorded.
double *ecg_vector(EcgContext &c, int n) noexcept;
void ecg_release(EcgContext &c, void *block) noexcept;

// ---- 7. Stages: each returns false when it failed (c.failure says why) ----
bool setup_generation(EcgContext &c) noexcept;       // derived values, tables, seed
bool generate_rr_tachogram(EcgContext &c) noexcept;  // fills rr_tachogram
bool resample_rr(EcgContext &c) noexcept;            // fills rr_per_sample and nt
bool integrate_model(EcgContext &c) noexcept;        // fills z_trace (and crossings)
double *shape_output(EcgContext &c, uint64_t *count) noexcept;  // decimate, scale, noise
bool annotate_waves(EcgContext &c, const double *out, int64_t nts) noexcept;
void release_generation(EcgContext &c) noexcept;
// The whole generation: the record's check, then the stages; the samples
// (1-based) or nullptr.
double *run_generation(EcgContext &c, uint64_t *count) noexcept;

// The record's conditions, in field order (heartsim_api.cpp).
int check_record(const EcgParameters &p, HeartsimError *error) noexcept;

void complex_fft(double *data, int n, int sign) noexcept;
// Sample standard deviation of x[1..n], denominator n - 1; n must be > 1.
double sample_stdev(const double *x, int n) noexcept;
void pqrst_derivative(EcgContext &c, double t, const double *s, double *d) noexcept;
void rk4_step(EcgContext &c, double *s, double t, double h) noexcept;

float uniform_deviate(EcgRandom &r) noexcept;
void seed_random_source(EcgRandom &r, int32_t seed) noexcept;  // state = -seed

#endif
