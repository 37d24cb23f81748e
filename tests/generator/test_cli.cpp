// The heartsim program as a user runs it: arguments, texts, statuses,
// files, write failures and the clock seed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "text_checks.h"

namespace fs = std::filesystem;

namespace {
// Serves both as the command to start and as part of the expected usage text, so the help must
// print the path exactly as the program was started.
const std::string program_path = HEARTSIM_PATH;

const std::string help_text =
    "Program to generate pseudo random ECG signal ver. " HEARTSIM_VERSION "\n"
    "Version $Id: heartsim 809 2022-02-20 21:21:56Z devel $\n"
    "Usage:\n" +
    program_path +
    " [-h] [-v] [-r] [-f fname]\n"
    "-h\t\t Print this help\n-v\t\t Print verbose info to stderr such as signal properties\n"
    "-r\t\t Randomize seed in signal generator\n-f fname\t Store signal to the fname file instead "
    "of stdout\n";
const std::string missing_text =
    "ERORR: filename must be given for -f\n" + help_text + "ERROR: Input arguments\n";
// The 65772 samples are the same number as the lines counted in the default output, one sample to
// a line.
const std::string verbose_lines =
    "VERBOSE: Signal step size: 0.003906\nVERBOSE: Signal no. of samples: 65772\n";
const std::string cannot_save = "ERROR: Cannot save output file\n";

// FNV-1a digest of the whole default output. Tests compare it with standard output and with saved
// files alike, so a change of one byte in the signal's text shows in both.
constexpr uint64_t DEFAULT_DIGEST = 0xb365ec07e6f403c3u;

struct Result {
    // Stays -1 if the program did not start or ran out of time; run() has then already recorded a
    // failure.
    int status = -1;  // exit status, or -signal
    std::string out;
    std::string err;
};

struct Launch {
    std::vector<std::string> args;     // after the program name
    ChildOptions child;                // standard descriptors, SIGPIPE, limits
    // Placed ahead of the program path on the command line; empty means the program is started
    // directly.
    std::vector<std::string> wrapper;  // e.g. faketime and its time
};

// Gives a Launch with default child options, which a test can then change before passing it to
// run().
Launch with(std::vector<std::string> args) {
    Launch l;
    l.args = std::move(args);
    return l;
}

class Program : public ::testing::Test {
  protected:
    // Working folder of each run, so a relative name such as "a.txt" in the arguments is dir /
    // "a.txt" in the checks.
    fs::path dir;

    void SetUp() override {
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program in the fixture's folder.
    Result run(const Launch &l) {
        ChildOptions opt = l.child;
        opt.cwd = dir;
        if (!l.wrapper.empty()) {
            // faketime preloads its library, ahead of a sanitizer's runtime.
            const char *old = std::getenv("ASAN_OPTIONS");
            // Added after the options already set, so those are kept: "a=1" becomes
            // "a=1:verify_asan_link_order=0".
            opt.env.push_back("ASAN_OPTIONS=" + std::string(old ? old : "") +
                              ":verify_asan_link_order=0");
        }
        // With a wrapper the command reads, for example, faketime, -f, @2021-03-04 05:06:07, the
        // program path, r.
        std::vector<std::string> argv = l.wrapper;
        argv.push_back(program_path);
        argv.insert(argv.end(), l.args.begin(), l.args.end());
        ChildResult c = run_child(argv, opt);
        // Non-fatal checks, since a fatal googletest assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(c.started) << c.err;
        EXPECT_FALSE(c.timed_out);
        Result r;
        // An exit with 101 gives 101, while death by SIGPIPE (13) gives -13, so the two kinds of
        // ending cannot be confused.
        if (c.started && !c.timed_out) r.status = c.exited ? c.status : -c.signal;
        r.out = c.out;
        r.err = c.err;
        return r;
    }
    Result run(std::vector<std::string> args) { return run(with(std::move(args))); }
};

bool have_faketime() { return std::system("command -v faketime >/dev/null 2>&1") == 0; }
}  // namespace

TEST_F(Program, DefaultSignalIsTheSameOnEveryRun) {
    // The type is spelled out because a bare {} would fit both overloads of run().
    Result first = run(std::vector<std::string>{});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 65772);
    EXPECT_EQ(fnv1a(first.out), DEFAULT_DIGEST);
    Result second = run(std::vector<std::string>{});
    // Compared inside EXPECT_TRUE so that a mismatch does not print two complete signals.
    EXPECT_TRUE(second.out == first.out);
    // Unknown words are ignored without a message.
    Result unknown = run({"--help", "R", "-V", "x", "-"});
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.err, "");
    // The upper-case R changes nothing here, while ClockSeed shows that a lower-case r reseeds.
    EXPECT_TRUE(unknown.out == first.out);
}

TEST_F(Program, HelpFromAnyPosition) {
    // Help wins over whatever surrounds it: no verbose lines come before it, and in {"-h", "-f"}
    // the missing file name is not reported.
    const std::vector<std::vector<std::string>> cases = {
        {"-h"}, {"-v", "-h"}, {"r", "-h"}, {"-h", "-f"}, {"x", "-h", "-v"}, {"-f", "a.txt", "-h"}};
    for (const auto &args : cases) {
        Result r = run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err, help_text) << args[0];
    }
    EXPECT_FALSE(fs::exists(dir / "a.txt"));  // files open only after generation
}

