// number_scanner.cpp - scan_numbers and finish_numbers: a fast path for the
// plain decimal numbers almost every text holds, and a character-at-a-time
// scanner, the C library's own rules, for everything else.
#include "number_scanner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

// Where in a number the slow scanner stands.
enum Phase : unsigned char {
    BETWEEN = 0,  // no number begun
    AFTER_SIGN,   // a sign read: the next character decides what follows
    WORD_NAN,     // inside "nan"
    WORD_INF,     // inside "inf" or "infinity"
    AFTER_ZERO,   // a leading 0: an 'x' next makes the number hexadecimal
    DIGITS,       // mantissa, point and exponent
};

// What one character does to the number being read.
enum Step {
    TAKEN,       // it belongs to the number, which goes on
    LAST_TAKEN,  // it belongs to the number, which ends with it
    ENDED,       // the number ended before it; it is the next run's first
    NOT_NUMBER,  // the run is not a number: the text is rejected
};

// The end of the text, fed to the slow scanner like a character.
constexpr int TEXT_END = -1;

// Exponents this far out give inf or 0 for any number of kept digits.
constexpr long long EXPONENT_LIMIT = 1000000;

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }
int digit_value(int c) { return is_digit(c) ? c - '0' : lower(c) - 'a' + 10; }

void add_char(NumberScanToken &t, int c) {
    if (t.length < WAVESCOPE_SCAN_TEXT_MAX) t.text[t.length] = char(c);
    if (t.length <= WAVESCOPE_SCAN_TEXT_MAX) t.length++;
}

void add_mantissa_digit(NumberScanToken &t, int c) {
    add_char(t, c);
    t.any_digit = true;
    const int d = digit_value(c);
    if (!t.significant) {
        // Leading zeros only move the point when they follow it.
        if (d == 0) {
            if (t.dot) t.point--;
            return;
        }
        t.significant = true;
    }
    if (!t.dot) t.point++;
    if (t.kept < WAVESCOPE_SCAN_DIGITS)
        t.digits[t.kept++] = char(c);
    else if (d != 0)
        t.sticky = true;
}

void add_exponent_digit(NumberScanToken &t, int c) {
    add_char(t, c);
    t.exponent_just_opened = false;
    if (t.exponent_value < EXPONENT_LIMIT) t.exponent_value = t.exponent_value * 10 + (c - '0');
}

// The loop of the C library's scanner over mantissa, point and exponent.
Step in_digits(NumberScanToken &t, int c) {
    if (t.exponent) {
        if (is_digit(c)) {
            add_exponent_digit(t, c);
            return TAKEN;
        }
        if (t.exponent_just_opened && (c == '+' || c == '-')) {
            add_char(t, c);
            t.exponent_just_opened = false;
            t.exponent_negative = c == '-';
            return TAKEN;
        }
        return ENDED;
    }
    if (is_digit(c) || (t.hex && is_hex_digit(c))) {
        add_mantissa_digit(t, c);
        return TAKEN;
    }
    if (t.any_digit && lower(c) == (t.hex ? 'p' : 'e')) {
        add_char(t, c);
        t.exponent = t.exponent_just_opened = true;
        return TAKEN;
    }
    if (c == '.' && !t.dot) {
        add_char(t, c);
        t.dot = true;
        return TAKEN;
    }
    return ENDED;
}

// "nan" is complete at its third letter; "inf" may stop there or go on to
// "infinity", which must then be complete.
Step in_word(NumberScanToken &t, int c) {
    const char *word = t.phase == WORD_NAN ? "nan" : "infinity";
    if (t.phase == WORD_INF && t.matched == 3 && lower(c) != 'i') return ENDED;
    if (lower(c) != word[t.matched]) return NOT_NUMBER;
    add_char(t, c);
    t.matched++;
    return word[t.matched] == '\0' ? LAST_TAKEN : TAKEN;
}

Step start_number(NumberScanToken &t, int c) {
    if (c == TEXT_END) return NOT_NUMBER;  // a lone sign at the very end
    if (lower(c) == 'n' || lower(c) == 'i') {
        t.phase = lower(c) == 'n' ? WORD_NAN : WORD_INF;
        return in_word(t, c);
    }
    if (c == '0') {
        add_mantissa_digit(t, c);
        t.phase = AFTER_ZERO;
        return TAKEN;
    }
    t.phase = DIGITS;
    return in_digits(t, c);
}

Step step(NumberScanToken &t, int c) {
    switch (t.phase) {
        case BETWEEN:
            if (c == '+' || c == '-') {
                add_char(t, c);
                t.has_sign = true;
                t.negative = c == '-';
                t.phase = AFTER_SIGN;
                return TAKEN;
            }
            return start_number(t, c);
        case AFTER_SIGN:
            return start_number(t, c);
        case WORD_NAN:
        case WORD_INF:
            return in_word(t, c);
        case AFTER_ZERO:
            t.phase = DIGITS;
            if (lower(c) == 'x') {
                // The 0 of "0x" is no digit of a hexadecimal mantissa.
                add_char(t, c);
                t.hex = true;
                t.any_digit = false;
                return TAKEN;
            }
            return in_digits(t, c);
        default:
            return in_digits(t, c);
    }
}

