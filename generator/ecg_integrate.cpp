// ecg_integrate.cpp - from the tachogram to the z trace at the internal rate.
#include <cmath>

#include "ecg_model.h"

namespace {
constexpr double TWO_PI = 6.283185307179586;

// ---- 1. Resampling -------------------------------------------------------
// One walk over the beats. A beat's length is the tachogram entry at the
// last sample of the previous beat (entry 1 for the first beat); its samples
// i..j are filled with the entry at its first sample. j is the running time
// over h, rounded to nearest even. With fill null the walk only finds nt,
// so that rr_per_sample is sized from the time the beats really take and
// can never be written past its end.
//
// Invariants checked on the way: the running time grows at every beat (an
// entry too small to move it would repeat forever), and every beat ends at
// a sample in 1..2^31-2 (a first entry below half a step would end at 0,
// and the next beat would read slot 0).
// Returns nt, or 0 with the failure recorded.
int32_t walk_beats(EcgContext &c, const double *rr, int32_t n, double h, double *fill) {
    double time = 0.0;
    int32_t i = 1;
    int32_t j = 1;
    for (;;) {
        const double next = time + rr[j];
        if (!(next > time)) {
            fail(c, ECG_FAIL_RR_ADVANCE);
            return 0;
        }
        time = next;
        const double end = std::rint(time / h);
        if (!(end >= 1.0 && end <= 2147483646.0)) {
            fail(c, ECG_FAIL_RR_SAMPLE);
            return 0;
        }
        j = static_cast<int32_t>(end);
        if (fill != nullptr) {
            for (int32_t k = i; k <= j; ++k) fill[k] = rr[i];
        }
        if (j >= n) return j;
        i = j + 1;
    }
}
}  // namespace

bool resample_rr(EcgContext &c) noexcept {
    EcgGeneration &w = c.work;
    const double *rr = w.rr_tachogram;
    const int32_t n = w.rr_length;
    for (int32_t k = 1; k <= n; ++k) {
        if (!(rr[k] > 0.0 && std::isfinite(rr[k]))) return fail(c, ECG_FAIL_RR_POSITIVE);
    }
    w.nt = walk_beats(c, rr, n, w.internal_step, nullptr);
    if (w.nt == 0) return false;
    w.rr_per_sample = ecg_vector(c, w.nt);
    if (w.rr_per_sample == nullptr) return false;
    walk_beats(c, rr, n, w.internal_step, w.rr_per_sample);
    return true;
}

// ---- 2. Model derivative -------------------------------------------------
// (x, y) is drawn to the unit circle and turns at 2*pi/RR; z is pushed by
// five Gaussian events at fixed angles and pulled to a small wander at
// hf_center. The angle difference keeps the sign of theta - theta_i and is
// reduced only at 2*pi: it is not wrapped into [-pi, pi).
void pqrst_derivative(EcgContext &c, double t, const double *s, double *d) noexcept {
    const EcgGeneration &w = c.work;
    const double h = w.internal_step;
    // t is never negative, so truncation is the floor; the check keeps the
    // read inside rr_per_sample whatever time a caller passes (a time
    // outside is recorded as a failure and reads the first entry).
    const double q = t / h;
    int32_t index = 1;
    if (q >= 0.0 && q < static_cast<double>(w.nt)) {
        index = static_cast<int32_t>(q) + 1;
    } else {
        fail(c, ECG_FAIL_RR_INDEX);
    }
    const double rr = w.rr_per_sample[index];

    const double x = s[1];
    const double y = s[2];
    const double z = s[3];
    const double alpha = 1.0 - std::sqrt(x * x + y * y);
    const double omega = TWO_PI / rr;
    const double theta = std::atan2(y, x);
    d[1] = alpha * x - omega * y;
    d[2] = alpha * y + omega * x;

    double sum = 0.0;
    for (int i = 1; i <= 5; ++i) {
        const double delta = std::fmod(theta - w.event_angle[i], TWO_PI);
        const double b = w.event_width[i];
        sum = sum - (w.event_amplitude[i] * delta) * std::exp(((delta * delta) * (-0.5)) / (b * b));
    }
    const double wander = std::sin((c.params.hf_center * TWO_PI) * t);
    d[3] = sum - (z + wander * (-0.005));
}