TEST_F(Program, TrailingFileOption) {
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"-f"}, {"-v", "-f"}, {"-f", "a", "-f"}}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 100) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, missing_text);
    }
    // A valid earlier "-f a" does not rescue the run, and its file is not created.
    EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST_F(Program, FileDestinations) {
    // "-f -h" names a file called -h.
    Result h = run({"-f", "-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.out, "");
    EXPECT_EQ(fnv1a(file_text(dir / "-h")), DEFAULT_DIGEST);

    // The last "-f" wins; the first file is neither created nor truncated.
    std::ofstream(dir / "kept.txt") << "keep\n";
    Result two = run({"-f", "a.txt", "-f", "b.txt", "-f", "kept.txt", "-f", "b.txt"});
    EXPECT_EQ(two.status, 0);
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_EQ(file_text(dir / "kept.txt"), "keep\n");
    EXPECT_EQ(fnv1a(file_text(dir / "b.txt")), DEFAULT_DIGEST);

    // A file of 2 GiB, the first size a 32-bit file offset cannot hold, is
    // replaced like any other.
    const std::string big = temp_sparse_file("", 1ll << 31);
    ASSERT_FALSE(big.empty());
    Result replaced = run({"-f", big});
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(replaced.err, "");
    EXPECT_EQ(fnv1a(file_text(big)), DEFAULT_DIGEST);
}

TEST_F(Program, VerboseLines) {
    Result plain = run({"-v"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, verbose_lines);
    EXPECT_EQ(fnv1a(plain.out), DEFAULT_DIGEST);

    Result to_file = run({"-v", "-f", "sig nal.txt"});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.err, verbose_lines + "VERBOSE: Save the signal to \"sig nal.txt\"\n");
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(fnv1a(file_text(dir / "sig nal.txt")), DEFAULT_DIGEST);
}

TEST_F(Program, OutputThatCannotBeOpenedOrWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The missing folder and "." fail when opened, whereas /dev/full opens and then refuses the
    // data. Each must end in the same message and status 101.
    const Case cases[] = {
        {{"-f", "missing/dir/x.txt"}, cannot_save},
        {{"-v", "-f", "missing/x.txt"},
         verbose_lines + "VERBOSE: Save the signal to \"missing/x.txt\"\n" + cannot_save},
        {{"-f", "."}, cannot_save},
        {{"-f", "/dev/full"}, cannot_save},
    };
    for (const Case &c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 101) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }
    // The program does not create missing parent folders.
    EXPECT_FALSE(fs::exists(dir / "missing"));

    Launch full = with({});
    // The same full device, now as standard output: a failed write there must be reported just as
    // for a file.
    full.child.stdout_path = "/dev/full";
    Result r = run(full);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.err, cannot_save);
}

TEST_F(Program, ClosedPipe) {
    Launch killed = with({});
    killed.child.stdout_unread = true;
    // With the default action the signal ends the program before it can print a message.
    EXPECT_EQ(run(killed).status, -SIGPIPE);

    Launch ignored = with({});
    ignored.child.stdout_unread = true;
    // An ignored signal stays ignored across exec, so the write returns an error instead and the
    // program reports it itself.
    ignored.child.ignore_sigpipe = true;
    Result r = run(ignored);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.err, cannot_save);
}

// Under a fixed clock the seed word is deterministic; "-r" is the same word.
TEST_F(Program, ClockSeed) {
    if (!have_faketime()) GTEST_SKIP() << "faketime is not installed";
    // Runs the program at the given time, expects success and returns its standard output.
    auto at = [&](const char *when, std::vector<std::string> args) {
        Launch l = with(std::move(args));
        l.wrapper = {"faketime", "-f", std::string("@") + when};
        Result r = run(l);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string r1 = at("2021-03-04 05:06:07", {"r"});
    // The sample count depends on the random beat lengths, so only a lower bound is checked for
    // another seed.
    EXPECT_EQ(std::count(r1.begin(), r1.end(), '\n') > 60000, true);
    EXPECT_NE(fnv1a(r1), DEFAULT_DIGEST);
    EXPECT_TRUE(at("2021-03-04 05:06:07", {"r"}) == r1);
    EXPECT_TRUE(at("2021-03-04 05:06:07", {"-r"}) == r1);
    EXPECT_TRUE(at("2021-03-04 05:06:07", {"r", "-v", "-r"}) == r1);
    EXPECT_FALSE(at("2022-01-01 00:00:00", {"-r"}) == r1);
    // Without r or -r the clock has no influence.
    EXPECT_EQ(fnv1a(at("2021-03-04 05:06:07", {})), DEFAULT_DIGEST);
}

// With too little memory for the vectors, the assertion ends the run before
// any output: nothing on stdout, no file created.
TEST_F(Program, AssertionWhenMemoryRunsOut) {
    if (UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    // The smallest address space the program loads in differs a little
    // between systems: take the largest limit at which generation fails.
    Result r;
    // Goes down from 9 MiB to 3 MiB and stops at the first status 255. If no limit gives it, the
    // check after the loop fails with the last result.
    for (rlim_t mb = 9; mb >= 3 && r.status != 255; --mb) {
        fs::remove(dir / "never.txt");  // left by a limit at which the run succeeded
        Launch l = with({"-f", "never.txt"});
        l.child.limits = {{RLIMIT_AS, mb << 20}};
        r = run(l);
    }
    EXPECT_EQ(r.status, 255);
    // The function name and the number 75 are part of the comparison, so the test must follow when
    // the printed position changes.
    EXPECT_EQ(r.err, "ERROR: my_assert FAIL: mallocVect() line 75 in ecg_gen\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "never.txt"));
}
