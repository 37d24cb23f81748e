// gadget_alloc.cpp - the plot gadget's allocator hook.
#include "gadget_alloc.h"
#include "gadget_test_control.h"

namespace {
AllocHook gadget_memory;
}  // namespace

void gadget_set_allocator(AllocFn fn, void *user) { gadget_memory.install(fn, user); }

// A request for 0 bytes gets no block (the hook is not asked).
void *gadget_alloc(size_t size) { return gadget_memory.resize(nullptr, size); }

void gadget_free(void *ptr) { gadget_memory.resize(ptr, 0); }