// A run too long to hand over as read, in a short form of the same value.
void write_bounded_form(const NumberScanToken &t, char *out, size_t size) {
    if (!t.significant) {
        snprintf(out, size, "%s0", t.negative ? "-" : "");
        return;
    }
    // No text can be long enough to come near the limits of the sum.
    const long long point = t.hex ? 4 * t.point : t.point;
    long long exponent = t.exponent_negative ? -t.exponent_value : t.exponent_value;
    exponent = point + exponent;
    if (exponent > EXPONENT_LIMIT) exponent = EXPONENT_LIMIT;
    if (exponent < -EXPONENT_LIMIT) exponent = -EXPONENT_LIMIT;
    snprintf(out, size, "%s%s0.%.*s%s%c%lld", t.negative ? "-" : "", t.hex ? "0x" : "", t.kept,
             t.digits, t.sticky ? "1" : "", t.hex ? 'p' : 'e', exponent);
}

// The value of a complete run, or false when the run is not a number: the
// C library's scanner rejects a lone sign and a bare "0x" itself, and
// strtof whatever it cannot convert at all (".", "-.").
bool convert(NumberScanToken &t, float &value) {
    if (t.length == int(t.has_sign) || (t.hex && t.length == 2 + int(t.has_sign))) return false;
    char bounded[WAVESCOPE_SCAN_DIGITS + 64];
    const char *text = t.text;
    if (t.length > WAVESCOPE_SCAN_TEXT_MAX) {
        write_bounded_form(t, bounded, sizeof bounded);
        text = bounded;
    } else {
        t.text[t.length] = '\0';
    }
    char *stop = nullptr;
    value = strtof(text, &stop);
    return stop != text;
}

enum Outcome { PENDING, VALUE, REJECTED };

// Feeds [*pos, end) to the slow scanner until the number ends.
Outcome run_slow(NumberScanner &s, const char *&pos, const char *end, float &value) {
    NumberScanToken &t = s.token;
    const char *p = pos;
    Step st = TAKEN;
    while (p < end && (st = step(t, static_cast<unsigned char>(*p))) == TAKEN) ++p;
    if (st == TAKEN) {
        pos = p;
        return PENDING;
    }
    if (st == LAST_TAKEN) ++p;
    pos = p;
    const bool number = st != NOT_NUMBER && convert(t, value);
    t = NumberScanToken{};
    if (number) return VALUE;
    s.rejected = true;
    return REJECTED;
}

// Exact powers of ten as floats: 5^10 still fits a float's 24-bit mantissa.
constexpr float POWERS_OF_TEN[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The number at p when it is the common case, a decimal one that ends
// before the piece does: its value in v and where it ended, else nullptr
// (the slow scanner then reads it).
//
// The signal text's own form, an optional sign, at most nine digits with
// or without a point among them, and white space after, is converted here:
// its digits as an integer m up to 2^24 and the number of digits after the
// point k are then exact floats m and 10^k, and one IEEE division gives
// m / 10^k correctly rounded, which is what strtof gives.
//
// Any other decimal number goes to from_chars, which reads exactly the
// C library's decimal syntax and rounds correctly too, except that it takes
// no '+' and reports values that overflow or round to zero instead of
// giving them. After an 'e' it did not take (an exponent without digits)
// or an 'x' (the "0x" of a hexadecimal number) the C library reads on, so
// those go to the slow scanner, as does everything that is not decimal.
const char *fast_number(const char *p, const char *end, float &v) {
    const bool negative = *p == '-';
    const char *const first = p + (negative || *p == '+');
    const char *q = first;
    unsigned m = 0;
    int digits = 0;
    int after_point = -1;
    for (; q < end && digits < 10; ++q) {
        if (is_digit(*q)) {
            m = m * 10 + unsigned(*q - '0');
            digits++;
        } else if (*q == '.' && after_point < 0) {
            after_point = digits;
        } else {
            break;
        }
    }
    if (q < end && is_space(static_cast<unsigned char>(*q)) && digits > 0 && digits < 10 &&
        m <= 1u << 24) {
        const float f = float(m) / POWERS_OF_TEN[after_point < 0 ? 0 : digits - after_point];
        v = negative ? -f : f;
        return q;
    }
    if (first == end || !(is_digit(*first) || *first == '.')) return nullptr;
    float f;
    const auto [stop, ec] = std::from_chars(first, end, f);
    if (ec != std::errc() || stop == end || lower(*stop) == 'e' || lower(*stop) == 'x')
        return nullptr;
    v = negative ? -f : f;
    return stop;
}

}  // namespace

int scan_numbers(NumberScanner &s, const char *&pos, const char *end, float *out, int room) {
    int written = 0;
    const char *p = pos;
    while (written < room && !s.rejected) {
        if (s.token.phase == BETWEEN) {
            while (p < end && is_space(static_cast<unsigned char>(*p))) ++p;
            if (p == end) break;
            float v;
            const char *stop = fast_number(p, end, v);
            if (stop != nullptr) {
                out[written++] = v;
                p = stop;
                continue;
            }
        }
        float v;
        const Outcome o = run_slow(s, p, end, v);
        if (o == VALUE) out[written++] = v;
        if (o == PENDING) break;
    }
    pos = p;
    return written;
}

int finish_numbers(NumberScanner &s, float *out) {
    NumberScanToken &t = s.token;
    if (s.rejected || t.phase == BETWEEN) return 0;
    const Step st = step(t, TEXT_END);
    const bool number = st != NOT_NUMBER && convert(t, *out);
    t = NumberScanToken{};
    if (!number) s.rejected = true;
    return number ? 1 : 0;
}
