// The P, Q, R, S and T waves, tested against the signal itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ecg_model.h"
#include "heartsim.h"

namespace {
struct Annotated {
    std::vector<double> samples;
    std::vector<int64_t> wave[HEARTSIM_WAVES];
};

Annotated generate(void (*set)(HeartsimParams &) = nullptr) {
    HeartsimParams p;
    heartsim_default_params(&p);
    if (set != nullptr) set(p);
    HeartsimSignal s;
    Annotated a;
    HeartsimError e{};
    if (heartsim_generate(&p, HEARTSIM_ANNOTATE, &s, &e) != HEARTSIM_OK) {
        ADD_FAILURE() << e.message;
        return a;
    }
    a.samples.assign(s.samples, s.samples + s.count);
    for (int w = 0; w < HEARTSIM_WAVES; ++w)
        a.wave[w].assign(s.wave[w], s.wave[w] + s.wave_count[w]);
    heartsim_signal_free(&s);
    return a;
}

// The samples that stand above both neighbours and above `level`.
std::vector<int64_t> peaks_above(const std::vector<double> &x, double level) {
    std::vector<int64_t> at;
    for (size_t i = 1; i + 1 < x.size(); ++i) {
        if (x[i] > level && x[i] >= x[i - 1] && x[i] > x[i + 1])
            at.push_back(static_cast<int64_t>(i));
    }
    return at;
}

// Every wave in time order as (sample, wave).
std::vector<std::pair<int64_t, int>> merged(const Annotated &a) {
    std::vector<std::pair<int64_t, int>> all;
    for (int w = 0; w < HEARTSIM_WAVES; ++w) {
        for (int64_t at : a.wave[w]) all.emplace_back(at, w);
    }
    std::sort(all.begin(), all.end());
    return all;
}

double mean_spacing(const std::vector<int64_t> &at) {
    return static_cast<double>(at.back() - at.front()) / static_cast<double>(at.size() - 1);
}
}  // namespace

// At the defaults every beat's maximum is an R, and every R that maximum.
TEST(Annotations, OneRAtEveryBeatsMaximum) {
    const Annotated a = generate();
    const std::vector<int64_t> peaks = peaks_above(a.samples, 0.6);
    EXPECT_EQ(peaks.size(), 256u);
    EXPECT_EQ(a.wave[HEARTSIM_R], peaks);
}

// P, R and T stand on a local maximum of the signal, Q and S on a minimum;
// the samples are strictly increasing and cycle P Q R S T beat by beat,
// every beat whole but those cut by the ends.
TEST(Annotations, WavesAreExtremesInBeatOrder) {
    struct Case {
        const char *what;
        void (*set)(HeartsimParams &);
    };
    const Case cases[] = {
        {"defaults", nullptr},
        {"120 beats a minute", [](HeartsimParams &p) { p.hr_mean = 120.0; }},
        {"40 beats a minute, spread 5",
         [](HeartsimParams &p) {
             p.hr_mean = 40.0;
             p.hr_std = 5.0;
         }},
        {"64 Hz out of 256", [](HeartsimParams &p) { p.output_rate = 64; }},
        {"100 Hz out of 256 (factor 2)", [](HeartsimParams &p) { p.output_rate = 100; }},
        {"another seed, few beats",
         [](HeartsimParams &p) {
             p.seed = 7;
             p.beat_count = 5;
         }},
    };
    for (const Case &c : cases) {
        const Annotated a = generate(c.set);
        const std::vector<double> &x = a.samples;
        for (int w = 0; w < HEARTSIM_WAVES; ++w) {
            const bool maximum = w == HEARTSIM_P || w == HEARTSIM_R || w == HEARTSIM_T;
            for (int64_t at : a.wave[w]) {
                ASSERT_TRUE(at > 0 && at + 1 < static_cast<int64_t>(x.size())) << c.what;
                const double v = x[at];
                const bool extreme =
                    maximum ? v >= x[at - 1] && v >= x[at + 1] : v <= x[at - 1] && v <= x[at + 1];
                EXPECT_TRUE(extreme) << c.what << ": wave " << w << " at " << at;
            }
        }
        const auto all = merged(a);
        ASSERT_FALSE(all.empty()) << c.what;
        int whole = 0;
        int cut = 0;
        std::vector<int> beat;
        auto close = [&] {
            if (beat.empty()) return;
            (beat.size() == HEARTSIM_WAVES ? whole : cut) += 1;
            beat.clear();
        };
        for (size_t i = 0; i < all.size(); ++i) {
            if (i > 0) {
                ASSERT_LT(all[i - 1].first, all[i].first) << c.what << ": two waves on one sample";
            }
            if (!beat.empty() && all[i].second <= beat.back()) close();
            beat.push_back(all[i].second);
        }
        close();
        EXPECT_LE(cut, 2) << c.what << ": only the first and the last beat may be cut";
        EXPECT_GT(whole, 0) << c.what;
    }
}

