// heartsim_api.cpp - the library's C interface: the record's conditions
// and their messages, one generation per call into a result the caller
// owns, and its release. Each call has a context of its own on its stack.
#include <cmath>
#include <cstring>

#include "ecg_model.h"

namespace {
// ---- 1. Messages -----------------------------------------------------------
struct Condition {
    // Lookups go by the row's position, not by this field, so the two have to agree.
    int code;
    // Empty when no single field is at fault, or when check_record passes report the exact one, as
    // for the two widths.
    const char *field;
    const char *message;
};

// Rows stand in the order of the result codes in heartsim.h, because report and heartsim_strerror
// index with the code: HEARTSIM_ERROR_INTERNAL_RATE is 5 and finds row 5. A new code needs its row
// at the same place, and HEARTSIM_ERROR_INTERNAL has to stay last, being the upper limit in
// heartsim_strerror.
constexpr Condition CONDITIONS[] = {
    {HEARTSIM_OK, "", "no error"},
    {HEARTSIM_ERROR_ARGUMENT, "", "the parameter record or the result is a null pointer"},
    {HEARTSIM_ERROR_NOT_FINITE, "", "every double field must be a finite number"},
    {HEARTSIM_ERROR_BEAT_COUNT, "beat_count", "beat_count must be greater than 0"},
    {HEARTSIM_ERROR_OUTPUT_RATE, "output_rate", "output_rate must be greater than 0"},
    {HEARTSIM_ERROR_INTERNAL_RATE, "internal_rate", "internal_rate must be at least output_rate"},
    {HEARTSIM_ERROR_HR_MEAN, "hr_mean", "hr_mean must be greater than 0"},
    {HEARTSIM_ERROR_HR_STD, "hr_std", "hr_std must be at least 0"},
    {HEARTSIM_ERROR_WIDTH, "", "lf_width and hf_width must be greater than 0"},
    {HEARTSIM_ERROR_LF_HF_RATIO, "lf_hf_ratio", "lf_hf_ratio must be at least 0"},
    {HEARTSIM_ERROR_STATE_DIM, "state_dim", "state_dim must be 3"},
    {HEARTSIM_ERROR_NOISE_AMPLITUDE, "noise_amplitude", "noise_amplitude must be at least 0"},
    {HEARTSIM_ERROR_RR_LENGTH, "beat_count",
     "beat_count * 60 / hr_mean * internal_rate must be at most 536870912 samples (the RR "
     "series' length)"},
    {HEARTSIM_ERROR_TOO_SHORT, "beat_count",
     "beat_count * 60 / hr_mean * internal_rate must be more than 1 sample (a standard deviation "
     "over one value)"},
    {HEARTSIM_ERROR_NO_SPREAD, "",
     "lf_center, hf_center, lf_width, hf_width and lf_hf_ratio give an RR spectrum without spread"},
    {HEARTSIM_ERROR_RR_INTERVAL, "hr_std",
     "hr_std is too large for hr_mean: an RR interval is not positive or too short to move time "
     "on"},
    {HEARTSIM_ERROR_TOO_LONG, "internal_rate",
     "a beat ends beyond 2147483646 samples at internal_rate"},
    {HEARTSIM_ERROR_FLAT, "output_rate",
     "internal_rate / output_rate keeps samples that are all equal"},
    {HEARTSIM_ERROR_NO_MEMORY, "", "out of memory"},
    {HEARTSIM_ERROR_INTERNAL, "", "the model read a time outside its trace"},
};

// A non-finite double names its own field.
struct FiniteField {
    const char *field;
    const char *message;
    // A pointer to member lets one loop in check_record read each field from whichever record it
    // is given.
    double HeartsimParams::*member;
};
// The first bad row wins: with hr_mean and y_initial both NaN, hr_mean is named. A new double
// field in the record needs a row here to be checked.
constexpr FiniteField FINITE[] = {
    {"hr_mean", "hr_mean must be a finite number", &HeartsimParams::hr_mean},
    {"hr_std", "hr_std must be a finite number", &HeartsimParams::hr_std},
    {"lf_center", "lf_center must be a finite number", &HeartsimParams::lf_center},
    {"hf_center", "hf_center must be a finite number", &HeartsimParams::hf_center},
    {"lf_width", "lf_width must be a finite number", &HeartsimParams::lf_width},
    {"hf_width", "hf_width must be a finite number", &HeartsimParams::hf_width},
    {"lf_hf_ratio", "lf_hf_ratio must be a finite number", &HeartsimParams::lf_hf_ratio},
    {"x_initial", "x_initial must be a finite number", &HeartsimParams::x_initial},
    {"z_initial", "z_initial must be a finite number", &HeartsimParams::z_initial},
    {"noise_amplitude", "noise_amplitude must be a finite number",
     &HeartsimParams::noise_amplitude},
    {"y_initial", "y_initial must be a finite number", &HeartsimParams::y_initial},
};

// Returns the code it was given, so a caller can describe and return in one statement. The code
// indexes the table unchecked and must be one of the listed results. The texts are string
// literals, so the pointers stored in *error stay valid.
int report(HeartsimError *error, int code, const char *field = nullptr,
           const char *message = nullptr) {
    if (error != nullptr) {
        const Condition &c = CONDITIONS[code];
        *error = HeartsimError{code, field != nullptr ? field : c.field,
                               message != nullptr ? message : c.message};
    }
    return code;
}

// Translates the model's failure into a public code. Both interval failures share one code, since
// hr_std against hr_mean is behind either.
int code_of(EcgFailure f) {
    switch (f) {
        case ECG_OK: return HEARTSIM_OK;
        case ECG_FAIL_RECORD: return HEARTSIM_ERROR_ARGUMENT;  // reported by the check itself
        case ECG_FAIL_DECIMATION: return HEARTSIM_ERROR_INTERNAL_RATE;
        case ECG_FAIL_STATE_DIM: return HEARTSIM_ERROR_STATE_DIM;
        case ECG_FAIL_RR_LENGTH: return HEARTSIM_ERROR_RR_LENGTH;
        case ECG_FAIL_ALLOC: return HEARTSIM_ERROR_NO_MEMORY;
        case ECG_FAIL_STDEV: return HEARTSIM_ERROR_TOO_SHORT;
        case ECG_FAIL_SPREAD: return HEARTSIM_ERROR_NO_SPREAD;
        case ECG_FAIL_RR_POSITIVE:
        case ECG_FAIL_RR_ADVANCE: return HEARTSIM_ERROR_RR_INTERVAL;
        case ECG_FAIL_RR_SAMPLE: return HEARTSIM_ERROR_TOO_LONG;
        case ECG_FAIL_RR_INDEX: return HEARTSIM_ERROR_INTERNAL;
        case ECG_FAIL_RANGE: return HEARTSIM_ERROR_FLAT;
    }
    // Reached only by a value outside the cases above; a new EcgFailure without its own case would
    // be reported as an internal error.
    return HEARTSIM_ERROR_INTERNAL;
}

// The slot before a 1-based vector's first value is where its block starts.
void *vector_block(double *first) { return first != nullptr ? first - 1 : nullptr; }
}  // namespace

