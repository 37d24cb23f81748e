// The whole default signal, the "%lf" text it is written as, and the
// allocation failure paths of a generation.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "generator_fixture.h"
#include "heartsim_cli.h"
#include "sample_format.h"
#include "text_checks.h"

using Output = Generator;
using Allocation = Generator;

namespace {
std::string ours(double v) {
    char buf[HEARTSIM_SAMPLE_TEXT_MAX];
    return std::string(buf, format_sample(v, buf));
}
std::string printfs(double v) {
    char buf[400];
    int len = std::snprintf(buf, sizeof buf, "%lf\n", v);
    return std::string(buf, static_cast<size_t>(len));
}
}  // namespace

TEST_F(Output, FormatMatchesPrintfOnHardValues) {
    const double values[] = {
        0.0,
        -0.0,
        -1e-7,
        -4.9999999e-7,
        5e-7,
        -5e-7,
        4.9999999999e-7,
        0.0078125,  // exact tie at the sixth place: rounds to even
        0.0234375,
        0.9999995,
        0.99999949999999994,
        0.9999994999999999,
        1.0000005,
        1.2,
        std::nextafter(1.2, 2.0),
        std::nextafter(1.2, 0.0),
        -0.4,
        std::nextafter(-0.4, 0.0),
        std::nextafter(-0.4, -1.0),
        9.9999995,
        123456789.1234565,
        9007199254740993.0,
        1e15,
        1e22,
        1e300,
        -1e300,
        DBL_MAX,
        -DBL_MAX,
        DBL_MIN,
        -DBL_MIN,
        4.9406564584124654e-324,
        0.5,
        2.5e-6,
        3.5e-6,
        4294967295.9999995,
        4294967295.999999,
        std::nextafter(4294967296.0, 0.0),
        4294967296.0,
        -4294967296.5,
        1e-300,
        -1e-320,
        1.0 / 3.0,
        2.0 / 3.0,
        NAN,
        -NAN,
        INFINITY,
        -INFINITY,
    };
    for (double v : values) EXPECT_EQ(ours(v), printfs(v)) << v;
}

TEST_F(Output, FormatMatchesPrintfOnRandomDoubles) {
    std::mt19937_64 gen(2024);
    std::uniform_real_distribution<double> signal(-2.0, 2.0);
    std::uniform_real_distribution<double> decade(-9.0, 11.0);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = gen();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        ASSERT_EQ(ours(any), printfs(any)) << bits;
        double near = signal(gen);
        ASSERT_EQ(ours(near), printfs(near)) << near;
        double scaled = std::pow(10.0, decade(gen)) * (bits & 1 ? -1.0 : 1.0);
        ASSERT_EQ(ours(scaled), printfs(scaled)) << scaled;
    }
}

// The default signal: count, bounds and digest of the text, and the text
// written by write_samples equal to printf's, byte for byte.
TEST_F(Output, DefaultSignal) {
    uint64_t count = 0;
    double step = 0.0;
    double *samples = generate_signal(&count, &step);
    EXPECT_EQ(count, 65772u);
    EXPECT_EQ(step, 0.00390625);

    std::string expected;
    for (uint64_t n = 1; n <= count; ++n) expected += printfs(samples[n]);
    char *text = nullptr;
    size_t size = 0;
    FILE *mem = open_memstream(&text, &size);
    ASSERT_NE(mem, nullptr);
    EXPECT_TRUE(write_samples(mem, samples, count));
    std::fclose(mem);
    std::string written(text, size);
    std::free(text);
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(fnv1a(written), 0xb365ec07e6f403c3u);
    EXPECT_EQ(written.substr(0, 36), "1.075095\n1.031029\n0.916540\n0.748307\n");

    double lo = samples[1];
    double hi = samples[1];
    for (uint64_t n = 1; n <= count; ++n) {
        lo = std::min(lo, samples[n]);
        hi = std::max(hi, samples[n]);
    }
    EXPECT_EQ(printfs(lo), "-0.400000\n");
    EXPECT_EQ(printfs(hi), "1.200000\n");
    freeVect(samples);
}

TEST_F(Output, WriteFailureIsReported) {
    FILE *full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    double *samples = mallocVect(3);
    samples[1] = samples[2] = samples[3] = 0.5;
    EXPECT_FALSE(write_samples(full, samples, 3));
    std::fclose(full);
    freeVect(samples);
}

// Every vector of a default generation, in turn, fails to allocate: each
// ends the run through the same assertion. A generation with all it asks
// for hands back every vector but the samples, whose release leaves
// nothing of it.
TEST_F(Allocation, EveryVectorFailureEndsTheRun) {
    fail_vectors_after(-1);
    uint64_t count = 0;
    double step = 0.0;
    double *samples = generate_signal(&count, &step);
    const long vectors = test_alloc_requests();
    EXPECT_EQ(count, 65772u);
    EXPECT_NE(test_alloc_leaks(), "") << "the samples are still out";
    freeVect(samples);
    EXPECT_EQ(test_alloc_leaks(), "");

    ASSERT_GT(vectors, 0);
    for (long k = 0; k < vectors; ++k) {
        EXPECT_EXIT(
            {
                fail_vectors_after(k);
                generate_signal(&count, &step);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), assert_text("mallocVect", 75))
            << "vector " << k;
    }

    EXPECT_EXIT(mallocVect(-1), ::testing::ExitedWithCode(255), assert_text("mallocVect", 75));
}
