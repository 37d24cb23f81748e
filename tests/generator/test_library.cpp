// The library's C interface: the record's conditions at their boundaries,
// failures returned (allocations included), the default signal equal to
// heartsim's, and many generations at once on threads.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ecg_gen_internal.h"
#include "heartsim.h"
#include "test_alloc.h"

namespace {
// Exercises the library's C interface from the caller's side. Each test starts from the default
// record, changes a few fields, then passes it to heartsim_check_params or a generate call and
// compares the returned code, the error record and the samples. Results are copied into vectors
// before heartsim_signal_free releases the signal, so runs can be compared afterwards. The
// allocation test also depends on the refusal setting kept by the test allocator, which it puts
// back at the end; the thread test compares concurrent runs with sequential ones.
HeartsimParams defaults() {
    HeartsimParams p;
    heartsim_default_params(&p);
    return p;
}

// Every field of a record, for comparing two: the record has padding
// between its 32-bit and its double fields, whose bytes a copy need not keep.
auto fields_of(const HeartsimParams &p) {
    // The tuple holds references into `p`, so it may only be used while that record lives. A field
    // added to the record has to be added here too, or two records that differ in it still compare
    // equal.
    return std::tie(p.beat_count, p.output_rate, p.internal_rate, p.hr_mean, p.hr_std, p.lf_center,
                    p.hf_center, p.lf_width, p.hf_width, p.lf_hf_ratio, p.state_dim, p.x_initial,
                    p.z_initial, p.seed, p.noise_amplitude, p.y_initial);
}

// Copies the samples, which start at index 0 here, so the vector stays valid after the signal is
// freed.
std::vector<double> samples_of(const HeartsimSignal &s) {
    return std::vector<double>(s.samples, s.samples + s.count);
}

// The bits of every sample, so that NaN compares and -0 differs from 0.
bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    // The sizes are compared first, so memcmp never reads past the end of the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

constexpr double INF = std::numeric_limits<double>::infinity();
// The smallest positive double: as a field's value it is the nearest one above 0, and negated the
// nearest one below, so no value lies between a row's input and the limit it tests.
constexpr double TINY = std::numeric_limits<double>::denorm_min();
}  // namespace

TEST(Library, DefaultsAreHeartsimsRecordAndSignal) {
    HeartsimParams p = defaults();
    EXPECT_EQ(fields_of(p), fields_of(ecg_default_params));

    HeartsimSignal s;
    HeartsimError e;
    ASSERT_EQ(heartsim_generate(&p, 0, &s, &e), HEARTSIM_OK) << e.message;
    EXPECT_EQ(e.code, HEARTSIM_OK);
    // This is 1/256, a power of two that a double holds exactly, so plain equality is right here.
    EXPECT_EQ(s.step, 0.00390625);
    // Flags of 0 ask for no annotation, so every wave list has to come back null.
    for (const int64_t *wave : s.wave) EXPECT_EQ(wave, nullptr);

    // The generator called directly takes its parameters from the global `ecg_params` instead of
    // an argument, so the record must be installed before generate_signal runs.
    ecg_params = ecg_default_params;
    uint64_t count = 0;
    double step = 0.0;
    double *own = generate_signal(&count, &step);
    ASSERT_EQ(s.count, count);
    // generate_signal returns a 1-based array, hence `own + 1`, while the library's samples are
    // 0-based. The counts were asserted equal just above.
    EXPECT_TRUE(same_bits(samples_of(s), std::vector<double>(own + 1, own + 1 + count)));
    free_vect(own);
    heartsim_signal_free(&s);
    EXPECT_EQ(s.samples, nullptr);
    heartsim_signal_free(&s);  // an empty signal stays as it is
}