// ---- 3. Runge-Kutta ------------------------------------------------------
// Classic fourth order. The state has exactly three variables (set-up
// refuses any other state_dim), so the work vectors live on the stack:
// k1; k2, later k4; k3, later k3 + k2; the trial state. All 1-based.
void rk4_step(EcgContext &c, double *s, double t, double h) noexcept {
    double k1[4];
    double k2[4];
    double k3[4];
    double trial[4];
    const double hh = h * 0.5;
    const double th = t + hh;
    pqrst_derivative(c, t, s, k1);
    for (int i = 1; i <= 3; ++i) trial[i] = s[i] + hh * k1[i];
    pqrst_derivative(c, th, trial, k2);
    for (int i = 1; i <= 3; ++i) trial[i] = s[i] + hh * k2[i];
    pqrst_derivative(c, th, trial, k3);
    for (int i = 1; i <= 3; ++i) {
        trial[i] = s[i] + h * k3[i];
        k3[i] = k3[i] + k2[i];
    }
    pqrst_derivative(c, t + h, trial, k2);
    const double h6 = h / 6.0;
    for (int i = 1; i <= 3; ++i) s[i] = s[i] + h6 * ((k1[i] + k2[i]) + 2.0 * k3[i]);
}

// ---- 4. Phase crossings ----------------------------------------------------
namespace {
constexpr double PI = 3.141592653589793;

// The angle difference a - b in [-pi, pi).
double wrapped(double a, double b) {
    double d = a - b;
    if (d >= PI) d -= TWO_PI;
    if (d < -PI) d += TWO_PI;
    return d;
}

bool add_crossing(EcgContext &c, int32_t sample, int32_t wave) {
    EcgGeneration &w = c.work;
    if (w.crossing_count == w.crossing_capacity) {
        const int64_t capacity = w.crossing_capacity > 0 ? 2 * w.crossing_capacity : 1024;
        void *grown = c.memory.resize(w.crossings, static_cast<size_t>(capacity) * sizeof(EcgCrossing));
        if (grown == nullptr) return fail(c, ECG_FAIL_ALLOC);
        w.crossings = static_cast<EcgCrossing *>(grown);
        w.crossing_capacity = capacity;
    }
    w.crossings[w.crossing_count++] = EcgCrossing{sample, wave};
    return true;
}

// The phase moves forwards, a small part of a turn per sample: it passes
// an angle where its difference to it turns from negative to not negative
// by less than half a turn (the other sign change is the far side). The
// beat boundary, opposite R, is looked at first: after it come P ... T.
struct PhaseWatch {
    double angle[6];
    double before[6];
    bool started;
};

bool watch_phase(EcgContext &c, PhaseWatch &pw, int32_t sample) {
    const double *s = c.work.state;
    const double theta = std::atan2(s[2], s[1]);
    static constexpr int ORDER[6] = {ECG_BEAT_BOUNDARY, 0, 1, 2, 3, 4};
    for (int i : ORDER) {
        const double d = wrapped(theta, pw.angle[i]);
        if (pw.started && pw.before[i] < 0.0 && d >= 0.0 && d - pw.before[i] < PI &&
            !add_crossing(c, sample, i)) {
            return false;
        }
        pw.before[i] = d;
    }
    pw.started = true;
    return true;
}
}  // namespace

// The state is recorded before it is advanced: entry 1 is z_initial, entry
// k the state after k - 1 steps. Time grows by addition, never as k * h.
// With annotate, the phase of every recorded state is watched for the
// angles it passes (crossings, 0-based samples).
bool integrate_model(EcgContext &c) noexcept {
    EcgGeneration &w = c.work;
    const int32_t nt = w.nt;
    const double h = w.internal_step;
    w.z_trace = ecg_vector(c, nt);
    if (w.z_trace == nullptr) return false;
    PhaseWatch pw{};
    for (int i = 0; i < 5; ++i) pw.angle[i] = w.event_angle[i + 1];
    pw.angle[ECG_BEAT_BOUNDARY] = PI;
    double t = 0.0;
    for (int32_t k = 1; k <= nt; ++k) {
        w.z_trace[k] = w.state[3];
        if (c.annotate && !watch_phase(c, pw, k - 1)) return false;
        if (k < nt) {
            rk4_step(c, w.state, t, h);
            t = t + h;
        }
    }
    return c.failure == ECG_OK;
}
