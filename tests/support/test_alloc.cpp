#include "test_alloc.h"

#include <cstdlib>

static long remaining = -1;  // requests still allowed; < 0: no limit
static long requests = 0;

void *test_alloc(void *ptr, size_t size) {
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    ++requests;
    if (remaining == 0) return nullptr;
    if (remaining > 0) --remaining;
    return std::realloc(ptr, size);
}

void test_alloc_fail_after(long n) {
    remaining = n < 0 ? -1 : n;
    requests = 0;
}

long test_alloc_requests(void) { return requests; }
