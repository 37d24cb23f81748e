// test_alloc.h - the one allocator that tests hand to a module's allocator
// hook (alloc_hook.h) to make an allocation fail on purpose and to see that
// nothing is left over afterwards.
//
// It lets the next n requests for memory through and refuses the one after,
// until told otherwise; releasing never fails and is not counted as a
// request. It keeps a table of the blocks it has handed out that are not
// released yet, so a test can ask what is outstanding; a call that brings
// another old size than the block's, or other user data than
// test_alloc_user(), is a fault it reports with the outstanding blocks. A
// block it did not hand out (one a module took from an earlier hook) is
// released without being counted.
#ifndef TESTS_SUPPORT_TEST_ALLOC_H
#define TESTS_SUPPORT_TEST_ALLOC_H

#include <cstddef>
#include <string>

// The hook; install it with test_alloc_user() as its user data.
void *test_alloc(void *user, void *ptr, size_t old_size, size_t new_size);
void *test_alloc_user(void);

// The next `n` requests succeed and every one after fails; n < 0 lets all
// of them through. Also restarts the counts of requests and refusals.
void test_alloc_fail_after(long n);

// Requests for memory (new blocks and resizes) since the last
// test_alloc_fail_after, refused ones included, and the refused ones.
long test_alloc_requests(void);
long test_alloc_refused(void);

// "" when every block test_alloc handed out has been released and every
// call was right about its block's size and brought the right user data;
// otherwise what is outstanding (blocks and bytes) and the faults seen
// since the last report. Take it after what the module documents as the
// release of what it made (the kit: the pool and its caches emptied).
std::string test_alloc_leaks(void);

// The bound of a sweep over the failing request: an operation that still
// has a request refused after this many is taken for one that never ends.
constexpr long TEST_ALLOC_SWEEP_MAX = 100000;

// Runs attempt() with requests 0, 1, 2, ... refused in turn (the n-th run
// lets n requests through), and stops after the first run in which nothing
// was refused: the operation then had all the memory it asked for, so a new
// allocation in the code is covered without a change to the test. Returns
// the number of runs that had a request refused, or -1 when the bound was
// reached. attempt() checks what it must after each run and releases what
// the operation made.
template <class Attempt>
long test_alloc_sweep(Attempt &&attempt) {
    for (long n = 0; n < TEST_ALLOC_SWEEP_MAX; ++n) {
        test_alloc_fail_after(n);
        attempt(n);
        const bool refused = test_alloc_refused() > 0;
        test_alloc_fail_after(-1);
        if (!refused) return n;
    }
    return -1;
}

#endif
