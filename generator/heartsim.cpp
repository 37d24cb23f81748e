// heartsim.cpp - command line, help, signal text and the run of heartsim.
//
// Contents
//   1. Argument scan
//   2. Help and messages
//   3. Signal text (exact "%lf" formatting in integers, buffered writing)
//   4. heartsim_main
//
// Exit statuses: 0 success or help, 100 bad arguments, 101 the output
// cannot be opened or written, 255 a failed assertion inside generation.
#include <cinttypes>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ecg_gen.h"
#include "heartsim_cli.h"

// ---- 1. Argument scan ----------------------------------------------------
heartsim_action scan_arguments(int argc, const char* const* argv, heartsim_options* options) noexcept {
  *options = heartsim_options{false, false, nullptr};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) break;  // argv ends with a null pointer
    if (std::strcmp(arg, "-h") == 0) return HEARTSIM_HELP;
    if (std::strcmp(arg, "-v") == 0) {
      options->verbose = true;
    } else if (std::strcmp(arg, "r") == 0 || std::strcmp(arg, "-r") == 0) {
      // The help offers "-r"; the bare word is the older spelling.
      options->randomize = true;
    } else if (std::strcmp(arg, "-f") == 0) {
      if (i + 1 >= argc || argv[i + 1] == nullptr) return HEARTSIM_MISSING_FILENAME;
      options->output_path = argv[++i];  // verbatim, even "-h"
    }
  }
  return HEARTSIM_GENERATE;
}

// ---- 2. Help -------------------------------------------------------------
void write_help(FILE* out, const char* program_name) noexcept {
  std::fprintf(out, "Program to generate pseudo random ECG signal ver. %s\n", "0.8");
  std::fprintf(out, "Version $Id: heartsim 809 2022-02-20 21:21:56Z devel $\n");
  std::fprintf(out, "Usage:\n");
  std::fprintf(out, "%s [-h] [-v] [-r] [-f fname]\n", program_name);
  std::fprintf(out,
               "-h\t\t Print this help\n-v\t\t Print verbose info to stderr such as signal properties\n"
               "-r\t\t Randomize seed in signal generator\n-f fname\t Store signal to the fname file "
               "instead of stdout\n");
}

// ---- 3. Signal text ------------------------------------------------------
// "%lf" is the correctly rounded conversion to six decimals, ties to even,
// with a minus sign whenever the sign bit is set (so -0.000000 too).
// Below 2^32 it is done exactly in integers: with |v| = m * 2^-s
// (m < 2^53), |v| * 10^6 = m * 10^6 / 2^s, whose quotient and remainder a
// 128-bit integer holds; the remainder against 2^(s-1) gives the rounding.
// Larger values go to std::to_chars (the same correctly rounded
// conversion); NaN and infinity take printf's own spelling ("-nan", "inf").
namespace {
constexpr uint64_t kMillion = 1000000;

size_t format_small(double v, char* buf) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int shift = 1074;  // subnormal: |v| = m * 2^-1074
  if (biased != 0) {
    m |= uint64_t{1} << 52;
    shift = 1075 - biased;  // at least 21 below 2^32
  }
  uint64_t scaled = 0;  // round(|v| * 10^6), below 2^52
  // m * 10^6 < 2^73, so for shift >= 74 the quotient is 0 and the
  // remainder below one half: the value rounds to zero.
  if (shift < 74) {
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * kMillion;
    const unsigned __int128 rem = n & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    scaled = static_cast<uint64_t>(n >> shift);
    if (rem > half || (rem == half && (scaled & 1) != 0)) ++scaled;
  }
  char* p = buf;
  if (negative) *p++ = '-';
  uint64_t whole = scaled / kMillion;
  uint64_t frac = scaled % kMillion;
  char digits[20];
  int nd = 0;
  do {
    digits[nd++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (nd > 0) *p++ = digits[--nd];
  *p++ = '.';
  for (int i = 5; i >= 0; --i) {
    p[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  p += 6;
  *p++ = '\n';
  return static_cast<size_t>(p - buf);
}
}  // namespace

size_t format_sample(double v, char* buf) noexcept {
  if (!std::isfinite(v)) {
    int len = std::snprintf(buf, kSampleTextMax, "%lf\n", v);
    return len > 0 ? static_cast<size_t>(len) : 0;
  }
  if (std::fabs(v) < 4294967296.0) return format_small(v, buf);
  std::to_chars_result r = std::to_chars(buf, buf + kSampleTextMax - 1, v, std::chars_format::fixed, 6);
  *r.ptr = '\n';
  return static_cast<size_t>(r.ptr - buf) + 1;
}

bool write_samples(FILE* out, const double* samples, uint64_t count) noexcept {
  static char block[1 << 16];
  size_t used = 0;
  bool ok = true;
  for (uint64_t n = 1; n <= count && ok; ++n) {
    if (sizeof block - used < kSampleTextMax) {
      ok = std::fwrite(block, 1, used, out) == used;
      used = 0;
    }
    used += format_sample(samples[n], block + used);
  }
  if (ok && used > 0) ok = std::fwrite(block, 1, used, out) == used;
  if (std::fflush(out) != 0) ok = false;
  return ok && std::ferror(out) == 0;
}

// ---- 4. The run ----------------------------------------------------------
int heartsim_main(int argc, char** argv) noexcept {
  const char* program_name = (argc > 0 && argv[0] != nullptr) ? argv[0] : "heartsim";
  heartsim_options options;
  switch (scan_arguments(argc, argv, &options)) {
    case HEARTSIM_HELP:
      write_help(stderr, program_name);
      return 0;
    case HEARTSIM_MISSING_FILENAME:
      std::fprintf(stderr, "ERORR: filename must be given for -f\n");
      write_help(stderr, program_name);
      std::fprintf(stderr, "ERROR: Input arguments\n");
      return 100;
    case HEARTSIM_GENERATE:
      break;
  }
  if (options.randomize) randomize_seed();

  uint64_t count = 0;
  double step = 0.0;
  double* samples = generate_signal(&count, &step);

  if (options.verbose) {
    std::fprintf(stderr, "VERBOSE: Signal step size: %lf\n", step);
    std::fprintf(stderr, "VERBOSE: Signal no. of samples: %" PRIu64 "\n", count);
    if (options.output_path != nullptr) {
      std::fprintf(stderr, "VERBOSE: Save the signal to \"%s\"\n", options.output_path);
    }
  }

  FILE* out = stdout;
  if (options.output_path != nullptr) {
    out = std::fopen(options.output_path, "w");
    if (out == nullptr) {
      freeVect(samples);
      std::fprintf(stderr, "ERROR: Cannot save output file\n");
      return 101;
    }
  }
  // A full disk or a failed write shows up in the stream's error state, or
  // only when the last buffer is flushed by fclose; either fails the run.
  bool ok = write_samples(out, samples, count);
  if (out != stdout && std::fclose(out) != 0) ok = false;
  freeVect(samples);
  if (!ok) {
    std::fprintf(stderr, "ERROR: Cannot save output file\n");
    return 101;
  }
  return 0;
}
