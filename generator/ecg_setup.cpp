// ecg_setup.cpp - the set-up stage of a generation: derived values, the
// PQRST event table, the model state and the seeding of the random source.
#include <cmath>
#include <cstdint>

#include "ecg_model.h"

bool setup_generation(EcgContext &c) noexcept {
    const EcgParameters &p = c.params;
    EcgGeneration &w = c.work;

    // The factor is checked as a double, before the conversion: a rate of 0
    // or rates of opposite signs give an infinite, NaN or negative quotient,
    // none of which may reach the integer (and a factor below 1 would keep
    // the decimation from ever ending).
    double q = static_cast<double>(p.internal_rate) / static_cast<double>(p.output_rate);
    if (!(q >= 1.0 && q < 2147483648.0)) return fail(c, ECG_FAIL_DECIMATION);
    w.decimation_factor = static_cast<int32_t>(q);

    // The derivative writes exactly x, y and z.
    if (p.state_dim != 3) return fail(c, ECG_FAIL_STATE_DIM);
    w.state = ecg_vector(c, p.state_dim);
    w.event_angle = ecg_vector(c, 5);
    w.event_amplitude = ecg_vector(c, 5);
    w.event_width = ecg_vector(c, 5);
    if (c.failure != ECG_OK) return false;
    w.state[1] = p.x_initial;
    w.state[2] = p.y_initial;
    w.state[3] = p.z_initial;

    w.event_amplitude[1] = 1.2;
    w.event_amplitude[2] = -5.0;
    w.event_amplitude[3] = 30.0;
    w.event_amplitude[4] = -7.5;
    w.event_amplitude[5] = 0.75;
    w.hr_factor = std::sqrt(p.hr_mean / 60.0);
    w.event_width[1] = w.hr_factor * 0.25;
    w.event_width[2] = w.hr_factor * 0.1;
    w.event_width[3] = w.hr_factor * 0.1;
    w.event_width[4] = w.hr_factor * 0.1;
    w.event_width[5] = w.hr_factor * 0.4;
    w.event_angle[1] = std::sqrt(w.hr_factor) * -1.0471975511965976;
    w.event_angle[2] = -0.2617993877991494 * w.hr_factor;
    w.event_angle[3] = 0.0;
    w.event_angle[4] = 0.2617993877991494 * w.hr_factor;
    w.event_angle[5] = 1.5707963267948966;

    w.internal_step = 1.0 / static_cast<double>(p.internal_rate);

    seed_random_source(c.random, p.seed);

    // rr_length: the smallest power of two not below the internal samples the
    // beats take. The divisor is the double nearest log10(2), so for an exact
    // power of two 2^k the quotient is exactly k.
    w.rr_mean = 60.0 / p.hr_mean;
    double samples =
        (w.rr_mean * static_cast<double>(p.beat_count)) * static_cast<double>(p.internal_rate);
    double e = std::log10(samples) / 0.3010299956639812;
    double length = std::exp2(std::ceil(e));
    if (std::isnan(length)) length = 0.0;  // no samples at all: the spread refuses it
    // The spectrum holds 2 * rr_length values, addressed by a 32-bit int.
    if (!(length <= 536870912.0)) return fail(c, ECG_FAIL_RR_LENGTH);
    w.rr_length = static_cast<int32_t>(length);

    w.rr_std = (p.hr_std * 60.0) / (p.hr_mean * p.hr_mean);
    w.output_step = 1.0 / static_cast<double>(p.output_rate);
    return true;
}
