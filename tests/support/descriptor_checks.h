// descriptor_checks.h - what both programs' tests of a closed standard
// descriptor expect of a run: a closed descriptor filled by /dev/null and
// none of the others taken, what reached the open ones, and the one line
// of a descriptor that cannot be filled.
#ifndef TESTS_SUPPORT_DESCRIPTOR_CHECKS_H
#define TESTS_SUPPORT_DESCRIPTOR_CHECKS_H

#include <map>
#include <string>
#include <vector>

#include "child_process.h"

// Compares standard output and error with `out` and `err`, each only while
// it was open: a closed descriptor reaches no pipe, so what was captured
// there is empty whatever the program wrote.
void expect_open_outputs(const ChildResult &r, const std::vector<int> &closed,
                         const std::string &out, const std::string &err);

// `fds` (descriptors_of the running program) holds /dev/null at `closed`,
// `input` (a canonical path) at 0 when 0 is open, and the test's pipes at
// 1 and 2 when they are open.
void expect_standard_descriptors(const std::map<int, std::string> &fds, int closed,
                                 const std::string &input);

// A run whose closed descriptor 1 could not be filled (room for one
// descriptor only) ended with status 1 and its one line.
void expect_unfilled_descriptor_ends_the_run(const ChildResult &r);

#endif
