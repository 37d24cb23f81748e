// The complex transform and the RR-interval tachogram.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "generator_fixture.h"

using Fft = Generator;
using Tachogram = Generator;

namespace {
// n points, interleaved, 1-based.
std::vector<double> points(int n) { return std::vector<double>(2 * n + 1, 0.0); }
}  // namespace

TEST_F(Fft, ExactCases) {
    // n = 1: unchanged.
    std::vector<double> one = {99.0, 3.5, -2.0};
    complex_fft(one.data(), 1, -1);
    EXPECT_EQ(one, (std::vector<double>{99.0, 3.5, -2.0}));

    // n = 2: sum and difference, for either sign.
    for (int sign : {-1, 1}) {
        std::vector<double> two = {0.0, 1.5, -0.25, 0.5, 2.0};
        complex_fft(two.data(), 2, sign);
        EXPECT_EQ(two, (std::vector<double>{0.0, 2.0, 1.75, 1.0, -2.25})) << sign;
    }

    // An impulse in point 1 is flat; a constant is an impulse of n times it.
    for (int n : {1, 2, 4, 8, 64, 1024}) {
        std::vector<double> impulse = points(n);
        impulse[1] = 1.0;
        complex_fft(impulse.data(), n, -1);
        std::vector<double> constant = points(n);
        for (int k = 1; k <= n; ++k) constant[2 * k - 1] = 0.75;
        complex_fft(constant.data(), n, -1);
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(impulse[2 * k - 1], 1.0) << n << " point " << k;
            EXPECT_EQ(impulse[2 * k], 0.0) << n << " point " << k;
            EXPECT_EQ(constant[2 * k - 1], k == 1 ? 0.75 * n : 0.0) << n << " point " << k;
            EXPECT_EQ(constant[2 * k], 0.0) << n << " point " << k;
        }
    }
}

TEST_F(Fft, ImpulseInPointTwoTurnsByTheSign) {
    for (int sign : {-1, 1}) {
        std::vector<double> d = points(4);
        d[3] = 1.0;
        complex_fft(d.data(), 4, sign);
        const double re[] = {1, 0, -1, 0};
        const double im[] = {0, -1, 0, 1};
        for (int m = 0; m < 4; ++m) {
            EXPECT_NEAR(d[2 * m + 1], re[m], 1e-14) << sign << " point " << m + 1;
            EXPECT_NEAR(d[2 * m + 2], sign * -im[m], 1e-14) << sign << " point " << m + 1;
        }
    }
}

TEST_F(Fft, AgreesWithTheDefinitionAndInverts) {
    const int n = 1024;
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> part(-1.0, 1.0);
    std::vector<double> x = points(n);
    for (int s = 1; s <= 2 * n; ++s) x[s] = part(gen);

    std::vector<double> forward = x;
    complex_fft(forward.data(), n, -1);
    for (int m = 0; m < n; ++m) {
        std::complex<long double> sum = 0;
        for (int k = 0; k < n; ++k) {
            long double angle = -2.0L * 3.141592653589793238462643383279L * k * m / n;
            sum += std::complex<long double>(x[2 * k + 1], x[2 * k + 2]) *
                   std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        ASSERT_NEAR(forward[2 * m + 1], static_cast<double>(sum.real()), 1e-10) << m;
        ASSERT_NEAR(forward[2 * m + 2], static_cast<double>(sum.imag()), 1e-10) << m;
    }

    complex_fft(forward.data(), n, 1);
    for (int s = 1; s <= 2 * n; ++s) ASSERT_NEAR(forward[s], n * x[s], 1e-9) << s;
}

namespace {
// Sets up and builds the tachogram; returns how many deviates it drew.
long build_tachogram() {
    setup_generation();
    int64_t saved_state = random_state;
    generate_rr_tachogram();
    int64_t after[34];
    after[0] = random_state;
    after[1] = shuffle_last;
    for (int i = 0; i < 32; ++i) after[i + 2] = shuffle_table[i];
    // Replay the stream from the seed until it reaches the same state.
    random_state = saved_state;
    shuffle_last = 0;
    for (long draws = 0; draws <= (1L << 20); ++draws) {
        bool same = random_state == after[0] && shuffle_last == after[1];
        for (int i = 0; same && i < 32; ++i) same = shuffle_table[i] == after[i + 2];
        if (same) return draws;
        uniform_deviate();
    }
    return -1;
}

double mean_of(const double *x, int n) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += x[i];
    return sum / n;
}

// Checksums of a series of positive doubles that move by one for every ulp
// a value moves: each adds every value's bit pattern, read as an integer,
// with a sign from a fixed pseudo-random sequence of its own (consecutive
// positive doubles have consecutive patterns). A few values a few ulps off
// keep each checksum within their total of ulps; an error that touches
// thousands of values in their last bits moves the checksums by hundreds.
std::vector<uint64_t> ulp_checksums(const double *x, int n, int count) {
    std::vector<uint64_t> sums;
    for (int c = 1; c <= count; ++c) {
        uint64_t state = static_cast<uint64_t>(c), sum = 0;
        for (int i = 1; i <= n; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            uint64_t bits;
            std::memcpy(&bits, &x[i], sizeof bits);
            sum = (state >> 63) != 0 ? sum + bits : sum - bits;
        }
        sums.push_back(sum);
    }
    return sums;
}
}  // namespace