// Each condition just inside (the code that follows, usually none) and
// just outside (its own code, naming its field).
TEST(Library, EveryConditionAtItsBoundary) {
    struct Case {
        const char *what;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*set)(HeartsimParams &);
        int code;
        const char *field;
        const char *message;
    };
    // Rows that expect HEARTSIM_OK are only checked, never generated, so the table can hold
    // records whose series would be enormous. The field and message columns are compared only for
    // refused rows.
    const Case cases[] = {
        {"beat_count 1", [](HeartsimParams &p) { p.beat_count = 1; }, HEARTSIM_OK, "", ""},
        {"beat_count 0", [](HeartsimParams &p) { p.beat_count = 0; }, HEARTSIM_ERROR_BEAT_COUNT,
         "beat_count", "beat_count must be greater than 0"},
        {"output_rate 1", [](HeartsimParams &p) { p.output_rate = 1; }, HEARTSIM_OK, "", ""},
        {"output_rate 0", [](HeartsimParams &p) { p.output_rate = 0; }, HEARTSIM_ERROR_OUTPUT_RATE,
         "output_rate", "output_rate must be greater than 0"},
        {"internal_rate = output_rate",
         [](HeartsimParams &p) { p.internal_rate = p.output_rate = 300; }, HEARTSIM_OK, "", ""},
        {"internal_rate one below", [](HeartsimParams &p) { p.internal_rate = 255; },
         HEARTSIM_ERROR_INTERNAL_RATE, "internal_rate",
         "internal_rate must be at least output_rate"},
        {"hr_mean 0", [](HeartsimParams &p) { p.hr_mean = 0.0; }, HEARTSIM_ERROR_HR_MEAN, "hr_mean",
         "hr_mean must be greater than 0"},
        {"hr_mean -0", [](HeartsimParams &p) { p.hr_mean = -0.0; }, HEARTSIM_ERROR_HR_MEAN,
         "hr_mean", "hr_mean must be greater than 0"},
        {"hr_mean the least above 0: its series is too long",
         [](HeartsimParams &p) { p.hr_mean = TINY; }, HEARTSIM_ERROR_RR_LENGTH, "beat_count",
         "beat_count * 60 / hr_mean * internal_rate must be at most 536870912 samples (the RR "
         "series' length)"},
        {"hr_std 0", [](HeartsimParams &p) { p.hr_std = 0.0; }, HEARTSIM_OK, "", ""},
        {"hr_std below 0", [](HeartsimParams &p) { p.hr_std = -TINY; }, HEARTSIM_ERROR_HR_STD,
         "hr_std", "hr_std must be at least 0"},
        {"lf_width the least above 0", [](HeartsimParams &p) { p.lf_width = TINY; }, HEARTSIM_OK,
         "", ""},
        {"lf_width 0", [](HeartsimParams &p) { p.lf_width = 0.0; }, HEARTSIM_ERROR_WIDTH,
         "lf_width", "lf_width must be greater than 0"},
        {"hf_width the least above 0", [](HeartsimParams &p) { p.hf_width = TINY; }, HEARTSIM_OK,
         "", ""},
        {"hf_width 0", [](HeartsimParams &p) { p.hf_width = 0.0; }, HEARTSIM_ERROR_WIDTH,
         "hf_width", "hf_width must be greater than 0"},
        {"lf_hf_ratio 0", [](HeartsimParams &p) { p.lf_hf_ratio = 0.0; }, HEARTSIM_OK, "", ""},
        {"lf_hf_ratio below 0", [](HeartsimParams &p) { p.lf_hf_ratio = -TINY; },
         HEARTSIM_ERROR_LF_HF_RATIO, "lf_hf_ratio", "lf_hf_ratio must be at least 0"},
        {"state_dim 2", [](HeartsimParams &p) { p.state_dim = 2; }, HEARTSIM_ERROR_STATE_DIM,
         "state_dim", "state_dim must be 3"},
        {"state_dim 4", [](HeartsimParams &p) { p.state_dim = 4; }, HEARTSIM_ERROR_STATE_DIM,
         "state_dim", "state_dim must be 3"},
        {"noise_amplitude 0", [](HeartsimParams &p) { p.noise_amplitude = 0.0; }, HEARTSIM_OK, "",
         ""},
        {"noise_amplitude below 0", [](HeartsimParams &p) { p.noise_amplitude = -TINY; },
         HEARTSIM_ERROR_NOISE_AMPLITUDE, "noise_amplitude", "noise_amplitude must be at least 0"},
        {"the largest finite initial values",
         [](HeartsimParams &p) {
             // The initial values and the band centres have no range limit, only the demand to be
             // finite, so even negative centres of this size pass.
             p.x_initial = p.y_initial = p.z_initial = DBL_MAX;
             p.lf_center = p.hf_center = -DBL_MAX;
         },
         HEARTSIM_OK, "", ""},
        {"rr_length 2^29",
         [](HeartsimParams &p) {
             // At one sample per second and the default mean interval of one second, each beat is
             // one sample: 2^29 beats give 536870912 samples, exactly the limit.
             p.beat_count = 1 << 29;
             p.internal_rate = p.output_rate = 1;
         },
         HEARTSIM_OK, "", ""},
        {"rr_length 2^30",
         [](HeartsimParams &p) {
             // One beat more than the limit. The length is rounded up to a power of two, so
             // 536870913 samples become 2^30.
             p.beat_count = (1 << 29) + 1;
             p.internal_rate = p.output_rate = 1;
         },
         HEARTSIM_ERROR_RR_LENGTH, "beat_count",
         "beat_count * 60 / hr_mean * internal_rate must be at most 536870912 samples (the RR "
         "series' length)"},
        {"rr_length 2",
         [](HeartsimParams &p) {
             p.beat_count = 2;
             p.internal_rate = p.output_rate = 1;
         },
         HEARTSIM_OK, "", ""},
        {"rr_length 1",
         [](HeartsimParams &p) {
             // One beat at one sample per second is a single sample. The first row also has one
             // beat but passes, because the default internal rate gives that beat many samples.
             p.beat_count = 1;
             p.internal_rate = p.output_rate = 1;
         },
         HEARTSIM_ERROR_TOO_SHORT, "beat_count",
         "beat_count * 60 / hr_mean * internal_rate must be more than 1 sample (a standard "
         "deviation over one value)"},
        {"seed at both ends", [](HeartsimParams &p) { p.seed = INT32_MIN; }, HEARTSIM_OK, "", ""},
    };
    for (const Case &c : cases) {
        HeartsimParams p = defaults();
        c.set(p);
        // Filled with -1 and null pointers, so the checks below succeed only if the call itself
        // writes the error record.
        HeartsimError e{-1, nullptr, nullptr};
        EXPECT_EQ(heartsim_check_params(&p, &e), c.code) << c.what;
        EXPECT_EQ(e.code, c.code) << c.what;
        if (c.code != HEARTSIM_OK) {
            EXPECT_STREQ(e.field, c.field) << c.what;
            EXPECT_STREQ(e.message, c.message) << c.what;
            // heartsim_strerror sees only the code. Both widths share one code, so its text names
            // both fields, whereas `e.message` names the one at fault; for the other codes the two
            // texts are the same.
            EXPECT_STREQ(heartsim_strerror(c.code),
                         c.code == HEARTSIM_ERROR_WIDTH
                             ? "lf_width and hf_width must be greater than 0"
                             : c.message)
                << c.what;
            // Deliberately left uninitialised: a refused call must still set `samples` to null.
            // The null error pointer shows that the error record is optional.
            HeartsimSignal s;
            EXPECT_EQ(heartsim_generate(&p, 0, &s, nullptr), c.code) << c.what;
            EXPECT_EQ(s.samples, nullptr) << c.what;
        }
    }
}

