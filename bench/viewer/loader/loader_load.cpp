// loader_load.cpp - load_signal alone, as the program calls it, for the
// benchmark's "after" rows: no display, nothing but the loading lines.
//
//   loader_load [PATH]   the file, or standard input
#include <cstdio>

#include "bench_input.h"

#include "signal_loader.h"

int main(int argc, char **argv) {
    FILE *in = bench_input(argc, argv, "loader_load");
    if (in == nullptr) return 1;
    int count = 0;
    float *store = load_signal(in, &count);
    release_signal(store);
    return store == nullptr ? 1 : 0;
}
