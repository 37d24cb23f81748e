// number_scanner.h - the numbers of a text handed over in pieces, read
// exactly as a loop of fscanf(in, "%f", &value) reads them.
//
// The loop's contract, quirks included, in the C locale: white space (space,
// \t, \n, \v, \f, \r) separates numbers; a number takes the longest run of
// characters the C library's scanner accepts as the start of one (so "5e"
// and "1e+" are consumed whole, "1.2.3" is 1.2 then .3, "1-2" is 1 then -2)
// and its value is what strtof makes of that run, correctly rounded to a
// float; "nan" ends right after its third letter, "inf" may go on to
// "infinity"; "0x" opens a hexadecimal number. The first run that is not a
// number (a word, a lone sign, "0x", ".", a NUL byte) rejects the text.
//
// A number cut by the end of a piece is held in the scanner and finished by
// the next piece, whatever its length: a run longer than a number can
// usefully be is kept in a bounded form that strtof rounds to the same value.
#ifndef NUMBER_SCANNER_H
#define NUMBER_SCANNER_H

// The longest run handed to strtof as it was read. Longer runs are held as
// their first WAVESCOPE_SCAN_DIGITS significant digits, a nonzero digit
// after them when anything nonzero was dropped, and their exponent: a float
// or a midpoint between two floats has at most 113 significant decimal
// digits, so no rounding decision can look further.
enum { WAVESCOPE_SCAN_TEXT_MAX = 256, WAVESCOPE_SCAN_DIGITS = 128 };

// The number being read when a piece ended in its middle. Zero-initialise
// a scanner (NumberScanner s{};) before its first piece.
struct NumberScanToken {
    unsigned char phase;      // where in a number the scanner stands; 0 between numbers
    unsigned char matched;    // letters of "nan" or "infinity" matched so far
    bool has_sign, negative;  // a leading '+' or '-'
    bool hex;                 // "0x" opened it
    bool any_digit;           // a mantissa digit (after "0x": a hexadecimal one) was seen
    bool dot, exponent, exponent_just_opened;
    bool exponent_negative;
    int length;  // characters read, counted up to WAVESCOPE_SCAN_TEXT_MAX + 1
    char text[WAVESCOPE_SCAN_TEXT_MAX + 1];
    // The bounded form: 0.digits (in base 16 for hex) times the base to the
    // power point, times 10 (hex: 2) to the power of the exponent.
    bool significant;  // a nonzero mantissa digit was seen
    bool sticky;       // a nonzero digit was dropped after the kept ones
    int kept;
    char digits[WAVESCOPE_SCAN_DIGITS];
    long long point;
    long long exponent_value;  // saturates far beyond any float's range
};

struct NumberScanner {
    NumberScanToken token;
    bool rejected;  // set once, at the first run that is not a number
};

// Converts the numbers of [*pos, end) into out[0 .. room), in order, and
// returns how many it wrote. Stops when room values are written (the next
// one may then be scanned with a fresh room), at the end of the piece (a
// number it cuts is held for the next piece), or when the text is rejected
// (scanner.rejected; *pos is then at the run that is not a number). *pos
// is left after the last character consumed.
int scan_numbers(NumberScanner &scanner, const char *&pos, const char *end, float *out, int room);

// Ends the text: finishes a number the last piece ended in, as the end of
// the text finishes it. Returns 1 with the number in *out, or 0 (then the
// text may have been rejected: a lone sign, "0x", "na" at the very end).
int finish_numbers(NumberScanner &scanner, float *out);

#endif
