/* c_interface.c - the header and the shared library as a C program sees
 * them: a default signal with its waves, and a refused record's message.
 * Exits 0 when all holds, 1 with a line on standard error otherwise. */
#include <stdio.h>
#include <string.h>

#include <heartsim.h>

static int failed(const char *what) {
    fprintf(stderr, "c_interface: %s\n", what);
    return 1;
}

int main(void) {
    HeartsimParams params;
    HeartsimSignal signal;
    HeartsimError error;
    heartsim_default_params(&params);
    params.hr_mean = 80.0;
    params.noise_amplitude = 0.05;
    if (heartsim_generate(&params, HEARTSIM_ANNOTATE, &signal, &error) != HEARTSIM_OK) {
        return failed(error.message);
    }
    if (signal.count < 60000 || signal.step != 1.0 / 256.0) return failed("count or step");
    if (signal.wave_count[HEARTSIM_R] < 300) return failed("too few R waves");
    heartsim_signal_free(&signal);

    params.output_rate = 0;
    if (heartsim_generate(&params, 0, &signal, &error) != HEARTSIM_ERROR_OUTPUT_RATE ||
        strcmp(error.field, "output_rate") != 0 || signal.samples != NULL) {
        return failed("output_rate 0 was not refused");
    }
    return 0;
}
