// ecg_random.cpp - the generator's one stream of uniform deviates.
//
// Minimal standard multiplicative congruential sequence (16807 mod 2^31-1)
// behind a 32-slot shuffle table; results are single precision in
// (0, 1 - 2^-23].
// Each generation has a stream of its own (EcgRandom, in its context).
#include "ecg_model.h"

namespace {
constexpr int64_t MULTIPLIER = 16807;
constexpr int64_t MODULUS = 2147483647;  // 2^31 - 1
constexpr int64_t QUOTIENT = 127773;     // MODULUS / MULTIPLIER
constexpr int64_t REMAINDER = 2836;      // MODULUS % MULTIPLIER
constexpr int TABLE_SIZE = 32;
constexpr int64_t SLOT_DIVISOR = 1 + (MODULUS - 1) / TABLE_SIZE;  // 2^26
constexpr double SCALE = 4.656612875245797e-10;                   // 1 / MODULUS
constexpr double THRESHOLD = 0.99999988;                          // 1 - 1.2e-7
constexpr float CEILING = 0.99999988079071044921875f;             // 1 - 2^-23

// ---- 1. One step ---------------------------------------------------------
// For a state in 1..MODULUS-1 the result is MULTIPLIER * state mod
// MODULUS, again in 1..MODULUS-1, and no product exceeds 2^31.
void sequence_step(int64_t &state) {
    int64_t k = state / QUOTIENT;
    state = MULTIPLIER * (state - k * QUOTIENT) - REMAINDER * k;
    if (state < 0) state += MODULUS;
}
}  // namespace

// ---- 2. One draw ---------------------------------------------------------
float uniform_deviate(EcgRandom &r) noexcept {
    int64_t &random_state = r.state;
    int64_t *shuffle_table = r.table;
    int64_t &shuffle_last = r.last;
    if (random_state <= 0 || shuffle_last == 0) {
        // Rebuild the table: a negative state carries the seed, anything else
        // starts from 1 (so seed 0 draws the same stream as seed 1). Eight
        // warm-up steps are discarded, the next 32 fill slots 31 down to 0.
        random_state = random_state < 0 ? -random_state : 1;
        for (int step = TABLE_SIZE + 7; step >= 0; --step) {
            sequence_step(random_state);
            if (step < TABLE_SIZE) shuffle_table[step] = random_state;
        }
        shuffle_last = shuffle_table[0];
    }
    sequence_step(random_state);
    int64_t slot = shuffle_last / SLOT_DIVISOR;  // table values < 2^31: 0..31
    shuffle_last = shuffle_table[slot];
    shuffle_table[slot] = random_state;
    float u = static_cast<float>(static_cast<double>(shuffle_last) * SCALE);
    if (static_cast<double>(u) > THRESHOLD) u = CEILING;
    return u;
}

// ---- 3. Seeding ----------------------------------------------------------
void seed_random_source(EcgRandom &r, int32_t seed) noexcept { r.state = -static_cast<int64_t>(seed); }
