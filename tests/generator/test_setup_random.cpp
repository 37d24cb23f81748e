// Set-up of a generation (derived values, tables, rr_length, decimation)
// and the uniform random source.
#include <cmath>
#include <vector>

#include "generator_fixture.h"

using Derived = Generator;
using Random = Generator;

// EXPECT_EQ gives doubles no tolerance, so reordering the arithmetic of set-up can fail this test
// even where the mathematics is unchanged.
TEST_F(Derived, DefaultDerivedValuesAndTables) {
    setup_generation();
    const EcgGeneration &w = ecg_work;
    EXPECT_EQ(w.decimation_factor, 1);
    EXPECT_EQ(w.internal_step, 0.00390625);
    EXPECT_EQ(w.output_step, 0.00390625);
    EXPECT_EQ(w.rr_mean, 1.0);
    EXPECT_EQ(w.rr_std, 0.016666666666666666);
    EXPECT_EQ(w.rr_length, 65536);
    EXPECT_EQ(w.hr_factor, 1.0);
    // In radians: -60, -15, 0, 15 and 90 degrees.
    const double angle[] = {-1.0471975511965976, -0.2617993877991494, 0.0, 0.2617993877991494,
                            1.5707963267948966};
    const double width[] = {0.25, 0.1, 0.1, 0.1, 0.4};
    const double amplitude[] = {1.2, -5.0, 30.0, -7.5, 0.75};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(w.event_angle[i], angle[i - 1]) << i;
        EXPECT_EQ(w.event_width[i], width[i - 1]) << i;
        EXPECT_EQ(w.event_amplitude[i], amplitude[i - 1]) << i;
    }
    EXPECT_EQ(w.state[1], 1.0);
    EXPECT_EQ(w.state[2], 0.0);
    EXPECT_EQ(w.state[3], 0.04);
    EXPECT_EQ(random_state, -1);
}

// Twice the default rate gives hr_factor sqrt(120 / 60) = 1.41421. The first angle grows only by
// the root of that, 1.18921, the second and fourth by the whole factor, and the last stays put;
// widths scale, amplitudes do not. The mean interval halves to 0.5 s, and rr_length with it, from
// 65536 to 32768.
TEST_F(Derived, HeartRate120ScalesAnglesAndWidths) {
    ecg_params.hr_mean = 120.0;
    setup_generation();
    const EcgGeneration &w = ecg_work;
    const double f = 1.4142135623730951;
    EXPECT_EQ(w.hr_factor, f);
    EXPECT_EQ(w.event_angle[1], 1.189207115002721 * -1.0471975511965976);
    EXPECT_EQ(w.event_angle[2], -0.2617993877991494 * f);
    EXPECT_EQ(w.event_angle[3], 0.0);
    EXPECT_EQ(w.event_angle[4], 0.2617993877991494 * f);
    EXPECT_EQ(w.event_angle[5], 1.5707963267948966);
    const double width[] = {0.25, 0.1, 0.1, 0.1, 0.4};
    const double amplitude[] = {1.2, -5.0, 30.0, -7.5, 0.75};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(w.event_width[i], f * width[i - 1]) << i;
        EXPECT_EQ(w.event_amplitude[i], amplitude[i - 1]) << i;
    }
    EXPECT_EQ(w.rr_mean, 0.5);
    EXPECT_EQ(w.rr_length, 32768);
}

// rr_length is the smallest power of two not below the beats' samples;
// an exact power must not be doubled by the rounding of the logarithm.
TEST_F(Derived, RrLengthIsTheNextPowerOfTwo) {
    struct Case {
        int beats;
        int rate;
        int length;
    };
    // At the default mean interval of 1 s the samples number beats times rate: 256 * 256 is
    // already 65536, while 65537 * 1 is one too many and goes up to 131072.
    std::vector<Case> cases = {
        {256, 256, 65536}, {65537, 1, 131072}, {3, 1, 4}, {5, 1, 8}, {2, 1, 2}};
    for (int k = 0; k <= 29; ++k) cases.push_back({1 << k, 1, 1 << k});
    for (const Case &c : cases) {
        reset_generator();
        ecg_params.beat_count = c.beats;
        ecg_params.internal_rate = c.rate;
        ecg_params.output_rate = c.rate;
        setup_generation();
        EXPECT_EQ(ecg_work.rr_length, c.length) << c.beats << " beats at " << c.rate << " Hz";
    }
}