TEST(Library, EveryDoubleMustBeFinite) {
    struct Member {
        const char *name;
        double HeartsimParams::*field;
    };
    // Lists the record's double fields; the integer ones cannot hold an infinity or NaN. A new
    // double field needs a row here.
    const Member members[] = {
        {"hr_mean", &HeartsimParams::hr_mean},
        {"hr_std", &HeartsimParams::hr_std},
        {"lf_center", &HeartsimParams::lf_center},
        {"hf_center", &HeartsimParams::hf_center},
        {"lf_width", &HeartsimParams::lf_width},
        {"hf_width", &HeartsimParams::hf_width},
        {"lf_hf_ratio", &HeartsimParams::lf_hf_ratio},
        {"x_initial", &HeartsimParams::x_initial},
        {"z_initial", &HeartsimParams::z_initial},
        {"noise_amplitude", &HeartsimParams::noise_amplitude},
        {"y_initial", &HeartsimParams::y_initial},
    };
    for (const Member &m : members) {
        // Some of these values break a range rule as well, such as -INF for hr_mean, which must be
        // above 0. The expected code is still HEARTSIM_ERROR_NOT_FINITE, so finiteness takes
        // precedence over the range conditions.
        for (double bad : {INF, -INF, std::nan("")}) {
            HeartsimParams p = defaults();
            p.*m.field = bad;
            HeartsimError e{};
            EXPECT_EQ(heartsim_check_params(&p, &e), HEARTSIM_ERROR_NOT_FINITE) << m.name << bad;
            EXPECT_STREQ(e.field, m.name);
            EXPECT_EQ(std::string(e.message), std::string(m.name) + " must be a finite number");
        }
    }
}

