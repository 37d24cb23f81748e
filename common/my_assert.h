// my_assert.h - the assertion check of both programs.
//
// A failing check writes "ERROR: my_assert FAIL: func() line N in unit" to
// standard error and ends the process with status -1 (seen as 255). Every
// check names its function, a line number and its source unit explicitly:
// the numbers are part of the programs' fixed messages, which users and
// scripts may match on, so they must not move when the source is edited,
// which is why __LINE__ is never used.
#ifndef MY_ASSERT_H
#define MY_ASSERT_H

[[noreturn]] void my_assert_fail(const char *func, int line, const char *unit) noexcept;

// my_assert(condition, "function", line, "unit"). A macro, so that the
// failing branch, which does not return, stands at the call for the
// compiler and the analysers to see, and code after a check may rely on
// its condition.
#define my_assert(cond, func, line, unit)                    \
    do {                                                     \
        if (!(cond)) my_assert_fail((func), (line), (unit)); \
    } while (0)

#endif
