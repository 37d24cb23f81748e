// float_bits.h - equality of single-precision results to the last bit:
// the sign of a zero counts, and a place that differs by one unit in the
// last place fails with both values written out in hexadecimal.
#ifndef FLOAT_BITS_H
#define FLOAT_BITS_H

#include <gtest/gtest.h>

#include <cstring>
#include <ios>

inline testing::AssertionResult float_bits_equal(const char *got_text, const char *want_text,
                                                 float got, float want) {
    if (std::memcmp(&got, &want, sizeof got) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << got_text << " is " << std::hexfloat << got << " (" << std::defaultfloat << got
           << "), not " << want_text << " = " << std::hexfloat << want << " (" << std::defaultfloat
           << want << ")";
}

#define EXPECT_FLOAT_BITS(got, want) EXPECT_PRED_FORMAT2(float_bits_equal, got, want)

#endif  // FLOAT_BITS_H
