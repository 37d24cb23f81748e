// The whole default signal, the "%lf" text it is written as, the writing
// failing at any of its stream calls, and the allocation failure paths of
// a generation.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "generator_fixture.h"
#include "heartsim_cli.h"
#include "heartsim_test_control.h"
#include "sample_format.h"
#include "text_checks.h"

using Output = Generator;
using Allocation = Generator;

namespace {
constexpr uint64_t DEFAULT_DIGEST = 0xb365ec07e6f403c3u;  // of the default signal's text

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
    EXPECT_EQ(fnv1a(written), DEFAULT_DIGEST);
    EXPECT_EQ(written.substr(0, 36), "1.075095\n1.031029\n0.916540\n0.748307\n");

    double lo = samples[1];
    double hi = samples[1];
    for (uint64_t n = 1; n <= count; ++n) {
        lo = std::min(lo, samples[n]);
        hi = std::max(hi, samples[n]);
    }
    EXPECT_EQ(printfs(lo), "-0.400000\n");
    EXPECT_EQ(printfs(hi), "1.200000\n");
    free_vect(samples);
}

TEST_F(Output, WriteFailureIsReported) {
    FILE *full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    double *samples = mallocVect(3);
    samples[1] = samples[2] = samples[3] = 0.5;
    EXPECT_FALSE(write_samples(full, samples, 3));
    std::fclose(full);
    free_vect(samples);
}

namespace {

// The C library's stream calls, one of which fails when `failing` names
// it: the open, a write (the first, or one in the middle of the text)
// and the flush instead of doing their work, the close after it (the
// file is complete, but the system reports an error at the close, as a
// file system that writes back only then does).
enum class Fails { NOTHING, OPEN, FIRST_WRITE, LATER_WRITE, FLUSH, CLOSE };
Fails failing = Fails::NOTHING;
int writes = 0;

const HeartsimStreamCalls failing_calls = {
    [](const char *path, const char *mode) -> FILE * {
        if (failing != Fails::OPEN) return std::fopen(path, mode);
        errno = EACCES;
        return nullptr;
    },
    [](const void *data, size_t size, size_t count, FILE *stream) -> size_t {
        ++writes;
        if ((failing == Fails::FIRST_WRITE && writes == 1) ||
            (failing == Fails::LATER_WRITE && writes == 3)) {
            errno = ENOSPC;
            return 0;
        }
        return std::fwrite(data, size, count, stream);
    },
    [](FILE *stream) {
        if (failing != Fails::FLUSH) return std::fflush(stream);
        errno = EIO;
        return EOF;
    },
    [](FILE *stream) {
        const int closed = std::fclose(stream);
        if (failing != Fails::CLOSE) return closed;
        errno = EIO;
        return EOF;
    },
};

// heartsim's whole run in a child, with `args` and the failing calls; the
// child writes "end" on standard output after the run, which shows that
// the run left standard output open.
ChildResult run_heartsim(Fails fails, const std::vector<std::string> &args) {
    return run_child(
        [&] {
            failing = fails;
            heartsim_set_stream_calls(&failing_calls);
            std::vector<std::string> words = {"heartsim"};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (std::string &w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            const int status = heartsim_main(int(words.size()), argv.data());
            std::fputs("end\n", stdout);
            std::fflush(stdout);
            std::_Exit(status);
        },
        60);
}

}  // namespace

// Whichever stream call fails, in the middle of the output or only at its
// close, the run ends with status 101 and one line; standard output is
// never closed.
TEST_F(Output, AFailingStreamCallFailsTheRun) {
    const std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/signal.txt";
    const std::string cannot_save = "ERROR: Cannot save output file\n";
    struct {
        const char *name;
        Fails fails;
        bool to_file;
        int status;
        bool file_holds_signal;
    } const cases[] = {
        {"to standard output", Fails::NOTHING, false, 0, false},
        {"to a file", Fails::NOTHING, true, 0, true},
        {"the file cannot be opened", Fails::OPEN, true, 101, false},
        {"the first write to standard output", Fails::FIRST_WRITE, false, 101, false},
        {"a write in the middle of standard output", Fails::LATER_WRITE, false, 101, false},
        {"a write in the middle of a file", Fails::LATER_WRITE, true, 101, false},
        {"the flush of standard output", Fails::FLUSH, false, 101, false},
        {"the flush of a file", Fails::FLUSH, true, 101, false},
        {"the close of a file", Fails::CLOSE, true, 101, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unlink(file.c_str());
        ChildResult r = run_heartsim(
            c.fails, c.to_file ? std::vector<std::string>{"-f", file} : std::vector<std::string>{});
        ASSERT_TRUE(r.exited) << child_report(r);
        EXPECT_EQ(r.status, c.status) << child_report(r);
        EXPECT_EQ(r.err, c.status == 0 ? "" : cannot_save);
        ASSERT_GE(r.out.size(), 4u);
        EXPECT_EQ(r.out.substr(r.out.size() - 4), "end\n") << "standard output was closed";
        const std::string written = r.out.substr(0, r.out.size() - 4);
        if (c.to_file) {
            EXPECT_EQ(written, "");
        } else if (c.status == 0) {
            EXPECT_EQ(fnv1a(written), DEFAULT_DIGEST);
        }
        if (c.file_holds_signal) {
            EXPECT_EQ(fnv1a(file_text(file)), DEFAULT_DIGEST);
        }
    }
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
    free_vect(samples);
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
