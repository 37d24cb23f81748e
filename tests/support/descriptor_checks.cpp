// descriptor_checks.cpp - the expectations of descriptor_checks.h.
#include "descriptor_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// A descriptor counts as open unless `closed` lists it: with `closed` = {1} the output comparison
// is skipped and r.err is still compared.
void expect_open_outputs(const ChildResult &r, const std::vector<int> &closed,
                         const std::string &out, const std::string &err) {
    auto is_open = [&](int fd) {
        return std::find(closed.begin(), closed.end(), fd) == closed.end();
    };
    if (is_open(1)) {
        // Compared as a bool so that a failure prints the size and the first 200 bytes, not both
        // texts in full.
        EXPECT_TRUE(r.out == out) << "standard output differs (" << r.out.size()
                                  << " bytes): " << r.out.substr(0, 200);
    }
    if (is_open(2)) {
        EXPECT_EQ(r.err, err);
    }
}

void expect_standard_descriptors(const std::map<int, std::string> &fds, int closed,
                                 const std::string &input) {
    for (int fd = 0; fd <= 2; ++fd) {
        const auto found = fds.find(fd);
        // A descriptor missing from the map becomes "(none)", which fails the comparisons below
        // with a readable value.
        const std::string target = found != fds.end() ? found->second : "(none)";
        if (fd == closed)
            EXPECT_EQ(target, "/dev/null") << "descriptor " << fd;
        else if (fd == 0)
            EXPECT_EQ(target, input);
        else
            EXPECT_EQ(target.rfind("pipe:", 0), 0u) << "descriptor " << fd << ": " << target;
    }
}

void expect_unfilled_descriptor_ends_the_run(const ChildResult &r) {
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out);
    // r.status holds an exit status only when the child exited; after a signal it keeps its
    // initial -1, so this comes before the status check.
    ASSERT_TRUE(r.exited) << child_report(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ERROR: Cannot open /dev/null in place of closed descriptor 1: " +
                         std::string(strerror(EMFILE)) + "\n");
}
