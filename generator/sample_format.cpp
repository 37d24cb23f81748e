// sample_format.cpp - the signal text of one sample, byte for byte what
// printf's "%lf\n" makes of it, without going through printf.
//
// "%lf" is the correctly rounded conversion to six decimals, ties to even,
// with a minus sign whenever the sign bit is set (so -0.000000 too).
// Below 2^32 it is done exactly in integers: with |v| = m * 2^-s
// (m < 2^53), |v| * 10^6 = m * 10^6 / 2^s, a product below 2^73 held in
// two 64-bit halves (no 32-bit target has a 128-bit integer); its quotient
// and remainder by 2^s, the remainder against 2^(s-1), give the rounding.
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

// An unsigned 128-bit number as two halves.
struct Wide {
    uint64_t hi;
    uint64_t lo;
};

// m * 10^6 for m < 2^53: m in 32-bit halves, each partial product within
// 64 bits, the upper one's low half added into lo with its carry.
Wide times_million(uint64_t m) {
    const uint64_t low = (m & 0xffffffffu) * MILLION;  // < 2^52
    const uint64_t high = (m >> 32) * MILLION;         // < 2^41
    Wide w;
    w.lo = low + (high << 32);
    w.hi = (high >> 32) + (w.lo < low ? 1 : 0);
    return w;
}

// n >> shift, and how the bits shifted out compare with one half of
// 2^shift: -1 below, 0 equal, 1 above; for 0 < shift < 128.
uint64_t shift_out(Wide n, int shift, int *against_half) {
    Wide rem, half;
    uint64_t quotient;
    if (shift < 64) {
        quotient = (n.lo >> shift) | (n.hi << (64 - shift));
        rem = {0, n.lo & ((uint64_t{1} << shift) - 1)};
        half = {0, uint64_t{1} << (shift - 1)};
    } else {
        quotient = n.hi >> (shift - 64);
        rem = {n.hi & ((uint64_t{1} << (shift - 64)) - 1), n.lo};
        half = shift == 64 ? Wide{0, uint64_t{1} << 63} : Wide{uint64_t{1} << (shift - 65), 0};
    }
    if (rem.hi != half.hi)
        *against_half = rem.hi < half.hi ? -1 : 1;
    else
        *against_half = rem.lo < half.lo ? -1 : (rem.lo == half.lo ? 0 : 1);
    return quotient;
}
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
        int against_half;
        scaled = shift_out(times_million(m), shift, &against_half);
        if (against_half > 0 || (against_half == 0 && (scaled & 1) != 0)) ++scaled;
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