// The default series to its last bits: the transform's own constant for
// 2 pi and the order of every operation show there, which the text of the
// signal rounds away. The C library's sine, cosine and exponential may
// differ in their last bit from one CPU to another (with and without fused
// multiply-adds inside them), which moves a handful of values by one ulp:
// the series is held to the reference within 8 ulps in all.
TEST_F(Tachogram, DefaultSpreadMeanAndDraws) {
    EXPECT_EQ(build_tachogram(), 32767);
    const int n = ecg_work.rr_length;
    EXPECT_NEAR(stdev(ecg_work.rr_tachogram, n), 0.016666666666666666, 1e-15);
    EXPECT_NEAR(mean_of(ecg_work.rr_tachogram, n), 1.0, 1e-12);
    const uint64_t reference[] = {0x8070c64181432a35u, 0x6466abe2206d70e9u, 0xf79bc6c3bdf6c999u,
                                  0x7bfd1adc6b49c187u};
    const std::vector<uint64_t> sums = ulp_checksums(ecg_work.rr_tachogram, n, 4);
    for (int c = 0; c < 4; ++c) {
        const auto off = static_cast<int64_t>(sums[c] - reference[c]);
        EXPECT_LE(off < 0 ? -off : off, 8) << "checksum " << c + 1 << " is " << off << " ulps off";
    }
}

TEST_F(Tachogram, SmallSeries) {
    ecg_params.internal_rate = 1;
    ecg_params.output_rate = 1;

    ecg_params.beat_count = 2;  // no draw, both phases 0
    EXPECT_EQ(build_tachogram(), 0);
    EXPECT_NEAR(ecg_work.rr_tachogram[1], 1.0235702260395516, 1e-15);
    EXPECT_NEAR(ecg_work.rr_tachogram[2], 1.0, 1e-15);

    release_generation();
    ecg_params.beat_count = 4;  // one draw, used at indices 2 and 4
    EXPECT_EQ(build_tachogram(), 1);
    EXPECT_NEAR(stdev(ecg_work.rr_tachogram, 4), ecg_work.rr_std, 1e-15);
}

TEST_F(Tachogram, SeedAndSpreadParameters) {
    build_tachogram();
    std::vector<double> seed1(ecg_work.rr_tachogram, ecg_work.rr_tachogram + 65537);
    release_generation();
    build_tachogram();
    EXPECT_TRUE(std::equal(seed1.begin() + 1, seed1.end(), ecg_work.rr_tachogram + 1));

    release_generation();
    ecg_params.seed = 2;
    build_tachogram();
    EXPECT_FALSE(std::equal(seed1.begin() + 1, seed1.end(), ecg_work.rr_tachogram + 1));
    EXPECT_NEAR(stdev(ecg_work.rr_tachogram, 65536), 0.016666666666666666, 1e-15);

    release_generation();
    ecg_params.hr_std = 0.0;  // no spread requested: every entry is the mean
    build_tachogram();
    for (int i = 1; i <= 65536; ++i) ASSERT_EQ(ecg_work.rr_tachogram[i], 1.0) << i;
}

TEST_F(Tachogram, RefusesSeriesWithoutSpread) {
    struct Case {
        const char *what;
        int beats;
        double hf_center;
        double ratio;
        const char *func;
        int line;
    };
    const Case cases[] = {
        {"one point", 1, 0.25, 0.5, "stdev", 104},
        {"no point", 0, 0.25, 0.5, "stdev", 104},
        {"spectrum underflows to zero", 256, 1e6, 0.0, "generate_rr_tachogram", 190},
    };
    for (const Case &c : cases) {
        reset_generator();
        ecg_params.beat_count = c.beats;
        ecg_params.hf_center = c.hf_center;
        ecg_params.lf_hf_ratio = c.ratio;
        if (c.beats < 2) {
            ecg_params.internal_rate = 1;
            ecg_params.output_rate = 1;
        }
        setup_generation();
        EXPECT_EXIT(generate_rr_tachogram(), ::testing::ExitedWithCode(255),
                    assert_text(c.func, c.line))
            << c.what;
    }
    EXPECT_EXIT(stdev(nullptr, 1), ::testing::ExitedWithCode(255), assert_text("stdev", 104));
}
