// ecg_tachogram.cpp - the RR-interval series from a two-peak spectrum.
//
// Magnitudes and phases are mirrored with different pairings (N+1-j and
// N+2-j), so the spectrum is not conjugate-symmetric: the full complex
// transform is needed and only its real part is kept.
#include <cmath>

#include "ecg_model.h"

namespace {
constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
}  // namespace

// ---- 1. Sample standard deviation of x[1..n], denominator n - 1 ---------
double sample_stdev(const double *x, int n) noexcept {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum = sum + x[i];
    const double mean = sum / static_cast<double>(n);
    double ss = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = x[i] - mean;
        ss = ss + d * d;
    }
    return std::sqrt(ss / static_cast<double>(n - 1));
}

// ---- 2. The tachogram ----------------------------------------------------
bool generate_rr_tachogram(EcgContext &c) noexcept {
    const EcgParameters &p = c.params;
    EcgGeneration &w = c.work;
    const int n = w.rr_length;
    // Fewer than two points have no spread; refuse before touching anything.
    if (n <= 1) return fail(c, ECG_FAIL_STDEV);
    const int half = n / 2;

    // Only the magnitudes of the lower half, the spectrum and the result are
    // stored. Frequency, density and phase are used where they are made,
    // with the same operations, so the series is the same as through
    // separate vectors at half the memory touched.
    double *rr_amplitude = ecg_vector(c, half);
    double *rr_spectrum = ecg_vector(c, 2 * n);
    w.rr_tachogram = ecg_vector(c, n);
    double *rr = w.rr_tachogram;
    if (c.failure != ECG_OK) {
        ecg_release(c, rr_amplitude);
        ecg_release(c, rr_spectrum);
        return false;
    }

    // Frequency of index i, rad/s: index i stands for (i - 1) * df Hz.
    const double df = static_cast<double>(p.internal_rate) / static_cast<double>(n);

    // Two Gaussian densities over angular frequency; the low peak is weighted
    // by lf_hf_ratio before its normalisation.
    const double lf_omega = p.lf_center * TWO_PI;
    const double hf_omega = p.hf_center * TWO_PI;
    const double lf_sigma = p.lf_width * TWO_PI;
    const double hf_sigma = p.hf_width * TWO_PI;
    const double lf_den = lf_sigma * (lf_sigma + lf_sigma);
    const double hf_den = hf_sigma * (hf_sigma + hf_sigma);
    const double lf_norm = std::sqrt(lf_sigma * (lf_sigma * TWO_PI));
    const double hf_norm = std::sqrt(hf_sigma * (hf_sigma * TWO_PI));
    const double a = static_cast<double>(p.internal_rate) * 0.5;
    for (int i = 1; i <= half; ++i) {
        const double f = df * ((2.0 * (i - 1)) * PI);
        const double high = std::exp(((f - hf_omega) * (-(f - hf_omega))) / hf_den) / hf_norm;
        const double low =
            (p.lf_hf_ratio * std::exp(((f - lf_omega) * (-(f - lf_omega))) / lf_den)) / lf_norm;
        rr_amplitude[i] = a * std::sqrt(high + low);
    }
    // Magnitude of point j: rr_amplitude[j] in the lower half, and the upper
    // half mirrors it as n + 1 - j (point half + 1 has the magnitude of
    // point half, point n that of point 1).
    auto point = [&](int j, double amplitude, double phase) {
        rr_spectrum[2 * j - 1] = amplitude * std::cos(phase);
        rr_spectrum[2 * j] = amplitude * std::sin(phase);
    };

    // Phases: the first draws of the run, in increasing spectral index, each
    // used at point k + 1 and, negated, at point n + 1 - k (that is, mirrored
    // as n + 2 - j); 0 Hz and half the rate have phase 0. Fewer than four
    // points draw nothing.
    point(1, rr_amplitude[1], 0.0);
    for (int k = 1; k <= half - 1; ++k) {
        const double phase = static_cast<double>(uniform_deviate(c.random)) * TWO_PI;
        point(k + 1, rr_amplitude[k + 1], phase);
        point(n + 1 - k, rr_amplitude[k], -phase);
    }
    point(half + 1, rr_amplitude[half], 0.0);

    complex_fft(rr_spectrum, n, -1);

    const double r = 1.0 / static_cast<double>(n);
    for (int i = 1; i <= n; ++i) rr[i] = r * rr_spectrum[2 * i - 1];

    // Rescale to the requested spread. The raw mean is kept (scaled), not
    // removed. A series without spread cannot be rescaled: s of 0, or so
    // small that the quotient overflows, or NaN from the spectrum.
    ecg_release(c, rr_amplitude);
    ecg_release(c, rr_spectrum);
    const double s = sample_stdev(rr, n);
    const double rr_scale = w.rr_std / s;
    if (!(s > 0.0 && std::isfinite(rr_scale))) return fail(c, ECG_FAIL_SPREAD);
    for (int i = 1; i <= n; ++i) rr[i] = rr_scale * rr[i];
    for (int i = 1; i <= n; ++i) rr[i] = w.rr_mean + rr[i];
    return true;
}
