// kit_alloc.cpp - the kit's one allocator hook, through which its objects,
// texts, glyph table and draw list take their memory.
//
// A file of its own: the draw list's containers allocate through it, and
// the platform tests, which make draw lists but replace the loop's event
// interface with their own, link it without the object tree and the loop.
#include "platform_seam.h"

#include <cstdlib>

// realloc(p, 0) need not free; the hook's contract says it does.
static void *system_alloc(void *ptr, size_t size) {
    if (size == 0) {
        free(ptr);
        return nullptr;
    }
    return realloc(ptr, size);
}

static OtkAllocFn allocator = system_alloc;

void *otk_alloc(void *ptr, size_t size) { return allocator(ptr, size); }

void otk_alloc_install(OtkAllocFn alloc) { allocator = alloc ? alloc : system_alloc; }