// 256 / 100 is 2.56, cut to 2. The output step still follows the requested rate, 1 / 100 s, not
// two internal steps, 2 / 256 = 0.0078125 s.
TEST_F(Derived, DecimationFactorTruncates) {
    ecg_params.output_rate = 100;
    setup_generation();
    EXPECT_EQ(ecg_work.decimation_factor, 2);
    EXPECT_EQ(ecg_work.output_step, 0.01);
}

// Parameters that cannot make a model stop set-up before the first vector:
// an injected allocation failure is never reached.
TEST_F(Derived, RefusesImpossibleParameters) {
    struct Case {
        const char *what;
        int internal_rate;
        int output_rate;
        int state_dim;
        int beats;
        int line;
    };
    // The last number goes to assert_text and tells which check refused: 397 for the four pairs of
    // rates, 401 for the state dimension.
    const Case cases[] = {
        {"internal below output rate", 100, 256, 3, 256, 397},
        {"output rate 0", 256, 0, 3, 256, 397},
        {"both rates 0", 0, 0, 3, 256, 397},
        {"rates of opposite signs", 256, -256, 3, 256, 397},
        {"two state variables", 256, 256, 2, 256, 401},
    };
    for (const Case &c : cases) {
        ecg_params.internal_rate = c.internal_rate;
        ecg_params.output_rate = c.output_rate;
        ecg_params.state_dim = c.state_dim;
        // Reaching a vector would also exit with 255, but with mallocVect's assertion text, so the
        // text is what proves the order.
        fail_vectors_after(0);
        // Set-up runs in the death test's child, and the loop rewrites the same three parameters
        // on each pass, so no reset is needed between cases.
        EXPECT_EXIT(setup_generation(), ::testing::ExitedWithCode(255),
                    assert_text("generate_signal", c.line))
            << c.what;
    }
}

// 2^30 samples, one power past the largest length accepted above. The number still fits an int, so
// the refusal is not an overflow.
TEST_F(Derived, RefusesAnRrLengthBeyondTheSpectrumsReach) {
    ecg_params.beat_count = 1 << 30;
    ecg_params.internal_rate = 1;
    ecg_params.output_rate = 1;
    EXPECT_EXIT(setup_generation(), ::testing::ExitedWithCode(255),
                assert_text("generate_signal", 409));
}

TEST_F(Random, PublishedDraws) {
    struct Case {
        int seed;
        double draws[3];
    };
    const Case cases[] = {
        {1, {0.4159993529319763, 0.09196489304304123, 0.7564104795455933}},
        {0, {0.4159993529319763, 0.09196489304304123, 0.7564104795455933}},
        {2, {0.3422987759113312, 0.40238118171691895, 0.30783793330192566}},
    };
    for (const Case &c : cases) {
        seed_random_source(c.seed);
        // Widening a float to double is exact, so the expected values must spell out the float's
        // own digits.
        for (double expected : c.draws)
            EXPECT_EQ(static_cast<double>(uniform_deviate()), expected) << c.seed;
    }
}

// A new generation re-seeds: the table is rebuilt even though the previous
// stream left it full.
TEST_F(Random, ReseedingRestartsTheStream) {
    seed_random_source(7);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(uniform_deviate());
    seed_random_source(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(uniform_deviate(), first[i]) << i;
}

// The next result comes from the value last taken out of the table.
TEST_F(Random, ResultsStayInsideTheOpenInterval) {
    struct Case {
        int64_t value;
        float expected;
    };
    // A value is scaled by 1 / 2147483647, so 1 gives about 4.66e-10, still above 0. Results too
    // near 1 are capped at 1 - 2^-23, two floats below 1.
    const Case cases[] = {
        {2147483646, 0.99999988079071044921875f},
        {2147483600, 0.99999988079071044921875f},  // product rounds to 1.0f
        {2147483520, 0.99999988079071044921875f},  // to 1 - 2^-24, above the threshold
        {1, static_cast<float>(4.656612875245797e-10)},
    };
    for (const Case &c : cases) {
        // With the same value in every slot, the result does not depend on which slot is drawn.
        for (int64_t &slot : shuffle_table) slot = c.value;
        random_state = 1;
        shuffle_last = 1;  // selects slot 0; nonzero, so no rebuild
        EXPECT_EQ(uniform_deviate(), c.expected) << c.value;
    }
}
