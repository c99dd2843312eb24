#include "engine/core/random.h"

namespace engine {

void Random::Seed(uint32_t seed) {
    // Spread the seed over the xorshift128 state with the same recurrence as the state
    // initialisation of the Mersenne twister, so nearby seeds give unrelated runs.
    s_state[0] = seed;
    for (int i = 1; i < 4; ++i) s_state[i] = 1812433253u * (s_state[i - 1] ^ (s_state[i - 1] >> 30)) + i;
    if ((s_state[0] | s_state[1] | s_state[2] | s_state[3]) == 0) s_state[0] = 1;
}

uint32_t Random::Next() {
    uint32_t t = s_state[0] ^ (s_state[0] << 11);
    s_state[0] = s_state[1];
    s_state[1] = s_state[2];
    s_state[2] = s_state[3];
    s_state[3] = s_state[3] ^ (s_state[3] >> 19) ^ t ^ (t >> 8);
    return s_state[3];
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(max - min);
    return min + static_cast<int>(Next() % span);
}

float Random::Value() { return static_cast<float>(Next() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
