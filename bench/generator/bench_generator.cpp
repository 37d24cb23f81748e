// bench_generator.cpp - time of each stage of a default heartsim run and of
// the whole run, with each stage's share of the whole printed at the end.
//
// Stages: set-up, tachogram (spectrum, phases, transform), integration
// (resampling and Runge-Kutta), shaping (decimation, scaling, noise) and
// writing (the "%lf" text to /dev/null). Also one default generation
// through the library's C interface (heartsim_generate and its release),
// with and without the waves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "ecg_gen_internal.h"
#include "heartsim.h"
#include "heartsim_cli.h"

namespace {
// The release must come before the assignment, which overwrites whatever ecg_work still refers to.
// Resetting ecg_params as well gives each stage the same default run to work on.
void fresh() {
    release_generation();
    ecg_work = EcgGeneration{};
    ecg_params = ecg_default_params;
}

// The untimed reset after each pass lets the next set-up start from an empty state, and leaves
// nothing behind after the last pass.
void BM_setup(benchmark::State &st) {
    for (auto _ : st) {
        setup_generation();
        benchmark::DoNotOptimize(ecg_work.rr_length);
        st.PauseTiming();
        fresh();
        st.ResumeTiming();
    }
}

// The stage needs a newly set-up state, so every pass rebuilds it with the clock stopped; only
// generate_rr_tachogram is timed.
void BM_tachogram(benchmark::State &st) {
    for (auto _ : st) {
        st.PauseTiming();
        fresh();
        setup_generation();
        st.ResumeTiming();
        generate_rr_tachogram();
        benchmark::DoNotOptimize(ecg_work.rr_tachogram[1]);
    }
    fresh();
}

void BM_integration(benchmark::State &st) {
    for (auto _ : st) {
        st.PauseTiming();
        fresh();
        setup_generation();
        generate_rr_tachogram();
        st.ResumeTiming();
        // Resampling comes first and is timed together with the integration, so this figure covers
        // both.
        resample_rr();
        integrate_model();
        benchmark::DoNotOptimize(ecg_work.z_trace[ecg_work.nt]);
    }
    fresh();
}

// The integrated model is built once and shaped again on every pass; only the returned buffer is
// new each time, and its release is not timed.
void BM_shaping(benchmark::State &st) {
    fresh();
    setup_generation();
    generate_rr_tachogram();
    resample_rr();
    integrate_model();
    for (auto _ : st) {
        uint64_t count = 0;
        double *out = shape_output(&count);
        // Read at count, whereas the library's samples in BM_library are read at count - 1.
        benchmark::DoNotOptimize(out[count]);
        st.PauseTiming();
        free_vect(out);
        st.ResumeTiming();
    }
    fresh();
}

void BM_writing(benchmark::State &st) {
    fresh();
    uint64_t count = 0;
    double step = 0.0;
    double *samples = generate_signal(&count, &step);
    FILE *sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        // SkipWithError does not leave the function, so the samples are freed and the return made
        // by hand.
        st.SkipWithError("cannot open /dev/null");
        free_vect(samples);
        return;
    }
    for (auto _ : st) benchmark::DoNotOptimize(write_samples(sink, samples, count));
    std::fclose(sink);
    free_vect(samples);
}

void BM_whole_run(benchmark::State &st) {
    FILE *sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        st.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : st) {
        // Inside the timed region, so clearing the previous pass counts towards the whole, as does
        // freeing the samples. The stage times leave such work out and need not add up to 100 %.
        fresh();
        uint64_t count = 0;
        double step = 0.0;
        double *samples = generate_signal(&count, &step);
        benchmark::DoNotOptimize(write_samples(sink, samples, count));
        free_vect(samples);
    }
    std::fclose(sink);
}

void BM_library(benchmark::State &st) {
    HeartsimParams p;
    heartsim_default_params(&p);
    const unsigned flags = st.range(0) != 0 ? HEARTSIM_ANNOTATE : 0;
    for (auto _ : st) {
        HeartsimSignal s;
        if (heartsim_generate(&p, flags, &s, nullptr) != HEARTSIM_OK) {
            // The return is needed: a range-for loop over the state must be left explicitly after
            // SkipWithError, and s holds no result to read.
            st.SkipWithError("heartsim_generate failed");
            return;
        }
        benchmark::DoNotOptimize(s.samples[s.count - 1]);
        heartsim_signal_free(&s);
    }
}

BENCHMARK(BM_setup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tachogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_integration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_shaping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_writing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_whole_run)->Unit(benchmark::kMillisecond);
// Registers two runs: 0 passes no flags, 1 passes HEARTSIM_ANNOTATE.
BENCHMARK(BM_library)->Arg(0)->Arg(1)->ArgName("annotate")->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every benchmark to print the shares.
class ShareReporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by function name without arguments, so both BM_library runs share one entry and the
    // later replaces the earlier.
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            // Skips aggregate rows such as mean or median, which repetitions add, and runs without
            // a single iteration to average over.
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();  // in the benchmark's unit
            }
        }
        // The override replaces the console output, so the base call is what still prints the
        // usual table.
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto whole = reporter.ms.find("BM_whole_run");
    // A benchmark filter can leave out the whole run, and then no shares are printed; a stage left
    // out just loses its row.
    if (whole != reporter.ms.end() && whole->second > 0) {
        std::printf("\nshare of the whole run (%.2f ms):\n", whole->second);
        for (const char *name :
             {"BM_setup", "BM_tachogram", "BM_integration", "BM_shaping", "BM_writing"}) {
            auto it = reporter.ms.find(name);
            if (it != reporter.ms.end()) {
                // name + 3 drops the "BM_" prefix. A 12 ms stage in a 48 ms run prints 25.0 %; the
                // "ms" label relies on the kMillisecond unit set at registration.
                std::printf("  %-16s %8.3f ms %6.1f %%\n", name + 3, it->second,
                            100.0 * it->second / whole->second);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
