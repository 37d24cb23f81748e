// test_load_signal.cpp - the loader, headless: a table of texts and what
// the store holds afterwards, the growth of the store, and its two
// assertions reached by failing the allocator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

#include "child_process.h"
#include "loader_checks.h"
#include "loader_test_control.h"
#include "signal_loader.h"
#include "wavescope_assert.h"
#include "test_alloc.h"

namespace {

constexpr float FLOAT_INF = std::numeric_limits<float>::infinity();
const float FLOAT_NAN = std::nanf("");

struct Loaded {
    bool rejected;
    int count;
    std::vector<float> values;
    std::string err;
};

Loaded load_text(const std::string &text) {
    // fmemopen of an empty buffer is refused by some C libraries; a file
    // holding nothing behaves the same for the loader.
    FILE *f = text.empty() ? fopen("/dev/null", "r")
                           : fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    EXPECT_NE(f, nullptr);
    Loaded r{};
    r.count = -7;
    testing::internal::CaptureStderr();
    float *store = load_signal(f, &r.count);
    r.err = testing::internal::GetCapturedStderr();
    fclose(f);
    r.rejected = store == nullptr;
    if (store) r.values.assign(store, store + r.count);
    release_signal(store);
    return r;
}

// Same float, NaN equal to NaN (of either sign).
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

struct TextCase {
    const char *name;
    std::string text;
    bool rejected;
    std::vector<float> values;  // when accepted
    int stopped_after;          // when rejected
};

const std::vector<TextCase> &text_cases() {
    static const std::vector<TextCase> cases = {
        {"lines", "1\n2\n3\n", false, {1, 2, 3}, 0},
        {"one line with spaces, no final newline", "1 2 3", false, {1, 2, 3}, 0},
        {"no final newline", "1\n2\n3", false, {1, 2, 3}, 0},
        {"blank lines and tabs", "\n\n1\n\n\t2  \n\n", false, {1, 2}, 0},
        {"exponents and signs", "1e3 -2.5E-2 +4 .5", false, {1000, -0.025f, 4, 0.5f}, 0},
        {"hexadecimal float", "0x1p3", false, {8}, 0},
        {"nan and inf spellings",
         "nan inf -inf infinity NAN -Inf",
         false,
         {FLOAT_NAN, FLOAT_INF, -FLOAT_INF, FLOAT_INF, FLOAT_NAN, -FLOAT_INF},
         0},
        {"beyond single precision", "1e39 -1e39 1e-50", false, {FLOAT_INF, -FLOAT_INF, 0}, 0},
        {"six-decimal text rounds to the nearest float",
         "-0.400000\n1.200000\n",
         false,
         {-0.4000000059604645f, 1.2000000476837158f},
         0},
        {"empty", "", false, {}, 0},
        {"white space only", " \n\t\n  \n", false, {}, 0},
        {"a word among numbers", "1\n2\nabc\n3\n", true, {}, 2},
        {"number glued to letters", "1.5abc", true, {}, 1},
        {"stray sign", "1 - 2", true, {}, 1},
        {"stray sign at the end", "1 -", true, {}, 1},
        {"comma separated", "1,2", true, {}, 1},
        {"binary bytes", std::string("\x01\x02\xff\x7f", 4), true, {}, 0},
        {"a NUL byte after a number", std::string("1\0 2", 4), true, {}, 1},
    };
    return cases;
}

TEST(Loader, TableOfTexts) {
    for (const auto &c : text_cases()) {
        SCOPED_TRACE(c.name);
        Loaded r = load_text(c.text);
        EXPECT_EQ(r.rejected, c.rejected);
        if (c.rejected) {
            EXPECT_EQ(r.count, 0);
            char want[160];
            snprintf(want, sizeof want,
                     "DEBUG: Loaded signal size: 0\n"
                     "ERROR: Input is not a list of numbers (stopped after %d values)\n",
                     c.stopped_after);
            EXPECT_EQ(r.err, want);
        } else {
            ASSERT_EQ(r.count, int(c.values.size()));
            for (size_t i = 0; i < c.values.size(); i++)
                EXPECT_TRUE(same(r.values[i], c.values[i]))
                    << "value " << i << ": " << r.values[i] << " != " << c.values[i];
            EXPECT_EQ(r.err,
                      "DEBUG: Loaded signal size: " + std::to_string(c.values.size()) + "\n");
        }
    }
}

TEST(Loader, StreamAlreadyAtEndGivesAnEmptyStore) {
    FILE *f = fopen("/dev/null", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fgetc(f), EOF);
    ASSERT_TRUE(feof(f));
    int count = -1;
    testing::internal::CaptureStderr();
    float *store = load_signal(f, &count);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DEBUG: Loaded signal size: 0\n");
    EXPECT_NE(store, nullptr);
    EXPECT_EQ(count, 0);
    release_signal(store);
    fclose(f);
}

TEST(Loader, ReadErrorRejectsTheText) {
    // A directory opens for reading but every read fails.
    std::string dir = temp_dir();
    FILE *f = fopen(dir.c_str(), "r");
    ASSERT_NE(f, nullptr);
    int count = -1;
    testing::internal::CaptureStderr();
    float *store = load_signal(f, &count);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DEBUG: Loaded signal size: 0\n"
              "ERROR: Cannot read the input (stopped after 0 values)\n");
    EXPECT_EQ(store, nullptr);
    EXPECT_EQ(count, 0);
    fclose(f);
}

