// heartsim_test_control.h - what the generator offers its tests alone: the
// hook its vectors are taken through (ecg_process.cpp) and the stream calls
// of the writing (heartsim.cpp), so that an allocation, a write, the flush
// or the close can be made to fail on purpose.
#ifndef HEARTSIM_TEST_CONTROL_H
#define HEARTSIM_TEST_CONTROL_H

#include <cstddef>
#include <cstdio>

#include "alloc_hook.h"

// Every vector is taken, and given back, through one hook (alloc_hook.h),
// called with `user`; nullptr installs the C library's memory again. A
// vector must be released through the hook it was taken from.
void ecg_set_allocator(AllocFn fn, void *user) noexcept;

// The stream calls of the writing, with the C library's contracts: the C
// library's own unless others are put in their place, so that a write, the
// flush or the close of the output can be made to fail on cue.
struct HeartsimStreamCalls {
    FILE *(*open)(const char *path, const char *mode);
    size_t (*write)(const void *data, size_t size, size_t count, FILE *stream);
    int (*flush)(FILE *stream);
    int (*close)(FILE *stream);
};
// Makes the writing use `calls` (null: the C library's again).
void heartsim_set_stream_calls(const HeartsimStreamCalls *calls) noexcept;

#endif  // HEARTSIM_TEST_CONTROL_H
