// ecg_shape.cpp - from the z trace to the output samples.
#include "ecg_model.h"

double *shape_output(EcgContext &c, uint64_t *count) noexcept {
    const EcgGeneration &w = c.work;
    const int64_t q = w.decimation_factor;  // set-up guarantees q >= 1
    const int64_t nt = w.nt;
    const int64_t nts = (nt - 1) / q + 1;

    // ---- 1. Decimation -------------------------------------------------------
    double *out = ecg_vector(c, static_cast<int>(nts));
    if (out == nullptr) return nullptr;
    for (int64_t n = 1; n <= nts; ++n) out[n] = w.z_trace[1 + (n - 1) * q];

    // ---- 2. Range and scaling -----------------------------------------------
    double zmin = out[1];
    double zmax = out[1];
    for (int64_t n = 2; n <= nts; ++n) {
        if (out[n] < zmin) {
            zmin = out[n];
        } else if (out[n] > zmax) {
            zmax = out[n];
        }
    }
    // Equal samples (a single kept sample among them) have no range: the
    // scaling would turn every sample into NaN.
    if (!(zmax > zmin)) {
        ecg_release(c, out);
        fail(c, ECG_FAIL_RANGE);
        return nullptr;
    }
    const double range = zmax - zmin;
    for (int64_t n = 1; n <= nts; ++n) out[n] = ((out[n] - zmin) * 1.6) / range - 0.4;

    // The waves are found on the signal without its noise.
    if (c.annotate && !annotate_waves(c, out, nts)) {
        ecg_release(c, out);
        return nullptr;
    }

    // ---- 3. Noise: one draw per sample whatever the amplitude ---------------
    const double a = c.params.noise_amplitude;
    for (int64_t n = 1; n <= nts; ++n) {
        const double u = static_cast<double>(uniform_deviate(c.random));
        out[n] = out[n] + a * (2.0 * u - 1.0);
    }

    *count = static_cast<uint64_t>(nts);
    return out;
}
