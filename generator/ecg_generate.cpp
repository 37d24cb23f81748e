// ecg_generate.cpp - one whole generation: the record's check, the stages
// in their order, and the release of every working vector but the results.
#include <cstdint>

#include "ecg_model.h"

void release_generation(EcgContext &c) noexcept {
    EcgGeneration &w = c.work;
    double **vectors[] = {&w.state,        &w.event_angle,   &w.event_amplitude, &w.event_width,
                          &w.rr_tachogram, &w.rr_per_sample, &w.z_trace};
    for (double **v : vectors) {
        ecg_release(c, *v);
        *v = nullptr;
    }
    ecg_release(c, w.crossings);
    w.crossings = nullptr;
    w.crossing_count = 0;
    w.crossing_capacity = 0;
}

double *run_generation(EcgContext &c, uint64_t *count) noexcept {
    double *samples = nullptr;
    if (check_record(c.params, nullptr) != HEARTSIM_OK) {
        fail(c, ECG_FAIL_RECORD);
    } else if (setup_generation(c) && generate_rr_tachogram(c) && resample_rr(c) &&
               integrate_model(c)) {
        samples = shape_output(c, count);
    }
    release_generation(c);
    return samples;
}
