// test_alloc.h - the one allocator that tests hand to a module's allocator
// hook to make an allocation fail on purpose.
//
// Every module that allocates (ecg_gen, the kit, the plot gadget, the
// loader) takes its memory through one hook with realloc's contract:
//   alloc(nullptr, n)  a new block of n bytes, or nullptr
//   alloc(p, n)        p resized to n bytes, or nullptr with p untouched
//   alloc(p, 0)        p released; returns nullptr
// and a setter that installs a hook (nullptr: the C library's realloc
// again). test_alloc is such a hook: it lets the next n requests for
// memory through and refuses the one after, until told otherwise.
// Releasing never fails and is not counted.
#ifndef TESTS_SUPPORT_TEST_ALLOC_H
#define TESTS_SUPPORT_TEST_ALLOC_H

#include <cstddef>

// realloc's contract, with the failure plan below.
void *test_alloc(void *ptr, size_t size);

// The next `n` requests succeed and every one after fails; n < 0 lets all
// of them through. Also restarts the count of test_alloc_requests.
void test_alloc_fail_after(long n);

// Requests for memory (new blocks and resizes) since the last
// test_alloc_fail_after, refused ones included.
long test_alloc_requests(void);

#endif
