// ecg_fft.cpp - in-place radix-2 complex transform of the tachogram.
//
// Contents
//   1. Bit-reversal permutation
//   2. Butterfly passes with recurrence twiddles
//
// The generator's output depends on every rounding here, so the order of
// the operations is fixed: one permutation, then log2(n) passes whose
// twiddle factors come from a recurrence started afresh in each pass, with
// two sine calls per pass. data is 1-based and interleaved: point k has
// its real part in slot 2k-1 and its imaginary part in slot 2k.
#include <cmath>
#include <utility>

#include "ecg_gen_internal.h"

void complex_fft(double* data, int n, int sign) noexcept {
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
  int span = 2;
  while (slots > span) {
    const int stride = 2 * span;
    const double theta = sign * (6.28318530717959 / static_cast<double>(span));
    const double s = std::sin(0.5 * theta);
    const double alpha = (-2.0 * s) * s;
    const double beta = std::sin(theta);
    double w_re = 1.0;
    double w_im = 0.0;
    for (int g = 1; g < span; g += 2) {
      for (int i = g; i <= slots; i += stride) {
        const int k = i + span;
        const double t_re = (w_re * data[k]) - (w_im * data[k + 1]);
        const double t_im = (w_re * data[k + 1]) + (w_im * data[k]);
        data[k] = data[i] - t_re;
        data[k + 1] = data[i + 1] - t_im;
        data[i] = data[i] + t_re;
        data[i + 1] = data[i + 1] + t_im;
      }
      const double old_re = w_re;
      w_re = ((w_re * alpha) - (w_im * beta)) + w_re;
      w_im = ((w_im * alpha) + (old_re * beta)) + w_im;
    }
    span = stride;
  }
}
