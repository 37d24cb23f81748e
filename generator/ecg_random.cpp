// ecg_random.cpp - the generator's one stream of uniform deviates.
//
// Contents
//   1. State of the source
//   2. One congruential step (Schrage's method)
//   3. uniform_deviate: the shuffled, clamped draw
//   4. Seeding: from the parameter record and from the clock
//
// Minimal standard multiplicative congruential sequence (16807 mod 2^31-1)
// behind a 32-slot shuffle table; results are single precision in
// (0, 1 - 2^-23].
#include <cstdlib>
#include <ctime>

#include "ecg_gen_internal.h"

// ---- 1. State ------------------------------------------------------------
int64_t random_state = 0;
int64_t shuffle_table[32] = {};
int64_t shuffle_last = 0;

namespace {
constexpr int64_t kMultiplier = 16807;
constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kQuotient = 127773;     // kModulus / kMultiplier
constexpr int64_t kRemainder = 2836;      // kModulus % kMultiplier
constexpr int kTableSize = 32;
constexpr int64_t kSlotDivisor = 1 + (kModulus - 1) / kTableSize;  // 2^26
constexpr double kScale = 4.656612875245797e-10;                  // 1 / kModulus
constexpr double kThreshold = 0.99999988;                         // 1 - 1.2e-7
constexpr float kCeiling = 0.99999988079071044921875f;            // 1 - 2^-23

// ---- 2. One step ---------------------------------------------------------
// For a state in 1..kModulus-1 the result is kMultiplier * state mod
// kModulus, again in 1..kModulus-1, and no product exceeds 2^31.
void sequence_step() {
  int64_t k = random_state / kQuotient;
  random_state = kMultiplier * (random_state - k * kQuotient) - kRemainder * k;
  if (random_state < 0) random_state += kModulus;
}
}  // namespace

// ---- 3. One draw ---------------------------------------------------------
float uniform_deviate() noexcept {
  if (random_state <= 0 || shuffle_last == 0) {
    // Rebuild the table: a negative state carries the seed, anything else
    // starts from 1 (so seed 0 draws the same stream as seed 1). Eight
    // warm-up steps are discarded, the next 32 fill slots 31 down to 0.
    random_state = random_state < 0 ? -random_state : 1;
    for (int step = kTableSize + 7; step >= 0; --step) {
      sequence_step();
      if (step < kTableSize) shuffle_table[step] = random_state;
    }
    shuffle_last = shuffle_table[0];
  }
  sequence_step();
  int64_t slot = shuffle_last / kSlotDivisor;  // table values < 2^31: 0..31
  shuffle_last = shuffle_table[slot];
  shuffle_table[slot] = random_state;
  float u = static_cast<float>(static_cast<double>(shuffle_last) * kScale);
  if (static_cast<double>(u) > kThreshold) u = kCeiling;
  return u;
}

// ---- 4. Seeding ----------------------------------------------------------
void seed_random_source(int32_t seed) noexcept { random_state = -static_cast<int64_t>(seed); }

void randomize_seed() noexcept {
  // time() fails only where the clock cannot be read at all; its (time_t)-1
  // then still gives a valid, if fixed, seed.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  ecg_params.seed = std::rand();
}
