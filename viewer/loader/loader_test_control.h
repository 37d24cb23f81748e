// loader_test_control.h - what the loader offers its tests alone: the hook
// its store is taken through (signal_loader.cpp), so that a test can watch
// the store grow and make an allocation fail on purpose.
#ifndef LOADER_TEST_CONTROL_H
#define LOADER_TEST_CONTROL_H

#include "alloc_hook.h"

// The store is taken, grown and released through one hook (alloc_hook.h),
// called with `user`; nullptr installs the C library's memory again. A
// store must be released through the hook it was taken from.
void wavescope_set_allocator(AllocFn fn, void *user);

#endif  // LOADER_TEST_CONTROL_H
