// ecg_annotate.cpp - the output sample of every P, Q, R, S and T wave.
//
// A wave is where the model's phase passed its event's angle (the
// crossings integrate_model recorded), refined to the extreme of the
// noise-free samples nearby: the maximum for P, R and T, the minimum for Q
// and S. "Nearby" is the event's width in samples, and never past halfway
// to the crossings before and after it, so that refined waves keep the
// crossings' order; a wave that would not come after the one before it in
// its beat (two waves on one sample, at a low output rate) is left out.
#include <cmath>

#include "ecg_model.h"

namespace {
constexpr double TWO_PI = 6.283185307179586;
constexpr bool IS_MAXIMUM[5] = {true, false, true, false, true};

struct Walk {
    const EcgContext &c;
    const double *out;  // 1-based noise-free samples
    int64_t nts;
    int64_t *where;  // output sample of each crossing, -1 for a boundary

    // The half-width of wave i's window at crossing k, in output samples.
    int64_t reach(int32_t wave, int32_t sample) const {
        const EcgGeneration &w = c.work;
        const double rr = w.rr_per_sample[sample + 1];
        const double per_second = static_cast<double>(c.params.internal_rate) /
                                  static_cast<double>(w.decimation_factor);
        const double r = w.event_width[wave + 1] / TWO_PI * rr * per_second;
        return r >= 1.0 && r < 1e9 ? static_cast<int64_t>(r) : 1;
    }

    // The neighbouring crossing's output sample (a boundary does not count).
    int64_t neighbour(int64_t k, int64_t step) const {
        for (int64_t j = k + step; j >= 0 && j < c.work.crossing_count; j += step) {
            if (where[j] >= 0) return where[j];
        }
        return -1;
    }

    bool beats(int64_t a, int64_t b, bool maximum) const {
        return maximum ? out[a + 1] > out[b + 1] : out[a + 1] < out[b + 1];
    }

    // The extreme of the samples lo..hi (0-based), the first of equals;
    // then on towards a more extreme neighbour while one stays within
    // least..most, so that a wave wider than its window still ends on its
    // extreme.
    int64_t extreme(int64_t lo, int64_t hi, int64_t least, int64_t most, bool maximum) const {
        int64_t best = lo;
        for (int64_t n = lo + 1; n <= hi; ++n) {
            if (beats(n, best, maximum)) best = n;
        }
        while (best > least && beats(best - 1, best, maximum)) --best;
        while (best < most && beats(best + 1, best, maximum)) ++best;
        return best;
    }
};
}  // namespace

bool annotate_waves(EcgContext &c, const double *out, int64_t nts) noexcept {
    EcgGeneration &w = c.work;
    const int64_t n = w.crossing_count;
    const int64_t q = w.decimation_factor;
    auto *where = static_cast<int64_t *>(c.memory.resize(nullptr, (n + 1) * sizeof(int64_t)));
    if (where == nullptr) return fail(c, ECG_FAIL_ALLOC);
    int64_t per_wave[5] = {};
    for (int64_t k = 0; k < n; ++k) {
        const EcgCrossing &x = w.crossings[k];
        if (x.wave == ECG_BEAT_BOUNDARY) {
            where[k] = -1;
            continue;
        }
        // The kept sample nearest the crossing's internal sample.
        int64_t s = (static_cast<int64_t>(x.sample) + q / 2) / q;
        where[k] = s < nts ? s : nts - 1;
        ++per_wave[x.wave];
    }
    for (int i = 0; i < 5; ++i) {
        w.wave_count[i] = 0;
        w.wave[i] = nullptr;
        if (per_wave[i] == 0) continue;
        w.wave[i] = static_cast<int64_t *>(c.memory.resize(nullptr, per_wave[i] * sizeof(int64_t)));
        if (w.wave[i] == nullptr) {
            for (int j = 0; j < i; ++j) ecg_release(c, w.wave[j]);
            for (int j = 0; j <= i; ++j) w.wave[j] = nullptr;
            ecg_release(c, where);
            return fail(c, ECG_FAIL_ALLOC);
        }
    }

    const Walk walk{c, out, nts, where};
    int32_t last_wave = -1;  // the last wave kept in this beat
    int64_t last_sample = -1;
    for (int64_t k = 0; k < n; ++k) {
        const EcgCrossing &x = w.crossings[k];
        if (x.wave == ECG_BEAT_BOUNDARY) {
            last_wave = -1;
            continue;
        }
        // least..most: up to halfway to the neighbouring crossings, after
        // the wave kept last; lo..hi: the event's width about the crossing.
        const int64_t at = where[k];
        int64_t least = last_sample + 1;
        int64_t most = nts - 1;
        const int64_t before = walk.neighbour(k, -1);
        const int64_t after = walk.neighbour(k, 1);
        if (before >= 0 && (before + at) / 2 + 1 > least) least = (before + at) / 2 + 1;
        if (after >= 0 && (at + after) / 2 < most) most = (at + after) / 2;
        const int64_t r = walk.reach(x.wave, x.sample);
        const int64_t lo = at - r > least ? at - r : least;
        const int64_t hi = at + r < most ? at + r : most;
        if (lo > hi || x.wave <= last_wave) continue;
        const int64_t found = walk.extreme(lo, hi, least, most, IS_MAXIMUM[x.wave]);
        w.wave[x.wave][w.wave_count[x.wave]++] = found;
        last_wave = x.wave;
        last_sample = found;
    }
    ecg_release(c, where);
    return true;
}
