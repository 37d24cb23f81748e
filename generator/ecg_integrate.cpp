// ecg_integrate.cpp - from the tachogram to the z trace at the internal rate.
#include <cmath>

#include "ecg_gen_internal.h"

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
int32_t walk_beats(const double *rr, int32_t n, double h, double *fill) {
    double time = 0.0;
    int32_t i = 1;
    int32_t j = 1;
    for (;;) {
        const double next = time + rr[j];
        my_assert(next > time, "resample_rr", ECG_LINE_RR_ADVANCE, ECG_UNIT);
        time = next;
        const double end = std::rint(time / h);
        my_assert(end >= 1.0 && end <= 2147483646.0, "resample_rr", ECG_LINE_RR_SAMPLE, ECG_UNIT);
        j = static_cast<int32_t>(end);
        if (fill != nullptr) {
            for (int32_t k = i; k <= j; ++k) fill[k] = rr[i];
        }
        if (j >= n) return j;
        i = j + 1;
    }
}
}  // namespace

void resample_rr() noexcept {
    EcgGeneration &w = ecg_work;
    const double *rr = w.rr_tachogram;
    const int32_t n = w.rr_length;
    for (int32_t k = 1; k <= n; ++k) {
        my_assert(rr[k] > 0.0 && std::isfinite(rr[k]), "resample_rr", ECG_LINE_RR_POSITIVE,
                  ECG_UNIT);
    }
    w.nt = walk_beats(rr, n, w.internal_step, nullptr);
    w.rr_per_sample = mallocVect(w.nt);
    walk_beats(rr, n, w.internal_step, w.rr_per_sample);
}

// ---- 2. Model derivative -------------------------------------------------
// (x, y) is drawn to the unit circle and turns at 2*pi/RR; z is pushed by
// five Gaussian events at fixed angles and pulled to a small wander at
// hf_center. The angle difference keeps the sign of theta - theta_i and is
// reduced only at 2*pi: it is not wrapped into [-pi, pi).
void pqrst_derivative(double t, const double *s, double *d) noexcept {
    const EcgGeneration &w = ecg_work;
    const double h = w.internal_step;
    // t is never negative, so truncation is the floor; the check keeps the
    // read inside rr_per_sample whatever time a caller passes.
    const double q = t / h;
    my_assert(q >= 0.0 && q < static_cast<double>(w.nt), "pqrst_derivative", ECG_LINE_RR_INDEX,
              ECG_UNIT);
    const double rr = w.rr_per_sample[static_cast<int32_t>(q) + 1];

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
    const double wander = std::sin((ecg_params.hf_center * TWO_PI) * t);
    d[3] = sum - (z + wander * (-0.005));
}

// ---- 3. Runge-Kutta ------------------------------------------------------
// Classic fourth order. The state has exactly three variables (set-up
// refuses any other state_dim), so the work vectors live on the stack:
// k1; k2, later k4; k3, later k3 + k2; the trial state. All 1-based.
void rk4_step(double *s, double t, double h) noexcept {
    double k1[4];
    double k2[4];
    double k3[4];
    double trial[4];
    const double hh = h * 0.5;
    const double th = t + hh;
    pqrst_derivative(t, s, k1);
    for (int i = 1; i <= 3; ++i) trial[i] = s[i] + hh * k1[i];
    pqrst_derivative(th, trial, k2);
    for (int i = 1; i <= 3; ++i) trial[i] = s[i] + hh * k2[i];
    pqrst_derivative(th, trial, k3);
    for (int i = 1; i <= 3; ++i) {
        trial[i] = s[i] + h * k3[i];
        k3[i] = k3[i] + k2[i];
    }
    pqrst_derivative(t + h, trial, k2);
    const double h6 = h / 6.0;
    for (int i = 1; i <= 3; ++i) s[i] = s[i] + h6 * ((k1[i] + k2[i]) + 2.0 * k3[i]);
}

// The state is recorded before it is advanced: entry 1 is z_initial, entry
// k the state after k - 1 steps. Time grows by addition, never as k * h.
void integrate_model() noexcept {
    EcgGeneration &w = ecg_work;
    const int32_t nt = w.nt;
    const double h = w.internal_step;
    w.z_trace = mallocVect(nt);
    double t = 0.0;
    for (int32_t k = 1; k <= nt; ++k) {
        w.z_trace[k] = w.state[3];
        if (k < nt) {
            rk4_step(w.state, t, h);
            t = t + h;
        }
    }
}
