// gadget_alloc.cpp - the plot gadget's allocator hook.
#include "gadget_alloc.h"

#include <cstdlib>

namespace {
// realloc itself would not do as the default: realloc(nullptr, 0) may hand
// out a block, where the hook's contract says a size of 0 releases.
void *system_alloc(void *ptr, size_t size) {
    if (size != 0) return std::realloc(ptr, size);
    std::free(ptr);
    return nullptr;
}

GadgetAllocFn hook = system_alloc;
}  // namespace

void gadget_set_allocator(GadgetAllocFn fn) { hook = fn != nullptr ? fn : system_alloc; }

// A request for 0 bytes would be a release to the hook: it gets no block.
void *gadget_alloc(size_t size) { return size != 0 ? hook(nullptr, size) : nullptr; }

void gadget_free(void *ptr) {
    if (ptr != nullptr) hook(ptr, 0);
}