// What only the generation finds is returned as well, never ending the
// process.
TEST(Library, FailuresOfTheGenerationAreReturned) {
    struct Case {
        const char *what;
        void (*set)(HeartsimParams &);
        int code;
    };
    const Case cases[] = {
        {"a spectrum that underflows to zero",
         [](HeartsimParams &p) {
             // The ratio of 0 and the far-off centre are needed together: neither band then leaves
             // any power in the spectrum, and a series without spread cannot be scaled to the
             // requested deviation.
             p.hf_center = 1e6;
             p.lf_hf_ratio = 0.0;
         },
         HEARTSIM_ERROR_NO_SPREAD},
        {"RR intervals below zero", [](HeartsimParams &p) { p.hr_std = 1e6; },
         HEARTSIM_ERROR_RR_INTERVAL},
        {"one kept sample",
         [](HeartsimParams &p) {
             // One beat at 600 per minute lasts 0.1 s, about 102 samples at rate 1024, which is
             // long enough for the parameter check. Keeping every 1024th sample then leaves just
             // one, which has no range to scale.
             p.beat_count = 1;
             p.hr_mean = 600.0;
             p.internal_rate = 1024;
             p.output_rate = 1;
         },
         HEARTSIM_ERROR_FLAT},
    };
    for (const Case &c : cases) {
        HeartsimParams p = defaults();
        c.set(p);
        // The record must pass the check first; this proves that the failure below comes from the
        // generation and not from a refused parameter.
        EXPECT_EQ(heartsim_check_params(&p, nullptr), HEARTSIM_OK) << c.what;
        HeartsimSignal s;
        HeartsimError e{};
        EXPECT_EQ(heartsim_generate(&p, HEARTSIM_ANNOTATE, &s, &e), c.code) << c.what;
        EXPECT_STREQ(e.message, heartsim_strerror(c.code)) << c.what;
        EXPECT_EQ(s.samples, nullptr) << c.what;
    }
    HeartsimParams p = defaults();
    HeartsimSignal s;
    EXPECT_EQ(heartsim_generate(nullptr, 0, &s, nullptr), HEARTSIM_ERROR_ARGUMENT);
    EXPECT_EQ(heartsim_generate(&p, 0, nullptr, nullptr), HEARTSIM_ERROR_ARGUMENT);
    EXPECT_EQ(heartsim_check_params(nullptr, nullptr), HEARTSIM_ERROR_ARGUMENT);
}

