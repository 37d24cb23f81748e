// gadget_test_control.h - what the plot gadget offers its tests alone: the
// hook its memory is taken through (gadget_alloc.cpp), so that a test can
// make an allocation fail on purpose.
#ifndef GADGET_TEST_CONTROL_H
#define GADGET_TEST_CONTROL_H

#include "alloc_hook.h"

// Installs the hook (alloc_hook.h), called with `user`; nullptr installs the
// C library's memory again. A block must be released through the hook it
// was taken from.
void gadget_set_allocator(AllocFn fn, void *user);

#endif  // GADGET_TEST_CONTROL_H