// ---- 2. The record's conditions, in field order ---------------------------
int check_record(const EcgParameters &p, HeartsimError *error) noexcept {
    // Runs before the range checks, so a NaN anywhere is reported ahead of, say, a beat_count of
    // 0.
    for (const FiniteField &f : FINITE) {
        if (!std::isfinite(p.*f.member)) {
            return report(error, HEARTSIM_ERROR_NOT_FINITE, f.field, f.message);
        }
    }
    if (p.beat_count <= 0) return report(error, HEARTSIM_ERROR_BEAT_COUNT);
    if (p.output_rate <= 0) return report(error, HEARTSIM_ERROR_OUTPUT_RATE);
    // output_rate is known to be positive by now, so passing this makes internal_rate positive too
    // and their quotient at least 1.
    if (p.internal_rate < p.output_rate) return report(error, HEARTSIM_ERROR_INTERNAL_RATE);
    // Written as a negated comparison, which is also true for NaN; the other checks on doubles
    // follow the same form.
    if (!(p.hr_mean > 0.0)) return report(error, HEARTSIM_ERROR_HR_MEAN);
    if (!(p.hr_std >= 0.0)) return report(error, HEARTSIM_ERROR_HR_STD);
    if (!(p.lf_width > 0.0)) {
        return report(error, HEARTSIM_ERROR_WIDTH, "lf_width", "lf_width must be greater than 0");
    }
    if (!(p.hf_width > 0.0)) {
        return report(error, HEARTSIM_ERROR_WIDTH, "hf_width", "hf_width must be greater than 0");
    }
    if (!(p.lf_hf_ratio >= 0.0)) return report(error, HEARTSIM_ERROR_LF_HF_RATIO);
    if (p.state_dim != 3) return report(error, HEARTSIM_ERROR_STATE_DIM);
    if (!(p.noise_amplitude >= 0.0)) return report(error, HEARTSIM_ERROR_NOISE_AMPLITUDE);
    // The RR series' length as set-up computes it.
    const double samples =
        ((60.0 / p.hr_mean) * static_cast<double>(p.beat_count)) * static_cast<double>(p.internal_rate);
    // Rounds the sample count up to a power of two; the divisor is log10(2). With 100 beats at 60
    // per minute and 256 Hz, samples is 25600, its base-2 logarithm about 14.64, and length 2^15 =
    // 32768.
    const double length = std::exp2(std::ceil(std::log10(samples) / 0.3010299956639812));
    // A product that overflowed to infinity also ends here, before anything is allocated.
    if (!(length <= 536870912.0)) return report(error, HEARTSIM_ERROR_RR_LENGTH);
    // One beat at 60 per minute and 1 Hz gives 1 sample, so length 1, and is refused.
    if (!(length >= 2.0)) return report(error, HEARTSIM_ERROR_TOO_SHORT);
    return report(error, HEARTSIM_OK);
}