// Very long tokens are one number each, however long: ten million digits
// overflow to inf, and a fraction of five million zeros is still 0.
TEST(Loader, VeryLongTokensAreReadAsOneNumber) {
    const std::string digits(10'000'000, '9');
    const std::string zeros = "0." + std::string(5'000'000, '0') + "1";
    struct {
        std::string text;
        float value;
    } cases[] = {{digits, FLOAT_INF}, {"-" + digits + "\n", -FLOAT_INF}, {zeros, 0.f}};
    for (const auto &c : cases) {
        Loaded r = load_text(c.text);
        ASSERT_FALSE(r.rejected);
        ASSERT_EQ(r.count, 1);
        EXPECT_EQ(r.values[0], c.value);
    }
}

// Texts too long for one read, or with a number longer than any block, read
// as the fscanf loop reads them every way they can arrive: ten million
// digits, five million zeros after the point, a hexadecimal mantissa of ten
// million digits, 50 MB of white space, and a signal text shifted by 0 to 9
// bytes, so that the ends of the read blocks cut its numbers everywhere.
TEST(Loader, LongTextsReadAsTheLoopReadsThem) {
    const std::string long_texts[] = {
        std::string(10'000'000, '9'),
        "-" + std::string(10'000'000, '9') + "\n",
        "0." + std::string(5'000'000, '0') + "1 2",
        "0x1." + std::string(10'000'000, '0') + "1p-3 4",
        std::string(50'000'000, ' ').replace(1000, 4, "\t\r\n\v") + "7",
    };
    for (const std::string &text : long_texts) {
        SCOPED_TRACE(text.substr(0, 20));
        expect_every_way_like_fscanf(text, false);
    }
    std::string signal;
    char line[32];
    for (int i = 0; signal.size() < 1'200'000; i++) {
        snprintf(line, sizeof line, "%lf\n", (i % 1601) * 0.001 - 0.4);
        signal += line;
    }
    for (int shift = 0; shift < 10; shift++) {
        SCOPED_TRACE(shift);
        expect_every_way_like_fscanf(std::string(size_t(shift), ' ') + signal, false);
    }
}

// A read error keeps the verdict the loop gives, with the values read
// before it: a number the failure cuts counts, a sign it cuts does not.
// The failures are real: a socket whose peer closed with bytes of ours
// unread fails read(2) once it has given what it held, and a stream with
// no descriptor fails on cue.
int socket_failing_after(const std::string &text) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return -1;
    const bool ok =
        write(sv[1], text.data(), text.size()) == ssize_t(text.size()) && write(sv[0], "x", 1) == 1;
    close(sv[1]);
    if (!ok) close(sv[0]);
    return ok ? sv[0] : -1;
}

