// ecg_generate.cpp - generate_signal: the stages of one generation in their
// order, and the release of every working vector but the samples.
#include <cstdint>

#include "ecg_gen_internal.h"

void release_generation() noexcept {
    EcgGeneration &w = ecg_work;
    double **vectors[] = {&w.state,        &w.event_angle,   &w.event_amplitude, &w.event_width,
                          &w.rr_tachogram, &w.rr_per_sample, &w.z_trace};
    for (double **v : vectors) {
        free_vect(*v);
        *v = nullptr;
    }
}

double *generate_signal(uint64_t *count, double *output_step) noexcept {
    setup_generation();
    generate_rr_tachogram();
    resample_rr();
    integrate_model();
    double *samples = shape_output(count);
    *output_step = ecg_work.output_step;
    release_generation();
    return samples;
}