// ---- 3. The interface --------------------------------------------------------
extern "C" {

int heartsim_check_params(const HeartsimParams *params, HeartsimError *error) {
    if (params == nullptr) return report(error, HEARTSIM_ERROR_ARGUMENT);
    return check_record(*params, error);
}

int heartsim_generate_with(const HeartsimParams *params, unsigned flags, HeartsimAllocFn fn,
                           void *user, HeartsimSignal *signal, HeartsimError *error) {
    if (params == nullptr || signal == nullptr) return report(error, HEARTSIM_ERROR_ARGUMENT);
    *signal = HeartsimSignal{};
    // *signal is already empty here, so a rejected record leaves nothing to release. Its earlier
    // contents were overwritten, not freed: a signal being reused must go through
    // heartsim_signal_free first.
    const int checked = check_record(*params, error);
    if (checked != HEARTSIM_OK) return checked;

    EcgContext c{};
    c.params = *params;
    // Must precede run_generation, so that the vectors come from the allocator that is later
    // stored in the signal.
    c.memory.install(fn, user);
    c.annotate = (flags & HEARTSIM_ANNOTATE) != 0;
    uint64_t count = 0;
    double *samples = run_generation(c, &count);
    if (samples == nullptr) return report(error, code_of(c.failure));

    // The model's vector is 1-based; moving one slot on gives the caller samples[0 .. count - 1].
    // This is no longer the start of the block, so it cannot be handed to the allocator directly.
    signal->samples = samples + 1;
    signal->count = static_cast<size_t>(count);
    signal->step = c.work.output_step;
    // Ownership of the wave arrays passes to the signal, with their pointers unshifted.
    for (int i = 0; i < HEARTSIM_WAVES; ++i) {
        signal->wave[i] = c.work.wave[i];
        signal->wave_count[i] = static_cast<size_t>(c.work.wave_count[i]);
    }
    // Taken from c.memory rather than from fn, which may be null: heartsim_signal_free reads a
    // null alloc_fn as an empty signal.
    signal->alloc_fn = c.memory.fn;
    signal->alloc_user = c.memory.user;
    return report(error, HEARTSIM_OK);
}

int heartsim_generate(const HeartsimParams *params, unsigned flags, HeartsimSignal *signal,
                      HeartsimError *error) {
    return heartsim_generate_with(params, flags, nullptr, nullptr, signal, error);
}

void heartsim_signal_free(HeartsimSignal *signal) {
    // A released signal has been emptied, so releasing it a second time stops here.
    if (signal == nullptr || signal->alloc_fn == nullptr) return;
    AllocHook memory;
    memory.install(signal->alloc_fn, signal->alloc_user);
    // vector_block undoes the one-slot shift made in heartsim_generate_with; the waves below were
    // not shifted and go back as they are.
    memory.resize(vector_block(signal->samples), 0);
    for (int64_t *wave : signal->wave) memory.resize(wave, 0);
    *signal = HeartsimSignal{};
}

const char *heartsim_strerror(int code) {
    // Keeps the index inside the table. For HEARTSIM_ERROR_NOT_FINITE and HEARTSIM_ERROR_WIDTH the
    // text is the general one, while HeartsimError names the exact field.
    if (code < 0 || code > HEARTSIM_ERROR_INTERNAL) return "unknown error code";
    return CONDITIONS[code].message;
}

}  // extern "C"
