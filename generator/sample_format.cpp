// sample_format.cpp - the signal text of one sample, byte for byte what
// printf's "%lf\n" makes of it, without going through printf.
//
// "%lf" is the correctly rounded conversion to six decimals, ties to even,
// with a minus sign whenever the sign bit is set (so -0.000000 too).
// Below 2^32 it is done exactly in integers: with |v| = m * 2^-s
// (m < 2^53), |v| * 10^6 = m * 10^6 / 2^s, whose quotient and remainder a
// 128-bit integer holds; the remainder against 2^(s-1) gives the rounding.
// Larger values go to std::to_chars (the same correctly rounded
// conversion); NaN and infinity take printf's own spelling ("-nan", "inf").
#include "sample_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint64_t MILLION = 1000000;

size_t format_small(double v, char *buf) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int shift = 1074;  // subnormal: |v| = m * 2^-1074
    if (biased != 0) {
        m |= uint64_t{1} << 52;
        shift = 1075 - biased;  // at least 21 below 2^32
    }
    uint64_t scaled = 0;  // round(|v| * 10^6), below 2^52
    // m * 10^6 < 2^73, so for shift >= 74 the quotient is 0 and the
    // remainder below one half: the value rounds to zero.
    if (shift < 74) {
        const unsigned __int128 n = static_cast<unsigned __int128>(m) * MILLION;
        const unsigned __int128 rem = n & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        scaled = static_cast<uint64_t>(n >> shift);
        if (rem > half || (rem == half && (scaled & 1) != 0)) ++scaled;
    }
    char *p = buf;
    if (negative) *p++ = '-';
    uint64_t whole = scaled / MILLION;
    uint64_t frac = scaled % MILLION;
    char digits[20];
    int nd = 0;
    do {
        digits[nd++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (nd > 0) *p++ = digits[--nd];
    *p++ = '.';
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    p += 6;
    *p++ = '\n';
    return static_cast<size_t>(p - buf);
}
}  // namespace

size_t format_sample(double v, char *buf) noexcept {
    if (!std::isfinite(v)) {
        int len = std::snprintf(buf, HEARTSIM_SAMPLE_TEXT_MAX, "%lf\n", v);
        return len > 0 ? static_cast<size_t>(len) : 0;
    }
    if (std::fabs(v) < 4294967296.0) return format_small(v, buf);
    std::to_chars_result r =
        std::to_chars(buf, buf + HEARTSIM_SAMPLE_TEXT_MAX - 1, v, std::chars_format::fixed, 6);
    *r.ptr = '\n';
    return static_cast<size_t>(r.ptr - buf) + 1;
}