TEST(Loader, ReadErrorAfterSomeValues) {
    struct {
        const char *text;
        LoadVerdict verdict;
        size_t values;
    } cases[] = {
        {"1 2 3\n", LoadVerdict::READ_ERROR, 3}, {"1 2 3", LoadVerdict::READ_ERROR, 3},
        {"1 2 -", LoadVerdict::NOT_NUMBERS, 2},  {"1 2 na", LoadVerdict::NOT_NUMBERS, 2},
        {"", LoadVerdict::READ_ERROR, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        FILE *f = fdopen(socket_failing_after(c.text), "r");
        ASSERT_NE(f, nullptr);
        const ReferenceLoad want = load_with_fscanf(f);
        fclose(f);
        EXPECT_EQ(int(want.verdict), int(c.verdict));
        EXPECT_EQ(want.values.size(), c.values);
        expect_like_fscanf(want, "a socket", [&](int *count) {
            FILE *in = fdopen(socket_failing_after(c.text), "r");
            float *store = in ? load_signal(in, count) : nullptr;
            if (in) fclose(in);
            return store;
        });
        expect_like_fscanf(want, "a stream failing on cue", [&](int *count) {
            TextPieces t{c.text, strlen(c.text), 2, strlen(c.text), 0};
            FILE *in = open_pieces(t);
            float *store = in ? load_signal(in, count) : nullptr;
            if (in) fclose(in);
            return store;
        });
    }
}

// A stream that has already read ahead (or had a byte pushed back) still
// gives the loader every byte from where it stands.
TEST(Loader, AStreamThatReadAheadGivesTheRest) {
    FILE *f = descriptor_stream("7 1 2\n3");
    ASSERT_NE(f, nullptr);
    float first;
    ASSERT_EQ(fscanf(f, "%f", &first), 1);
    expect_like_fscanf(fscanf_load(" 1 2\n3"), "after a number",
                       [&](int *count) { return load_signal(f, count); });
    fclose(f);
    f = descriptor_stream("9 8");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ungetc(fgetc(f), f), '9');
    expect_like_fscanf(fscanf_load("9 8"), "after a byte pushed back",
                       [&](int *count) { return load_signal(f, count); });
    fclose(f);
    // Another byte pushed back and taken again: the stream stands between
    // that byte's place and its own buffer, which still holds "34".
    f = descriptor_stream("1234 5 6");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(setvbuf(f, nullptr, _IOFBF, 4), 0);
    ASSERT_EQ(fgetc(f), '1');
    ASSERT_EQ(fgetc(f), '2');
    ASSERT_EQ(ungetc('7', f), '7');
    ASSERT_EQ(fgetc(f), '7');
    expect_like_fscanf(fscanf_load("34 5 6"), "after another byte pushed back",
                       [&](int *count) { return load_signal(f, count); });
    fclose(f);
}

// Millions of samples load whole, in order, as the generator writes them.
TEST(Loader, MillionsOfSamplesLoadWhole) {
    const int n = 3'000'000;
    std::string text;
    text.reserve(size_t(n) * 10);
    char line[32];
    for (int i = 0; i < n; i++) {
        snprintf(line, sizeof line, "%lf\n", (i % 1000) * 0.001 - 0.4);
        text += line;
    }
    Loaded r = load_text(text);
    ASSERT_FALSE(r.rejected);
    ASSERT_EQ(r.count, n);
    EXPECT_EQ(r.values[0], -0.4f);
    EXPECT_EQ(r.values[n - 1], float(999 * 0.001 - 0.4));
    EXPECT_EQ(r.err, "DEBUG: Loaded signal size: 3000000\n");
}

// --- growth of the store, observed through the allocator hook -------------

// The sizes of the store's requests for memory, in order; the requests
// themselves go on to the test allocator.
std::vector<size_t> alloc_sizes;

