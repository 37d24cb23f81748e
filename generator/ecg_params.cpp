// ecg_params.cpp - the parameter record's defaults.
#include "ecg_model.h"

extern const EcgParameters ecg_default_params;
const EcgParameters ecg_default_params = {
    256,   // beat_count
    256,   // output_rate
    256,   // internal_rate
    60.0,  // hr_mean
    1.0,   // hr_std
    0.1,   // lf_center
    0.25,  // hf_center
    0.01,  // lf_width
    0.01,  // hf_width
    0.5,   // lf_hf_ratio
    3,     // state_dim
    1.0,   // x_initial
    0.04,  // z_initial
    1,     // seed
    0.0,   // noise_amplitude
    0.0,   // y_initial
};

void heartsim_default_params(HeartsimParams *params) {
    if (params != nullptr) *params = ecg_default_params;
}
