// test_number_quirks.cpp - the C library's "%f" reading, quirk by quirk:
// each text of the table is first read by the fscanf loop itself, which
// must give what the row says (so the table states facts, not hopes), and
// then by load_signal every way a text reaches it, which must give the
// same bits and the same verdict.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "float_bits.h"
#include "loader_checks.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
// The machine's quiet not-a-number, which strtof gives for "nan", and its
// negation for "-nan". Its bits are the machine's: where a quiet NaN is
// told by the fraction's top bit set, 0x7fc00000; where by that bit clear
// (MIPS's older encoding, Debian's mips64el), 0x7fbfffff.
const float QNAN = std::numeric_limits<float>::quiet_NaN();
const float NEG_QNAN = -QNAN;

constexpr LoadVerdict OK = LoadVerdict::ACCEPTED;
constexpr LoadVerdict REJECTED = LoadVerdict::NOT_NUMBERS;

// One row of the table. The text is a std::string rather than a C string so that it can hold a NUL
// byte: the row built with length 4 keeps '1', NUL, space and '2', where a C string would end
// after the '1'.
struct Quirk {
    const char *name;
    std::string text;
    std::vector<float> values;  // every value read, before a rejection too
    LoadVerdict verdict;
};

// Builds the long runs of digits. It is defined ahead of the strings below because their
// initialisers call it; 45 zeros after the point put the first 7 of 2^-150 in the 46th place,
// which is 7.006e-46.
std::string zeros(size_t n) { return std::string(n, '0'); }

// 2^-150, half the smallest subnormal, written out exactly: 5^150 / 10^150.
const std::string HALF_MIN_SUBNORMAL =
    "0." + zeros(45) +
    "700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
    "181060791015625";
// 1 + 2^-24, halfway between 1 and the next float, written out exactly.
const std::string HALF_AFTER_ONE = "1.000000059604644775390625";

// The table is built on the first call, from inside a test, when the constants above are already
// initialised. Rows rely on exact rounding: 16777217 lies halfway between 16777216 and 16777218
// and goes to the even 16777216, and 0x1.000001 lies halfway between 1 and 0x1.000002 and goes to
// 1 until a digit after 300 zeros tips it upwards. In a REJECTED row the values are those read
// before the stop, so "1.2.3" gives 1.2 and 0.3 but "1 . 2" gives just 1.
const std::vector<Quirk> &quirks() {
    static const std::vector<Quirk> table = {
        {"an incomplete exponent is consumed", "5e 1e+ 2.5E-\n", {5, 1, 2.5f}, OK},
        {"a space ends an incomplete exponent", "1e+ 2", {1, 2}, OK},
        {"a word after an incomplete exponent", "1e+x", {1}, REJECTED},
        {"no second exponent", "1e5e5", {1e5f}, REJECTED},
        {"a second point starts a number", "1.2.3", {1.2f, 0.3f}, OK},
        {"a sign inside a number starts one", "1-2+3e1-4", {1, -2, 30, -4}, OK},
        {"leading plus, bare fraction, bare point", "+5 .5 5. +.5 -5.", {5, .5f, 5, .5f, -5}, OK},
        {"negative zero keeps its sign",
         "-0 -0.0 -0e9 -0x0p0 -.0",
         {-0.f, -0.f, -0.f, -0.f, -0.f},
         OK},
        {"a lone point", "1 . 2", {1}, REJECTED},
        {"a point with no digits before an exponent", ".e5", {}, REJECTED},
        {"a lone sign", "1 - 2", {1}, REJECTED},
        {"a sign at the very end", "1 -", {1}, REJECTED},
        {"two signs", "+-5", {}, REJECTED},
        {"nan and inf in any case, with a sign",
         "nan NaN -nan +NAN inf -Inf +INF infinity -InFiNiTy",
         {QNAN, QNAN, NEG_QNAN, QNAN, INF, -INF, INF, INF, -INF},
         OK},
        {"nan ends at its third letter", "nan(12)", {QNAN}, REJECTED},
        {"nan and inf need no space after them",
         "nan1 inf2 infinity3",
         {QNAN, 1, INF, 2, INF, 3},
         OK},
        {"infinity must be complete once begun", "infin", {}, REJECTED},
        {"inf followed by a word", "infx", {INF}, REJECTED},
        {"an unfinished nan at the end", "1 na", {1}, REJECTED},
        {"hexadecimal floats",
         "0x1.8p1 -0X1P-3 0x1e 0x.8 0xAbC.dEfP+2 +0x10",
         {3, -0.125f, 30, 0.5f, 0x1.579bdep+13f, 16},
         OK},
        {"hexadecimal with an incomplete exponent", "0x1p 0x1p+", {1, 1}, OK},
        {"a bare 0x", "1 0x", {1}, REJECTED},
        {"a bare -0x at the end", "1 -0x", {1}, REJECTED},
        {"0x with only a point is zero", "0x. 1", {0, 1}, OK},
        {"0x takes no exponent before a digit", "0x.p1", {0}, REJECTED},
        {"0x takes no exponent at all", "0xp3", {}, REJECTED},
        {"the x after a second zero", "00x5", {0}, REJECTED},
        {"beyond the float range",
         "1e39 -1e39 3.4028235677973366e38 3.4028235677973367e38 1e999999",
         {INF, -INF, FLOAT_MAX, INF, INF},
         OK},
        {"tiny values round to subnormals or zero",
         "1e-45 7.006e-46 7.007e-46 1e-50 -1e-50 1.1754942e-38 0x1p-150 0x1.000002p-150",
         {0x1p-149f, 0, 0x1p-149f, 0, -0.f, 0x1.fffffcp-127f, 0, 0x1p-149f},
         OK},
        {"integers around 2^24 and beyond",
         "16777216 16777217 16777218 0.16777217 123456789 1234567890",
         {16777216, 16777216, 16777218, 0x1.5798fp-3f, 123456792, 1234567936},
         OK},
        {"nine digits with the point anywhere",
         "0.01234567 000001.234 1.6777216 16777.216",
         {0x1.948afcp-7f, 0x1.3be76cp+0f, 0x1.ad7f2ap+0f, 0x1.0624dep+14f},
         OK},
        {"the signal text's own form",
         "-0.400000\n1.200000\n1.075095\n0.000001\n",
         {-0x1.99999ap-2f, 0x1.333334p+0f, 0x1.13396ep+0f, 0x1.0c6f7ap-20f},
         OK},
        {"white space of every kind", " \t\n\v\f\r1\r\n2\v3\f4\t5 ", {1, 2, 3, 4, 5}, OK},
        {"no final newline", "1\n2\n3", {1, 2, 3}, OK},
        {"a NUL byte", std::string("1\0 2", 4), {1}, REJECTED},
        {"a byte above 127 is no white space", "1 \xa0 2", {1}, REJECTED},
        {"a number glued to a word", "1.5abc", {1.5f}, REJECTED},
        // Runs too long to hand to strtof as read keep their rounding.
        {"long runs exactly halfway round to even",
         HALF_AFTER_ONE + zeros(300) + " " + HALF_MIN_SUBNORMAL + zeros(200) + " 0x1.000001" +
             zeros(300),
         {1, 0, 1},
         OK},
        {"long runs just past halfway round up",
         HALF_AFTER_ONE + zeros(300) + "1 " + HALF_MIN_SUBNORMAL + zeros(200) + "1 0x1.000001" +
             zeros(300) + "1",
         {0x1.000002p0f, 0x1p-149f, 0x1.000002p0f},
         OK},
        {"long runs of zeros around the point",
         "0." + zeros(300) + "1e301 1" + zeros(300) + "e-300 -" + zeros(300) + " -0x" + zeros(300),
         {1, 1, -0.f, -0.f},
         OK},
        {"long exponents",
         "1e" + zeros(300) + "5 1e-" + std::string(300, '9') + " 2e+" + zeros(300),
         {1e5f, 0, 2},
         OK},
    };
    // The static table lives until the program ends, so both tests can keep references into it.
    return table;
}

