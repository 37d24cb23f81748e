// heartsim.cpp - command line, help, writing of the signal text and the run
// of heartsim.
//
// Exit statuses: 0 success or help, else one of the table beside the
// assertion points (ecg_gen_internal.h).
#include <cinttypes>
#include <cstring>

#include "ecg_gen_internal.h"
#include "heartsim_cli.h"
#include "heartsim_test_control.h"
#include "sample_format.h"

// ---- 1. Argument scan ----------------------------------------------------
HeartsimAction scan_arguments(int argc, const char *const *argv,
                              HeartsimOptions *options) noexcept {
    *options = HeartsimOptions{false, false, nullptr};
    // Starts past the program name. Unknown words match no test and fall through, so a misspelt
    // option still ends in HEARTSIM_GENERATE.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg == nullptr) break;  // argv ends with a null pointer
        // Returns on the spot, so arguments after "-h" are not looked at, not even an "-f" without
        // its name.
        if (std::strcmp(arg, "-h") == 0) return HEARTSIM_HELP;
        if (std::strcmp(arg, "-v") == 0) {
            options->verbose = true;
        } else if (std::strcmp(arg, "r") == 0 || std::strcmp(arg, "-r") == 0) {
            // The help offers "-r"; the bare word is the older spelling.
            options->randomize = true;
        } else if (std::strcmp(arg, "-f") == 0) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) return HEARTSIM_MISSING_FILENAME;
            // The extra step over the name keeps it from being scanned as an option. A later "-f"
            // overwrites the pointer: "-f a -f b" writes to b.
            options->output_path = argv[++i];  // verbatim, even "-h"
        }
    }
    return HEARTSIM_GENERATE;
}

// ---- 2. Help -------------------------------------------------------------
void write_help(FILE *out, const char *program_name) noexcept {
    std::fprintf(out, "Program to generate pseudo random ECG signal ver. %s\n", HEARTSIM_VERSION);
    std::fprintf(out, "Version $Id: heartsim 809 2022-02-20 21:21:56Z devel $\n");
    std::fprintf(out, "Usage:\n");
    std::fprintf(out, "%s [-h] [-v] [-r] [-f fname]\n", program_name);
    std::fprintf(
        out,
        "-h\t\t Print this help\n-v\t\t Print verbose info to stderr such as signal properties\n"
        "-r\t\t Randomize seed in signal generator\n-f fname\t Store signal to the fname file "
        "instead of stdout\n");
}

// ---- 3. Signal text ------------------------------------------------------
static const HeartsimStreamCalls c_library_calls = {
    [](const char *path, const char *mode) { return std::fopen(path, mode); },
    [](const void *data, size_t size, size_t count, FILE *stream) {
        return std::fwrite(data, size, count, stream);
    },
    [](FILE *stream) { return std::fflush(stream); },
    [](FILE *stream) { return std::fclose(stream); },
};
// One table for the whole process. The pointer is kept, not a copy, so a table installed by
// heartsim_set_stream_calls must outlive the writing.
static const HeartsimStreamCalls *calls_in_use = &c_library_calls;

void heartsim_set_stream_calls(const HeartsimStreamCalls *calls) noexcept {
    calls_in_use = calls ? calls : &c_library_calls;
}

// The text is gathered in one static block, so two calls must not overlap in time. A count of 0
// writes nothing but still flushes.
bool write_samples(FILE *out, const double *samples, uint64_t count) noexcept {
    static char block[1 << 16];
    size_t used = 0;
    bool ok = true;
    for (uint64_t n = 1; n <= count && ok; ++n) {
        // format_sample is given no length, so room for the longest text must exist before it
        // runs. used stays within the block, so the subtraction cannot wrap.
        if (sizeof block - used < HEARTSIM_SAMPLE_TEXT_MAX) {
            ok = calls_in_use->write(block, 1, used, out) == used;
            used = 0;
        }
        // Samples are 1-based and samples[0] is not read. After a failed write this sample is
        // still formatted, but the loop then ends and the last write is skipped.
        used += format_sample(samples[n], block + used);
    }
    if (ok && used > 0) ok = calls_in_use->write(block, 1, used, out) == used;
    // Buffered text can fail as late as here, so the flush result counts as much as the writes; it
    // runs even when ok is already false.
    if (calls_in_use->flush(out) != 0) ok = false;
    return ok && std::ferror(out) == 0;
}

// ---- 4. The run ----------------------------------------------------------
int heartsim_main(int argc, char **argv) noexcept {
    const char *program_name = (argc > 0 && argv[0] != nullptr) ? argv[0] : "heartsim";
    HeartsimOptions options;
    switch (scan_arguments(argc, argv, &options)) {
        case HEARTSIM_HELP:
            write_help(stderr, program_name);
            return 0;
        case HEARTSIM_MISSING_FILENAME:
            std::fprintf(stderr, "ERORR: filename must be given for -f\n");
            write_help(stderr, program_name);
            std::fprintf(stderr, "ERROR: Input arguments\n");
            return HEARTSIM_EXIT_ARGUMENTS;
        case HEARTSIM_GENERATE:
            break;
    }
    // Has to come before generate_signal: a seed set after the draws would change nothing.
    if (options.randomize) randomize_seed();

    uint64_t count = 0;
    double step = 0.0;
    // The vector belongs to this function from here on, so each later return has to pass free_vect
    // first.
    double *samples = generate_signal(&count, &step);

    // The report goes to stderr because stdout may be carrying the signal itself.
    if (options.verbose) {
        std::fprintf(stderr, "VERBOSE: Signal step size: %lf\n", step);
        std::fprintf(stderr, "VERBOSE: Signal no. of samples: %" PRIu64 "\n", count);
        if (options.output_path != nullptr) {
            std::fprintf(stderr, "VERBOSE: Save the signal to \"%s\"\n", options.output_path);
        }
    }

    FILE *out = stdout;
    if (options.output_path != nullptr) {
        // Mode "w" empties an existing file, so opening only now leaves the file untouched when
        // the run ends earlier, as with help.
        out = calls_in_use->open(options.output_path, "w");
        if (out == nullptr) {
            free_vect(samples);
            std::fprintf(stderr, "ERROR: Cannot save output file\n");
            return HEARTSIM_EXIT_OUTPUT;
        }
    }
    // A full disk or a failed write shows up in the stream's error state, or
    // only when the last buffer is flushed by fclose; either fails the run.
    bool ok = write_samples(out, samples, count);
    // The test of out comes first so that stdout is not closed here; write_samples has flushed it.
    // A named file is closed even when writing failed.
    if (out != stdout && calls_in_use->close(out) != 0) ok = false;
    free_vect(samples);
    if (!ok) {
        std::fprintf(stderr, "ERROR: Cannot save output file\n");
        return HEARTSIM_EXIT_OUTPUT;
    }
    return 0;
}
