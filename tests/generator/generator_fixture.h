// generator_fixture.h - a clean generator for every test: default
// parameters, a random source as at process start, no working vectors, the
// C library's allocator.
#ifndef GENERATOR_FIXTURE_H
#define GENERATOR_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "ecg_gen_internal.h"
#include "heartsim_test_control.h"
#include "test_alloc.h"

inline void reset_generator() {
    release_generation();
    ecg_work = EcgGeneration{};
    ecg_params = ecg_default_params;
    random_state = 0;
    for (int64_t &slot : shuffle_table) slot = 0;
    shuffle_last = 0;
    ecg_set_allocator(nullptr, nullptr);
    test_alloc_fail_after(-1);
}

// Hands the generator the test allocator, with its first n requests let
// through and every later one refused.
inline void fail_vectors_after(long n) {
    ecg_set_allocator(test_alloc, test_alloc_user());
    test_alloc_fail_after(n);
}

class Generator : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef ECG_TESTS_UNDER_EMULATOR
        // qemu-user cannot start the test program again, as the threadsafe
        // style does: there the child is only forked.
        GTEST_FLAG_SET(death_test_style, "fast");
#else
        GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
        reset_generator();
    }
    void TearDown() override { reset_generator(); }
};

// The exact stderr of a failed assertion, as a death-test pattern.
inline std::string assert_text(const char *func, int line) {
    return std::string("^ERROR: my_assert FAIL: ") + func + "\\(\\) line " + std::to_string(line) +
           " in ecg_gen\n$";
}

#endif
