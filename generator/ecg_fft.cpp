// ecg_fft.cpp - in-place radix-2 complex transform of the tachogram.
//
// The generator's output depends on every rounding here, so the order of
// the operations is fixed: one permutation, then log2(n) passes whose
// twiddle factors come from a recurrence started afresh in each pass, with
// two sine calls per pass. data is 1-based and interleaved: point k has
// its real part in slot 2k-1 and its imaginary part in slot 2k.
#include <cmath>
#include <utility>

#include "ecg_model.h"

void complex_fft(double *data, int n, int sign) noexcept {
    const int slots = 2 * n;

    // ---- 1. Permutation: j walks the bit-reversed order of i ---------------
    int j = 1;
    for (int i = 1; i < slots; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int m = n;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    // ---- 2. Passes: partners span slots apart, groups stride apart ---------
    // The pass constant is 6.28318530717959, four units in the last place
    // above the double nearest 2*pi; the tachogram's low bits depend on it.
    //
    // The twiddle of group g is the recurrence's value after (g - 1) / 2
    // advances. The butterflies of a pass touch disjoint slots, so the order
    // in which they are visited cannot change any result. They are visited
    // in chunks of CHUNK groups: the chunk's twiddles are taken from the
    // recurrence (the same values, in the same order), then every block runs
    // the chunk over one short run of adjacent slots. Group by group over the
    // whole array would sweep it span / 2 times per pass.
    constexpr int CHUNK = 64;
    double chunk_re[CHUNK];
    double chunk_im[CHUNK];
    int span = 2;
    while (slots > span) {
        const int stride = 2 * span;
        const double theta = sign * (6.28318530717959 / static_cast<double>(span));
        const double s = std::sin(0.5 * theta);
        const double alpha = (-2.0 * s) * s;
        const double beta = std::sin(theta);
        double w_re = 1.0;
        double w_im = 0.0;
        for (int first = 1; first < span; first += 2 * CHUNK) {
            int groups = 0;
            for (int g = first; g < span && groups < CHUNK; g += 2, ++groups) {
                chunk_re[groups] = w_re;
                chunk_im[groups] = w_im;
                const double old_re = w_re;
                w_re = ((w_re * alpha) - (w_im * beta)) + w_re;
                w_im = ((w_im * alpha) + (old_re * beta)) + w_im;
            }
            for (int block = 0; block + first <= slots; block += stride) {
                for (int c = 0; c < groups; ++c) {
                    const int i = block + first + 2 * c;
                    const int k = i + span;
                    const double t_re = (chunk_re[c] * data[k]) - (chunk_im[c] * data[k + 1]);
                    const double t_im = (chunk_re[c] * data[k + 1]) + (chunk_im[c] * data[k]);
                    data[k] = data[i] - t_re;
                    data[k + 1] = data[i + 1] - t_im;
                    data[i] = data[i] + t_re;
                    data[i + 1] = data[i + 1] + t_im;
                }
            }
        }
        span = stride;
    }
}
