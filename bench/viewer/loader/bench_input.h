// bench_input.h - the input of the loader benchmark's programs: the file
// named as the first argument, or standard input.
#ifndef BENCH_LOADER_BENCH_INPUT_H
#define BENCH_LOADER_BENCH_INPUT_H

#include <cstdio>

inline FILE *bench_input(int argc, char **argv, const char *program) {
    FILE *in = argc > 1 ? fopen(argv[1], "r") : stdin;
    if (in == nullptr) fprintf(stderr, "%s: cannot open %s\n", program, argv[1]);
    return in;
}

#endif
