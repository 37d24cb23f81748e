// ecg_process.cpp - heartsim's one generation: the library's stages over a
// process-wide context, each failure ending the process at its fixed
// assertion point, and the clock seed.
#include <cstdlib>
#include <ctime>

#include "ecg_gen_internal.h"
#include "heartsim_test_control.h"

// ---- 1. The process's record and generation --------------------------------
EcgContext ecg_process = {ecg_default_params, {}, {}, {}, false, ECG_OK};
// These names are references into ecg_process, not copies: a write to ecg_params.seed is what the
// next set-up reads, and ecg_work shows what the last stage left behind.
EcgParameters &ecg_params = ecg_process.params;
EcgGeneration &ecg_work = ecg_process.work;
int64_t &random_state = ecg_process.random.state;
int64_t (&shuffle_table)[32] = ecg_process.random.table;
int64_t &shuffle_last = ecg_process.random.last;

// ---- 2. Assertion points ---------------------------------------------------
namespace {
// A record refused by the library's check ends where the stage that would
// have met it ends.
int record_line(int code, const char **func) {
    *func = "generate_signal";
    // A beat_count of 0, for example, would make set-up compute log10(0), hence an rr_length of 0,
    // and the spread over fewer than two values would refuse it; so it is reported under stdev.
    switch (code) {
        case HEARTSIM_ERROR_OUTPUT_RATE:
        case HEARTSIM_ERROR_INTERNAL_RATE: return ECG_LINE_DECIMATION;
        case HEARTSIM_ERROR_STATE_DIM: return ECG_LINE_STATE_DIM;
        case HEARTSIM_ERROR_RR_LENGTH: return ECG_LINE_RR_LENGTH;
        case HEARTSIM_ERROR_BEAT_COUNT:
        case HEARTSIM_ERROR_HR_MEAN:
        case HEARTSIM_ERROR_TOO_SHORT: *func = "stdev"; return ECG_LINE_STDEV;
        default: return ECG_LINE_RECORD;
    }
}

// Runs a stage on the process's generation; a failure ends the process.
template <typename Stage>
auto checked(Stage stage) {
    // fail() keeps only the first failure, so the field is cleared here to make whatever is found
    // afterwards belong to this stage.
    ecg_process.failure = ECG_OK;
    // The result is kept until the failure has been looked at, so a stage must return a value;
    // callers wrapping a void function return a dummy 0.
    auto result = stage(ecg_process);
    if (ecg_process.failure != ECG_OK) ecg_assert_failure(ecg_process.failure);
    return result;
}
}  // namespace

void ecg_assert_failure(EcgFailure failure) noexcept {
    const char *func = "generate_signal";
    int line = ECG_LINE_RECORD;
    switch (failure) {
        case ECG_OK:
        // ECG_FAIL_RECORD does not say which field was refused, so the check is run again for its
        // code; this relies on the record being unchanged since the failure.
        case ECG_FAIL_RECORD: line = record_line(check_record(ecg_params, nullptr), &func); break;
        case ECG_FAIL_DECIMATION: line = ECG_LINE_DECIMATION; break;
        case ECG_FAIL_STATE_DIM: line = ECG_LINE_STATE_DIM; break;
        case ECG_FAIL_RR_LENGTH: line = ECG_LINE_RR_LENGTH; break;
        case ECG_FAIL_ALLOC: func = "mallocVect"; line = ECG_LINE_ALLOC; break;
        case ECG_FAIL_STDEV: func = "stdev"; line = ECG_LINE_STDEV; break;
        case ECG_FAIL_SPREAD: func = "generate_rr_tachogram"; line = ECG_LINE_SPREAD; break;
        case ECG_FAIL_RR_POSITIVE: func = "resample_rr"; line = ECG_LINE_RR_POSITIVE; break;
        case ECG_FAIL_RR_ADVANCE: func = "resample_rr"; line = ECG_LINE_RR_ADVANCE; break;
        case ECG_FAIL_RR_SAMPLE: func = "resample_rr"; line = ECG_LINE_RR_SAMPLE; break;
        case ECG_FAIL_RR_INDEX: func = "pqrst_derivative"; line = ECG_LINE_RR_INDEX; break;
        case ECG_FAIL_RANGE: func = "shape_output"; line = ECG_LINE_RANGE; break;
    }
    my_assert_fail(func, line, ECG_UNIT);
}

// ---- 3. Generation -----------------------------------------------------------
double *generate_signal(uint64_t *count, double *output_step) noexcept {
    // The working vectors are already released when this returns, but output_step is a plain value
    // that the release leaves alone, so it can still be read (1/256 s with the defaults).
    double *samples = checked([count](EcgContext &c) { return run_generation(c, count); });
    *output_step = ecg_work.output_step;
    return samples;
}

// Called one by one, the stages must run in the order written here, each reading what the one
// before left in ecg_work. Unlike generate_signal, they neither check the record first nor release
// anything: release_generation must come before another set-up, which overwrites the vector
// pointers. Passing the context selects the library's overload, so there is no recursion.
void setup_generation() noexcept { checked([](EcgContext &c) { return setup_generation(c); }); }
void generate_rr_tachogram() noexcept { checked([](EcgContext &c) { return generate_rr_tachogram(c); }); }
void resample_rr() noexcept { checked([](EcgContext &c) { return resample_rr(c); }); }
void integrate_model() noexcept { checked([](EcgContext &c) { return integrate_model(c); }); }
double *shape_output(uint64_t *count) noexcept {
    return checked([count](EcgContext &c) { return shape_output(c, count); });
}
void release_generation() noexcept { release_generation(ecg_process); }

double stdev(const double *x, int n) noexcept {
    my_assert(n > 1, "stdev", ECG_LINE_STDEV, ECG_UNIT);
    return sample_stdev(x, n);
}
// Needs rr_per_sample and nt from resample_rr. With nt 256 and a step of 1/256, t = 1.0 is already
// outside the trace and ends the process.
void pqrst_derivative(double t, const double *s, double *d) noexcept {
    checked([&](EcgContext &c) {
        pqrst_derivative(c, t, s, d);
        return 0;
    });
}
// The last slope is taken at t + h, so that time too must lie inside the trace.
void rk4_step(double *s, double t, double h) noexcept {
    checked([&](EcgContext &c) {
        rk4_step(c, s, t, h);
        return 0;
    });
}

float uniform_deviate() noexcept { return uniform_deviate(ecg_process.random); }
// Only the state is set; for a positive seed the shuffle table is rebuilt at the next draw.
void seed_random_source(int32_t seed) noexcept { seed_random_source(ecg_process.random, seed); }

// ---- 4. Vectors ----------------------------------------------------------------
void ecg_set_allocator(AllocFn fn, void *user) noexcept { ecg_process.memory.install(fn, user); }

double *mallocVect(int n) noexcept {
    return checked([n](EcgContext &c) { return ecg_vector(c, n); });
}

void free_vect(double *v) noexcept { ecg_release(ecg_process, v); }

// ---- 5. Clock seed ---------------------------------------------------------------
void randomize_seed() noexcept {
    // time() fails only where the clock cannot be read at all; its (time_t)-1
    // then still gives a valid, if fixed, seed.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Takes effect at the next set-up, which passes the seed to the random source. Runs started
    // within the same second get the same seed.
    ecg_params.seed = std::rand();
}
