// gadget_alloc.h - the plot gadget's memory (strip-chart records, value
// arrays): all of it is taken and given back through one hook, so that tests
// can make an allocation fail on purpose.
#ifndef GADGET_ALLOC_H
#define GADGET_ALLOC_H

#include <cstddef>

// The hook has realloc's contract: alloc(nullptr, n) a new block or nullptr,
// alloc(p, n) p resized or nullptr with p untouched, alloc(p, 0) p released
// (returns nullptr). nullptr installs the C library's realloc again. A block
// must be released through the hook it was taken from.
using GadgetAllocFn = void *(*)(void *ptr, size_t size);
void gadget_set_allocator(GadgetAllocFn fn);

// The gadget's own calls: a new block of `size` bytes (nullptr when the hook
// refuses), and its release (nullptr is allowed).
void *gadget_alloc(size_t size);
void gadget_free(void *ptr);

#endif  // GADGET_ALLOC_H