// The store's own sizes: what the hook sees less the block's header.
void *recording_alloc(void *user, void *p, size_t old_size, size_t n) {
    if (n != 0) alloc_sizes.push_back(n - AllocHook::HEADER);
    return test_alloc(user, p, old_size, n);
}

std::string numbers(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += std::to_string(i) + "\n";
    return s;
}

class LoaderGrowth : public testing::Test {
  protected:
    void SetUp() override {
        alloc_sizes.clear();
        test_alloc_fail_after(-1);
        wavescope_set_allocator(recording_alloc, test_alloc_user());
    }
    void TearDown() override {
        wavescope_set_allocator(nullptr, nullptr);
        test_alloc_fail_after(-1);
        EXPECT_EQ(test_alloc_leaks(), "");
    }
};

// A text that ends exactly at a capacity grows the store no further, with
// white space after its last number or without (the last number is then
// finished by the end of the text, not by a separator).
TEST_F(LoaderGrowth, DoublesFrom128WhenFull) {
    struct {
        int n;
        std::vector<size_t> sizes;
    } cases[] = {
        {0, {128 * 4}},
        {1, {128 * 4}},
        {127, {128 * 4}},
        {128, {128 * 4}},
        {129, {128 * 4, 256 * 4}},
        {255, {128 * 4, 256 * 4}},
        {256, {128 * 4, 256 * 4}},
        {257, {128 * 4, 256 * 4, 512 * 4}},
        {1000, {128 * 4, 256 * 4, 512 * 4, 1024 * 4}},
    };
    for (const auto &c : cases)
        for (const char *after_last : {"\n", "", " ", "\t\r\n"}) {
            SCOPED_TRACE(std::to_string(c.n) + " numbers, then \"" + after_last + "\"");
            alloc_sizes.clear();
            test_alloc_fail_after(-1);
            std::string text = numbers(c.n);
            if (c.n > 0) text.pop_back();
            Loaded r = load_text(text + after_last);
            ASSERT_EQ(r.count, c.n);
            for (int i = 0; i < c.n; i++) ASSERT_EQ(r.values[i], float(i));
            EXPECT_EQ(alloc_sizes, c.sizes);
        }
}

// Each request of a load, in turn, is refused: the first one is reported
// as the first store's, every later one as a growth's, with no store, no
// count, no line and no memory kept; the program ends the run at line 104
// or 108. The count comes from a load that had everything it asked for.
TEST_F(LoaderGrowth, EveryAllocationFailureIsReportedAndEndsTheRun) {
    const std::string text = numbers(1000);
    load_text(text);
    const long requests = test_alloc_requests();
    ASSERT_GT(requests, 1);
    for (long k = 0; k < requests; ++k) {
        SCOPED_TRACE(k);
        const SignalStoreRefused expected = k == 0 ? SIGNAL_STORE_FIRST : SIGNAL_STORE_GROWTH;
        test_alloc_fail_after(k);
        FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ASSERT_NE(f, nullptr);
        int count = -7;
        SignalStoreRefused refused = SIGNAL_STORE_GRANTED;
        testing::internal::CaptureStderr();
        float *store = load_signal(f, &count, &refused);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        fclose(f);
        test_alloc_fail_after(-1);
        EXPECT_EQ(store, nullptr);
        release_signal(store);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(refused, expected);
        EXPECT_EQ(test_alloc_leaks(), "");
        EXPECT_EXIT(wavescope_store_refused(refused), testing::ExitedWithCode(255),
                    std::string("^ERROR: my_assert FAIL: load_signal\\(\\) line ") +
                        (k == 0 ? "104" : "108") + " in wavescope\n$");
    }
}

// A rejected text gives its store back (the fixture checks that nothing is
// left over).
TEST_F(LoaderGrowth, ARejectedTextKeepsNoMemory) {
    for (const char *text : {"1 2 x", "x"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(load_text(text).rejected);
    }
}

}  // namespace