TEST(LoaderQuirks, TheCLibraryReadsEachTextAsTheTableSays) {
    for (const Quirk &q : quirks()) {
        // Adds the row's name to a failure message, as all rows share the same assertion lines.
        SCOPED_TRACE(q.name);
        const ReferenceLoad r = fscanf_load(q.text);
        // Compared as int so that a failure prints plain numbers. This check is not fatal, so the
        // values are still compared after a wrong verdict.
        EXPECT_EQ(int(r.verdict), int(q.verdict));
        // Must be fatal: the loop below indexes r.values by the length of q.values and would read
        // past the end if fewer values came back. A failure here leaves the whole test, so later
        // rows are not tried. For a row without values, such as ".e5", this and the verdict are
        // the entire check.
        ASSERT_EQ(r.values.size(), q.values.size());
        for (size_t i = 0; i < q.values.size(); i++)
            EXPECT_FLOAT_BITS(r.values[i], q.values[i]) << "value " << i;
    }
}

TEST(LoaderQuirks, TheLoaderReadsEachTextAsTheCLibraryDoes) {
    for (const Quirk &q : quirks()) {
        SCOPED_TRACE(q.name);
        // Neither q.values nor q.verdict is passed on, so a wrong row shows up in the test above
        // and not here.
        expect_every_way_like_fscanf(q.text, true);
    }
}

// The check the table relies on: a NaN of other bits is another value, and
// the failure shows both NaNs' bits, the only way to tell them apart.
TEST(LoaderQuirks, ANaNOfOtherBitsFailsWithBothBitsShown) {
    const float other = std::bit_cast<float>(std::bit_cast<uint32_t>(QNAN) ^ 1u);
    EXPECT_TRUE(float_bits_equal("a", "b", QNAN, QNAN));
    const testing::AssertionResult r = float_bits_equal("a", "b", other, NEG_QNAN);
    ASSERT_FALSE(r);
    const auto bits = [](float f) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", unsigned(std::bit_cast<uint32_t>(f)));
        return std::string(text);
    };
    EXPECT_NE(std::string(r.message()).find("bits " + bits(other)), std::string::npos)
        << r.message();
    EXPECT_NE(std::string(r.message()).find("bits " + bits(NEG_QNAN)), std::string::npos)
        << r.message();
}

}  // namespace
