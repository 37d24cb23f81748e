// float_bits.h - equality of single-precision results to the last bit:
// the sign of a zero counts, and a place that differs by one unit in the
// last place fails with both values written out in hexadecimal.
#ifndef FLOAT_BITS_H
#define FLOAT_BITS_H

#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <sstream>

inline testing::AssertionResult float_bits_equal(const char *got_text, const char *want_text,
                                                 float got, float want) {
    if (std::memcmp(&got, &want, sizeof got) == 0) return testing::AssertionSuccess();
    std::ostringstream s;
    s << got_text << " is " << std::hexfloat << got << " (" << std::defaultfloat
      << std::setprecision(9) << got << "), not " << want_text << " = " << std::hexfloat << want
      << " (" << std::defaultfloat << want << ")";
    return testing::AssertionFailure() << s.str();
}

#define EXPECT_FLOAT_BITS(got, want) EXPECT_PRED_FORMAT2(float_bits_equal, got, want)

#endif  // FLOAT_BITS_H
