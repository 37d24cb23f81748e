/* heartsim.h - synthetic ECG signals from a program, in C or C++.
 *
 * One call generates one signal from a parameter record into a result the
 * caller owns: the samples (0-based, in time order), their spacing and, on
 * request, the sample of every P, Q, R, S and T wave. Nothing here keeps
 * state between calls and nothing ends the process: every failure is a
 * returned code with a message naming the field at fault, and calls from
 * many threads at once are safe. Link with `pkg-config --libs heartsim`.
 */
#ifndef HEARTSIM_H
#define HEARTSIM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The parameter record, in the model's own field order. */
typedef struct HeartsimParams {
    int32_t beat_count;     /* beats the RR series is sized for (256) */
    int32_t output_rate;    /* Hz of the samples (256) */
    int32_t internal_rate;  /* Hz of the integration, at least output_rate (256) */
    double hr_mean;         /* beats per minute (60) */
    double hr_std;          /* beats per minute (1) */
    double lf_center;       /* Hz, low-frequency peak of the RR spectrum (0.1) */
    double hf_center;       /* Hz, high-frequency peak; also the baseline wander (0.25) */
    double lf_width;        /* Hz, standard deviation of the low peak (0.01) */
    double hf_width;        /* Hz, standard deviation of the high peak (0.01) */
    double lf_hf_ratio;     /* power of the low peak over the high one (0.5) */
    int32_t state_dim;      /* model variables x, y, z: must be 3 */
    double x_initial;       /* model units (1) */
    double z_initial;       /* model units (0.04) */
    int32_t seed;           /* seed of the random source (1) */
    double noise_amplitude; /* output units, amplitude of uniform noise (0) */
    double y_initial;       /* model units (0) */
} HeartsimParams;

/* Fills *params with the defaults, those of the heartsim program. */
void heartsim_default_params(HeartsimParams *params);

/* Result codes; HEARTSIM_OK is 0. */
enum {
    HEARTSIM_OK = 0,
    HEARTSIM_ERROR_ARGUMENT,        /* a null record or result */
    HEARTSIM_ERROR_NOT_FINITE,      /* a double field is infinite or NaN */
    HEARTSIM_ERROR_BEAT_COUNT,      /* beat_count > 0 */
    HEARTSIM_ERROR_OUTPUT_RATE,     /* output_rate > 0 */
    HEARTSIM_ERROR_INTERNAL_RATE,   /* internal_rate >= output_rate */
    HEARTSIM_ERROR_HR_MEAN,         /* hr_mean > 0 */
    HEARTSIM_ERROR_HR_STD,          /* hr_std >= 0 */
    HEARTSIM_ERROR_WIDTH,           /* lf_width > 0, hf_width > 0 */
    HEARTSIM_ERROR_LF_HF_RATIO,     /* lf_hf_ratio >= 0 */
    HEARTSIM_ERROR_STATE_DIM,       /* state_dim = 3 */
    HEARTSIM_ERROR_NOISE_AMPLITUDE, /* noise_amplitude >= 0 */
    HEARTSIM_ERROR_RR_LENGTH,       /* the RR series fits 2^29 entries */
    HEARTSIM_ERROR_TOO_SHORT,       /* the RR series has 2 entries or more */
    HEARTSIM_ERROR_NO_SPREAD,       /* the RR spectrum gives a series with a spread */
    HEARTSIM_ERROR_RR_INTERVAL,     /* every RR interval positive and moving time on */
    HEARTSIM_ERROR_TOO_LONG,        /* every beat ends within 2^31 - 2 samples */
    HEARTSIM_ERROR_FLAT,            /* the kept samples are not all equal */
    HEARTSIM_ERROR_NO_MEMORY,       /* an allocation failed */
    HEARTSIM_ERROR_INTERNAL         /* a model invariant broke */
};

/* What went wrong: the code, the field at fault (or "" when none is), and
 * a whole sentence naming it. Both texts are constants. */
typedef struct HeartsimError {
    int code;
    const char *field;
    const char *message;
} HeartsimError;

/* The waves, in their order within a beat. */
enum { HEARTSIM_P, HEARTSIM_Q, HEARTSIM_R, HEARTSIM_S, HEARTSIM_T, HEARTSIM_WAVES };

/* Flags of heartsim_generate. */
enum { HEARTSIM_ANNOTATE = 1 };

/* An allocator: fn(user, NULL, 0, n) a new block of n bytes or NULL;
 * fn(user, p, old, n) p resized; fn(user, p, old, 0) p released. */
typedef void *(*HeartsimAllocFn)(void *user, void *ptr, size_t old_size, size_t new_size);

/* A generated signal. wave[w][0 .. wave_count[w] - 1] are the samples of
 * wave w (HEARTSIM_P ...), increasing; within one beat P < Q < R < S < T,
 * and a beat cut by either end of the signal keeps the waves it has. The
 * waves are NULL and their counts 0 without HEARTSIM_ANNOTATE. */
typedef struct HeartsimSignal {
    double *samples;
    size_t count;
    double step; /* seconds between two samples */
    int64_t *wave[HEARTSIM_WAVES];
    size_t wave_count[HEARTSIM_WAVES];
    HeartsimAllocFn alloc_fn; /* what releases it; not for the caller */
    void *alloc_user;
} HeartsimSignal;

/* Checks the record alone. Returns HEARTSIM_OK or the code of the first
 * condition it breaks, in field order, and describes it in *error (may be
 * NULL). */
int heartsim_check_params(const HeartsimParams *params, HeartsimError *error);

/* Generates one signal into *signal, which heartsim_signal_free releases.
 * flags: 0 or HEARTSIM_ANNOTATE. On failure *signal holds nothing to
 * release and *error (may be NULL) says why. */
int heartsim_generate(const HeartsimParams *params, unsigned flags, HeartsimSignal *signal,
                      HeartsimError *error);

/* The same with the memory of one allocator; NULL fn means the C
 * library's. */
int heartsim_generate_with(const HeartsimParams *params, unsigned flags, HeartsimAllocFn fn,
                           void *user, HeartsimSignal *signal, HeartsimError *error);

/* Releases what a successful generation gave and empties *signal; an
 * empty signal is left as it is. */
void heartsim_signal_free(HeartsimSignal *signal);

/* The message of a code, for codes kept without their HeartsimError. */
const char *heartsim_strerror(int code);

#ifdef __cplusplus
}
#endif

#endif
