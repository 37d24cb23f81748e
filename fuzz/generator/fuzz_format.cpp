// fuzz_format.cpp - every 8 input bytes as a double (least significant byte
// first on every machine, so that a seed is the same value everywhere): the
// signal text of each must be byte for byte what printf's "%lf\n" makes of
// it.
//
// An input is at most VALUES_PER_INPUT doubles: the values are checked one
// by one, so a longer input only repeats the check, and printf of a huge
// value writes hundreds of digits; short inputs let the fuzzer try more
// values in its time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sample_format.h"

static const size_t VALUES_PER_INPUT = 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > VALUES_PER_INPUT * sizeof(double)) size = VALUES_PER_INPUT * sizeof(double);
    for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof bits; i++) bits |= uint64_t{data[at + i]} << (8 * i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        char ours[HEARTSIM_SAMPLE_TEXT_MAX];
        char theirs[400];
        size_t n = format_sample(v, ours);
        int m = std::snprintf(theirs, sizeof theirs, "%lf\n", v);
        if (m < 0 || n != static_cast<size_t>(m) || std::memcmp(ours, theirs, n) != 0) std::abort();
    }
    return 0;
}
