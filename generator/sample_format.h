// sample_format.h - the signal text of one sample: what "%lf\n" gives.
#ifndef SAMPLE_FORMAT_H
#define SAMPLE_FORMAT_H

#include <cstddef>

// Longest line: "-" then 309 integer digits, ".", 6 decimals and "\n".
constexpr size_t HEARTSIM_SAMPLE_TEXT_MAX = 320;

// Writes the bytes that "%lf\n" gives for v into buf (at least
// HEARTSIM_SAMPLE_TEXT_MAX bytes) and returns their number. No terminating
// zero.
size_t format_sample(double v, char *buf) noexcept;

#endif
