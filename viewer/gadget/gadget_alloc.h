// gadget_alloc.h - the plot gadget's memory (strip-chart records, value
// arrays): all of it is taken and given back through one hook, so that tests
// can make an allocation fail on purpose.
#ifndef GADGET_ALLOC_H
#define GADGET_ALLOC_H

#include <cstddef>

// The gadget's own calls: a new block of `size` bytes (nullptr when the hook
// refuses), and its release (nullptr is allowed).
void *gadget_alloc(size_t size);
void gadget_free(void *ptr);

#endif  // GADGET_ALLOC_H
