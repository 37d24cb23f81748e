// loader_fscanf.cpp - the loader as it was before it read in blocks, for
// the benchmark's "before" rows: one fscanf(in, "%f", ...) per value into a
// float store that doubles from 128, with the verdicts it gave.
//
//   loader_fscanf [PATH]   the file, or standard input
#include <climits>
#include <cstdio>

#include "bench_input.h"
#include <cstdlib>

int main(int argc, char **argv) {
    FILE *in = bench_input(argc, argv, "loader_fscanf");
    if (in == nullptr) return 1;
    int capacity = 128;
    int n = 0;
    auto *store = static_cast<float *>(malloc(capacity * sizeof(float)));
    bool rejected = false;
    for (;;) {
        float v;
        const int r = fscanf(in, "%f", &v);
        if (r == 1) {
            if (n == capacity) {
                void *grown = capacity <= INT_MAX / 2
                                  ? realloc(store, size_t(capacity) * 2 * sizeof(float))
                                  : nullptr;
                if (grown == nullptr) {
                    fprintf(stderr, "loader_fscanf: out of memory\n");
                    return 1;
                }
                store = static_cast<float *>(grown);
                capacity *= 2;
            }
            store[n++] = v;
            if (feof(in)) break;
        } else {
            rejected = r != EOF || ferror(in) || !feof(in);
            break;
        }
    }
    fprintf(stderr, "loader_fscanf: %d values%s\n", n, rejected ? ", rejected" : "");
    free(store);
    return 0;
}
