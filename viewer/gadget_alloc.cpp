// gadget_alloc.cpp - the plot gadget's allocator hook.
#include "gadget_alloc.h"
#include "system_alloc.h"

#include <cstdlib>

namespace {
GadgetAllocFn hook = system_alloc;
}  // namespace

void gadget_set_allocator(GadgetAllocFn fn) { hook = fn != nullptr ? fn : system_alloc; }

// A request for 0 bytes would be a release to the hook: it gets no block.
void *gadget_alloc(size_t size) { return size != 0 ? hook(nullptr, size) : nullptr; }

void gadget_free(void *ptr) {
    if (ptr != nullptr) hook(ptr, 0);
}