// The R-R spacing halves when the heart rate doubles.
TEST(Annotations, RSpacingHalvesAt120) {
    const Annotated at60 = generate();
    const Annotated at120 = generate([](HeartsimParams &p) { p.hr_mean = 120.0; });
    const double ratio = mean_spacing(at120.wave[HEARTSIM_R]) / mean_spacing(at60.wave[HEARTSIM_R]);
    EXPECT_NEAR(ratio, 0.5, 0.01);
    EXPECT_NEAR(mean_spacing(at60.wave[HEARTSIM_R]), 256.0, 2.0);
}

// Noise moves no annotation; without the flag there are none.
TEST(Annotations, NoiseMovesNothing) {
    const Annotated quiet = generate();
    const Annotated noisy = generate([](HeartsimParams &p) { p.noise_amplitude = 0.5; });
    for (int w = 0; w < HEARTSIM_WAVES; ++w) EXPECT_EQ(noisy.wave[w], quiet.wave[w]) << w;
    EXPECT_NE(noisy.samples, quiet.samples);

    HeartsimParams p;
    heartsim_default_params(&p);
    HeartsimSignal s;
    ASSERT_EQ(heartsim_generate(&p, 0, &s, nullptr), HEARTSIM_OK);
    for (int w = 0; w < HEARTSIM_WAVES; ++w) {
        EXPECT_EQ(s.wave[w], nullptr);
        EXPECT_EQ(s.wave_count[w], 0u);
    }
    heartsim_signal_free(&s);
}

// The walk over crossings given to it directly, as integrate_model records
// them, on 40 noise-free samples with beats of a second and windows of 4
// samples each side. A coarse integration may carry the phase back over an
// angle and past it again, or past an earlier wave's angle after a later
// one: a wave that does not come after the last one kept in its beat is
// left out, and the beat boundary starts the order again. A wave wider
// than its window is followed to its extreme on either side.
TEST(Annotations, TheWalkKeepsEachWaveOnceInBeatOrderAtItsExtreme) {
    constexpr int32_t B = ECG_BEAT_BOUNDARY;
    struct Case {
        const char *what;
        std::vector<EcgCrossing> crossings;
        std::vector<std::pair<int, double>> levels;  // every other sample 0
        std::vector<int64_t> r;
        std::vector<int64_t> p;
    };
    const Case cases[] = {
        {"R met again in its beat",
         {{5, B}, {10, HEARTSIM_R}, {25, HEARTSIM_R}, {35, B}, {38, HEARTSIM_R}},
         {{10, 1.0}, {25, 1.0}, {38, 1.0}},
         {10, 38},
         {}},
        {"P after R in its beat",
         {{5, B}, {10, HEARTSIM_R}, {30, HEARTSIM_P}},
         {{10, 1.0}, {30, 1.0}},
         {10},
         {}},
        {"the extreme right of the window",
         {{10, HEARTSIM_R}, {30, HEARTSIM_S}},
         {{11, 0.1}, {12, 0.2}, {13, 0.3}, {14, 0.4}, {15, 0.5}, {16, 0.6}},
         {16},
         {}},
        {"the extreme left of the window",
         {{20, HEARTSIM_R}, {38, HEARTSIM_S}},
         {{13, 0.6}, {14, 0.5}, {15, 0.4}, {16, 0.3}, {17, 0.2}, {18, 0.1}},
         {13},
         {}},
    };
    for (const Case &k : cases) {
        EcgContext c{};
        heartsim_default_params(&c.params);
        c.work.decimation_factor = 1;
        std::vector<double> rr(41, 1.0);
        std::vector<double> width(6, 0.1);
        c.work.rr_per_sample = rr.data();
        c.work.event_width = width.data();
        std::vector<double> out(41, 0.0);  // 1-based
        for (const auto &[at, v] : k.levels) out[at + 1] = v;
        std::vector<EcgCrossing> crossings = k.crossings;
        c.work.crossings = crossings.data();
        c.work.crossing_count = static_cast<int64_t>(crossings.size());
        ASSERT_TRUE(annotate_waves(c, out.data(), 40)) << k.what;
        auto kept = [&](int w) {
            return std::vector<int64_t>(c.work.wave[w], c.work.wave[w] + c.work.wave_count[w]);
        };
        EXPECT_EQ(kept(HEARTSIM_R), k.r) << k.what;
        EXPECT_EQ(kept(HEARTSIM_P), k.p) << k.what;
        for (int64_t *wave : c.work.wave) ecg_release(c, wave);
    }
}
