#pragma once
// The board's one seeded generator: a single MT19937 shared by the whole process.
//
// Every draw that shapes the board (colours of new blocks, the opening arrangement,
// shuffles, fall order, chances of special and gimmick blocks) comes from here, so the
// same seed and the same inputs give the same board. Decorative picks use the engine's
// own generator instead. The game reseeds only when a tutorial stage starts (seed 123);
// otherwise the sequence runs on from stage to stage.
//
// Doubles are the reference 53-bit draw from two 32-bit outputs; an integer below n is
// the truncated product of that double and n. No standard distribution is used, so the
// values are the same on every standard library.

#include <cstdint>
#include <random>

namespace game::puzzle {

struct KVec2 {
    double x = 0, y = 0;
};
struct KVec3 {
    double x = 0, y = 0, z = 0;
};
struct KColor {
    double r = 0, g = 0, b = 0, a = 1;
};

class KRandom {
public:
    // Replaces the generator by a new one seeded with `seed`; resets the call count.
    static void InitState(int seed);
    static int CallCount() { return s_callCount; }
    static int CurrentSeed() { return s_currentSeed; }

    // Uniform in [min, max); max <= min throws std::invalid_argument.
    static int Range(int min, int max);
    static int Range(int min, int max, bool includeMax);
    // A float in [0, 1].
    static float value();
    static float Range(float min, float max);

    // Distribution draws of the generator package. They count a call each.
    static double valueNorm(double temperature);
    static double valuePower(double temperature);
    static double valuePoisson(double lambda);
    static double valueExponential(double lambda);
    static double valueGamma(double order);
    static double RangeNorm(double min, double max, double temperature);
    static double RangePower(double min, double max, double temperature);
    static KColor color();
    static KColor color(KColor min, KColor max);
    static KVec2 PointInASquare();
    static KVec2 PointInACircle();
    static KVec2 PointInADisk();
    static KVec3 PointInACube();
    static KVec3 PointOnACube();
    // These do not count a call.
    static KVec3 PointOnASphere();
    static KVec3 PointInASphere();
    static KVec3 PointOnCap(double spotAngleDegrees);
    static KVec3 PointOnRing(double innerAngleDegrees, double outerAngleDegrees);

    // The raw 53-bit double in [0, 1) (does not count).
    static double NextDouble();
    // The raw 32-bit output (does not count).
    static uint32_t NextUInt();

private:
    static double Normal();  // standard normal, Marsaglia polar method on NextDouble
    static double Gamma(double shape);

    static inline std::mt19937 s_rng{0u};
    static inline int s_callCount = 0;
    static inline int s_currentSeed = 0;
};

}  // namespace game::puzzle
