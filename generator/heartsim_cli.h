// heartsim_cli.h - the pieces of the heartsim program: argument scan, help,
// writing the signal text (one line per sample, see sample_format.h), and
// the whole run.
#ifndef HEARTSIM_CLI_H
#define HEARTSIM_CLI_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- 1. Argument scan ----------------------------------------------------
enum HeartsimAction {
    HEARTSIM_GENERATE,          // generate and write the signal
    HEARTSIM_HELP,              // "-h" met: print help, status 0
    HEARTSIM_MISSING_FILENAME,  // "-f" was the last argument: status 100
};

struct HeartsimOptions {
    bool verbose;             // "-v"
    bool randomize;           // "r" or "-r": seed from the clock
    const char *output_path;  // the argument after the last "-f"; null: stdout
};

// Examines argv[1..argc-1] left to right; every other argument is ignored.
// output_path, when set, points into argv.
HeartsimAction scan_arguments(int argc, const char *const *argv, HeartsimOptions *options) noexcept;

// ---- 2. Help -------------------------------------------------------------
void write_help(FILE *out, const char *program_name) noexcept;

// ---- 3. Signal text ------------------------------------------------------
// Writes samples[1..count] to out. Returns false when the stream reports an
// error, checked after the last write and a flush.
bool write_samples(FILE *out, const double *samples, uint64_t count) noexcept;

// ---- 4. The run ----------------------------------------------------------
// The whole program; returns the exit status.
int heartsim_main(int argc, char **argv) noexcept;

#endif
