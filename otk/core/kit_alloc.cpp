// kit_alloc.cpp - the kit's one allocator hook, through which its objects,
// texts, glyph cache and draw list take their memory.
//
// A file of its own: the draw list's containers allocate through it, and
// the platform tests, which make draw lists but replace the loop's event
// interface with their own, link it without the object tree and the loop.
#include "core_private.h"

static AllocHook kit_memory;

void *otk_alloc(void *ptr, size_t size) { return kit_memory.resize(ptr, size); }

void otk_alloc_install(AllocFn fn, void *user) { kit_memory.install(fn, user); }
