// my_assert.cpp - the one definition of the failing branch of my_assert.
#include "my_assert.h"

#include <cstdio>
#include <cstdlib>

void my_assert_fail(const char *func, int line, const char *unit) noexcept {
    std::fprintf(stderr, "ERROR: my_assert FAIL: %s() line %d in %s\n", func, line, unit);
    std::exit(-1);
}
