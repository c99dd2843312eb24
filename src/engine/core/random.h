#pragma once
// The engine's random source: one seedable generator for everything that is not the
// puzzle's own seeded generator (effects, idle choices, falls' wobble). Same seed, same game.

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // An integer in [min, max); min itself when max <= min.
    static int Range(int min, int max);
    // A float in [min, max].
    static float Range(float min, float max);
    // A float in [0, 1].
    static float Value();
    static uint32_t Next();

private:
    static inline uint32_t s_state[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace engine
