// float_bits.h - equality of single-precision results to the last bit:
// the sign of a zero counts, and so does a NaN's every bit; a place that
// differs fails with both values written out in hexadecimal, their raw
// bits included (a NaN's hexadecimal form is only "nan").
#ifndef FLOAT_BITS_H
#define FLOAT_BITS_H

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <sstream>

inline testing::AssertionResult float_bits_equal(const char *got_text, const char *want_text,
                                                 float got, float want) {
    const uint32_t got_bits = std::bit_cast<uint32_t>(got);
    const uint32_t want_bits = std::bit_cast<uint32_t>(want);
    if (got_bits == want_bits) return testing::AssertionSuccess();
    auto write = [](std::ostringstream &s, float value, uint32_t bits) {
        s << std::hexfloat << value << " (" << std::defaultfloat << std::setprecision(9) << value
          << ", bits 0x" << std::hex << std::setw(8) << std::setfill('0') << bits << std::dec
          << std::setfill(' ') << ")";
    };
    std::ostringstream s;
    s << got_text << " is ";
    write(s, got, got_bits);
    s << ", not " << want_text << " = ";
    write(s, want, want_bits);
    return testing::AssertionFailure() << s.str();
}

#define EXPECT_FLOAT_BITS(got, want) EXPECT_PRED_FORMAT2(float_bits_equal, got, want)

#endif  // FLOAT_BITS_H
