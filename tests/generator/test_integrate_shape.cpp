// Resampling of the tachogram, the model derivative and its integration,
// and the output shaping.
#include <cmath>
#include <limits>
#include <vector>

#include "generator_fixture.h"

using Resampling = Generator;
using Model = Generator;
using Shaping = Generator;

namespace {
// Installs a hand-made tachogram (entries 1..n) at step h.
void use_tachogram(const std::vector<double> &entries, double h) {
    ecg_work.rr_length = static_cast<int32_t>(entries.size());
    ecg_work.internal_step = h;
    ecg_work.rr_tachogram = mallocVect(ecg_work.rr_length);
    for (size_t k = 0; k < entries.size(); ++k) ecg_work.rr_tachogram[k + 1] = entries[k];
}

std::vector<double> per_sample() {
    return std::vector<double>(ecg_work.rr_per_sample + 1,
                               ecg_work.rr_per_sample + 1 + ecg_work.nt);
}
}  // namespace

// A beat lasts the entry at the last sample of the previous beat and is
// filled with the entry at its own first sample; ends round half to even.
TEST_F(Resampling, BeatRules) {
    struct Case {
        const char *what;
        std::vector<double> rr;
        std::vector<double> filled;
    };
    const Case cases[] = {
        {"length from the previous beat's last entry, value from the first",
         {2.0, 3.0, 1.5, 2.5, 0.3, 4.0},
         {2.0, 2.0, 1.5, 1.5, 1.5, 4.0}},
        {"ties round to even", {2.5, 1.0, 1.0, 1.0}, {2.5, 2.5, 1.0, 1.0}},
        {"the last beat ends past rr_length, even past twice it",
         {3.0, 1.0, 10.0, 1.0},
         {3.0, 3.0, 3.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
        {"a single beat covers everything", {7.0, 1.0, 1.0}, {7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case &c : cases) {
        reset_generator();
        use_tachogram(c.rr, 1.0);
        resample_rr();
        EXPECT_EQ(per_sample(), c.filled) << c.what;
    }
}

TEST_F(Resampling, DefaultFirstBeat) {
    setup_generation();
    generate_rr_tachogram();
    resample_rr();
    const double first = ecg_work.rr_tachogram[1];
    const int end = static_cast<int>(std::rint(first / ecg_work.internal_step));
    for (int k = 1; k <= end; ++k) ASSERT_EQ(ecg_work.rr_per_sample[k], first) << k;
    EXPECT_NE(ecg_work.rr_per_sample[end + 1], first);
    EXPECT_EQ(ecg_work.nt, 65772);
}

TEST_F(Resampling, RefusesTachogramsThatCannotBeWalked) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::vector<double> rr;
        int line;
    };
    const Case cases[] = {
        {"a zero entry", {1.0, 0.0, 1.0}, 230},
        {"a negative entry", {1.0, 1.0, -0.5}, 230},
        {"a NaN entry", {1.0, std::nan(""), 1.0}, 230},
        {"an infinite entry", {inf, 1.0, 1.0}, 230},
        {"a first entry below half a step", {0.4, 1.0, 1.0}, 246},
        {"an entry too small to move the time", {2.0, 1e-20, 1.0, 1.0}, 243},
        {"a beat ending past 2^31 samples", {3e9, 1.0, 1.0}, 246},
    };
    for (const Case &c : cases) {
        reset_generator();
        use_tachogram(c.rr, 1.0);
        EXPECT_EXIT(resample_rr(), ::testing::ExitedWithCode(255),
                    assert_text("resample_rr", c.line))
            << c.what;
    }
}

// The angle difference keeps its sign and is reduced only at 2*pi.
TEST_F(Model, EventAngleDifferenceIsNotWrapped) {
    setup_generation();
    ecg_work.nt = 1;
    ecg_work.rr_per_sample = mallocVect(1);
    ecg_work.rr_per_sample[1] = 1.0;
    for (int i = 2; i <= 5; ++i) ecg_work.event_amplitude[i] = 0.0;
    ecg_work.event_amplitude[1] = 1.0;
    ecg_work.event_width[1] = 2.0;
    struct Case {
        double event_angle;
        double delta;
    };
    const Case cases[] = {{3.5, -3.5}, {-3.5, 3.5}, {-7.0, 7.0 - 6.283185307179586}, {0.25, -0.25}};
    const double state[4] = {0.0, 1.0, 0.0, 0.0};  // theta = 0, z = 0
    for (const Case &c : cases) {
        ecg_work.event_angle[1] = c.event_angle;
        double d[4];
        pqrst_derivative(0.0, state, d);
        const double expected = -(c.delta * std::exp(((c.delta * c.delta) * -0.5) / 4.0));
        EXPECT_NEAR(d[3], expected, 1e-15) << c.event_angle;
        EXPECT_EQ(d[1], 0.0);                // on the circle: no radial pull
        EXPECT_EQ(d[2], 6.283185307179586);  // one turn per second
    }
}

// The step from sample k reads rr_per_sample at k for its first three
// evaluations and at k + 1 for the last; nothing past the trace.
TEST_F(Model, StepReadsOnlyTheTraceItCovers) {
    setup_generation();
    ecg_work.rr_per_sample = mallocVect(2);
    ecg_work.rr_per_sample[1] = 1.0;
    ecg_work.rr_per_sample[2] = 1.0;
    ecg_work.nt = 2;
    double s[4] = {0.0, 1.0, 0.0, 0.04};
    rk4_step(s, 0.0, ecg_work.internal_step);
    EXPECT_NE(s[3], 0.04);
    ecg_work.nt = 1;  // the last evaluation, at t + h, needs entry 2
    double again[4] = {0.0, 1.0, 0.0, 0.04};
    EXPECT_EXIT(rk4_step(again, 0.0, ecg_work.internal_step), ::testing::ExitedWithCode(255),
                assert_text("pqrst_derivative", 300));
}

TEST_F(Model, TraceStartsAtTheInitialState) {
    setup_generation();
    generate_rr_tachogram();
    resample_rr();
    integrate_model();
    EXPECT_EQ(ecg_work.z_trace[1], 0.04);
    EXPECT_NE(ecg_work.z_trace[2], 0.04);
    for (int k = 1; k <= ecg_work.nt; ++k) ASSERT_TRUE(std::isfinite(ecg_work.z_trace[k])) << k;
}

namespace {
void use_trace(const std::vector<double> &z, int q) {
    ecg_work.nt = static_cast<int32_t>(z.size());
    ecg_work.decimation_factor = q;
    ecg_work.z_trace = mallocVect(ecg_work.nt);
    for (size_t k = 0; k < z.size(); ++k) ecg_work.z_trace[k + 1] = z[k];
    seed_random_source(1);
}
}  // namespace

TEST_F(Shaping, DecimationKeepsEveryQthSample) {
    struct Case {
        std::vector<double> z;
        int q;
        std::vector<double> kept;
    };
    const Case cases[] = {
        {{0, 9, 2, 9, 1, 9, 4}, 2, {-0.4, 0.4, 0.0, 1.2}},
        {{0, 9, 2, 9, 1, 9, 4, 9}, 2, {-0.4, 0.4, 0.0, 1.2}},
        {{4, 0, 8}, 1, {0.4, -0.4, 1.2}},
    };
    for (const Case &c : cases) {
        reset_generator();
        use_trace(c.z, c.q);
        uint64_t count = 0;
        double *out = shape_output(&count);
        ASSERT_EQ(count, c.kept.size());
        for (size_t n = 0; n < count; ++n) EXPECT_NEAR(out[n + 1], c.kept[n], 1e-15) << n;
        free_vect(out);
    }
}

// Minimum exactly -0.4, maximum within one ulp of 1.2; the noise added to
// each sample lies within plus and minus the amplitude and fills that band
// (over a thousand samples it comes near both ends); one draw per sample
// even without noise, so the stream moves on by the sample count.
TEST_F(Shaping, BoundsAndNoiseDraws) {
    std::vector<double> z;
    for (int k = 0; k < 1000; ++k) z.push_back(std::sin(k * 0.37) * 3.1 + 0.2 * k);
    std::vector<double> clean;
    for (double a : {0.0, 0.1}) {
        reset_generator();
        ecg_params.noise_amplitude = a;
        use_trace(z, 1);
        uint64_t count = 0;
        double *out = shape_output(&count);
        float next = uniform_deviate();
        double lo = out[1];
        double hi = out[1];
        for (uint64_t n = 1; n <= count; ++n) {
            lo = std::min(lo, out[n]);
            hi = std::max(hi, out[n]);
        }
        if (a == 0.0) {
            EXPECT_EQ(lo, -0.4);
            EXPECT_LE(hi, std::nextafter(1.2, 2.0));
            EXPECT_GE(hi, 1.2);
            clean.assign(out + 1, out + 1 + count);
        } else {
            ASSERT_EQ(count, clean.size());
            double low = 0.0, high = 0.0;
            for (uint64_t n = 0; n < count; ++n) {
                low = std::min(low, out[n + 1] - clean[n]);
                high = std::max(high, out[n + 1] - clean[n]);
            }
            EXPECT_GE(low, -a * (1 + 1e-9));
            EXPECT_LE(high, a * (1 + 1e-9));
            EXPECT_LT(low, -0.9 * a);
            EXPECT_GT(high, 0.9 * a);
        }
        seed_random_source(1);
        for (int n = 0; n < 1000; ++n) uniform_deviate();
        EXPECT_EQ(uniform_deviate(), next) << a;
        free_vect(out);
    }
}

TEST_F(Shaping, RefusesSamplesWithoutRange) {
    struct Case {
        const char *what;
        std::vector<double> z;
        int q;
    };
    const Case cases[] = {
        {"all equal", {0.3, 0.3, 0.3, 0.3}, 1},
        {"a single sample", {0.3}, 1},
        {"factor at least the trace", {0.1, 0.2, 0.3}, 3},
    };
    for (const Case &c : cases) {
        reset_generator();
        use_trace(c.z, c.q);
        uint64_t count = 0;
        EXPECT_EXIT(shape_output(&count), ::testing::ExitedWithCode(255),
                    assert_text("shape_output", 350))
            << c.what;
    }
}
