// viewer_assert.h - the viewer's assertion check.
//
// A failing check writes one fixed line to standard error and ends the
// process with status -1 (seen as 255), so code after a check may rely on
// its condition. Every check names its function, a line number and its
// source unit explicitly: the numbers are part of the program's fixed
// messages, so they must not move when the source is edited, which is why
// __LINE__ is never used here.
#ifndef VIEWER_ASSERT_H
#define VIEWER_ASSERT_H

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void my_assert_fail(const char *func, int line, const char *unit) {
    fprintf(stderr, "ERROR: my_assert FAIL: %s() line %d in %s\n", func, line, unit);
    exit(-1);
}

// my_assert(condition, "function", line, "unit"). A macro, so that the
// failing branch, which does not return, stands at the call for the
// compiler and the analysers to see.
#define my_assert(cond, func, line, unit)                    \
    do {                                                     \
        if (!(cond)) my_assert_fail((func), (line), (unit)); \
    } while (0)

#endif