// Every allocation, refused in turn, gives HEARTSIM_ERROR_NO_MEMORY and
// leaves nothing allocated; let through, the caller's one release frees all.
TEST(Library, EveryFailedAllocationIsReturned) {
    HeartsimParams p = defaults();
    // The generation is repeated once for every allocation it makes, so a short record keeps the
    // test quick.
    p.beat_count = 16;
    // -1 refuses nothing, so this first run succeeds and shows how many requests a full generation
    // makes.
    test_alloc_fail_after(-1);
    HeartsimSignal s;
    ASSERT_EQ(
        heartsim_generate_with(&p, HEARTSIM_ANNOTATE, test_alloc, test_alloc_user(), &s, nullptr),
        HEARTSIM_OK);
    const long requests = test_alloc_requests();
    // A live signal must show up as unreleased memory. Without this, the empty reports expected
    // below could also come from an allocator that was never used.
    EXPECT_NE(test_alloc_leaks(), "");
    heartsim_signal_free(&s);
    EXPECT_EQ(test_alloc_leaks(), "");
    ASSERT_GT(requests, 10);
    // `k` requests are let through before one is refused: 0 refuses the first, `requests - 1` the
    // last. This covers every allocation because the same record makes the same requests each
    // time.
    for (long k = 0; k < requests; ++k) {
        test_alloc_fail_after(k);
        HeartsimError e{};
        EXPECT_EQ(
            heartsim_generate_with(&p, HEARTSIM_ANNOTATE, test_alloc, test_alloc_user(), &s, &e),
            HEARTSIM_ERROR_NO_MEMORY)
            << "allocation " << k;
        EXPECT_STREQ(e.message, "out of memory");
        // Nothing is freed by the test before this check, so the failed call must itself have
        // released the blocks it had already obtained.
        EXPECT_EQ(test_alloc_leaks(), "") << "allocation " << k;
    }
    // The refusal setting outlives this test, so it is switched off again for whatever uses the
    // allocator next.
    test_alloc_fail_after(-1);
}

// Generations on many threads at once give what each gives alone.
TEST(Library, ThreadsGiveWhatEachCallGivesAlone) {
    std::vector<HeartsimParams> records;
    for (int i = 0; i < 12; ++i) {
        HeartsimParams p = defaults();
        // All twelve records differ, from 32 to 120 beats, 50 to 127 beats per minute and seeds 1
        // to 12, so state leaking from one thread into another would change the samples.
        p.beat_count = 32 + 8 * i;
        p.hr_mean = 50.0 + 7.0 * i;
        p.seed = 1 + i;
        p.noise_amplitude = 0.01 * i;
        records.push_back(p);
    }
    std::vector<std::vector<double>> alone;
    std::vector<std::vector<int64_t>> alone_r;
    for (const HeartsimParams &p : records) {
        HeartsimSignal s;
        ASSERT_EQ(heartsim_generate(&p, HEARTSIM_ANNOTATE, &s, nullptr), HEARTSIM_OK);
        alone.push_back(samples_of(s));
        alone_r.emplace_back(s.wave[HEARTSIM_R], s.wave[HEARTSIM_R] + s.wave_count[HEARTSIM_R]);
        heartsim_signal_free(&s);
    }
    // Sized before the threads start and never resized while they run. Each thread writes only its
    // own element, so no lock is needed.
    std::vector<std::vector<double>> together(records.size());
    std::vector<std::vector<int64_t>> together_r(records.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < records.size(); ++i) {
        // `i` is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those vectors go out of
        // scope.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 2; ++round) {
                HeartsimSignal s;
                // Not asserted here: a thread that stops before storing anything leaves its entry
                // empty, and the comparison after the join reports it.
                if (heartsim_generate(&records[i], HEARTSIM_ANNOTATE, &s, nullptr) != HEARTSIM_OK) {
                    return;
                }
                together[i] = samples_of(s);
                together_r[i].assign(s.wave[HEARTSIM_R],
                                     s.wave[HEARTSIM_R] + s.wave_count[HEARTSIM_R]);
                heartsim_signal_free(&s);
            }
        });
    }
    // Joining makes the threads' writes visible, so the results may be read only after this.
    for (std::thread &t : threads) t.join();
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_TRUE(same_bits(together[i], alone[i])) << "record " << i;
        EXPECT_EQ(together_r[i], alone_r[i]) << "record " << i;
    }
}
