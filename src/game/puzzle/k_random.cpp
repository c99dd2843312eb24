/*
 * Draws the board's random numbers from one static MT19937 state and shapes them into ranges,
 * distributions, colours and points. Most draws go through NextDouble, which takes two 32-bit
 * outputs, while value() takes one, so swapping calls shifts the draws that follow. Rejection
 * loops take a varying number of outputs, so s_callCount does not tell the generator's position.
 * The order of evaluation is part of the result: braced return lists draw from left to right.
 */
#include "game/puzzle/k_random.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/log.h"

namespace game::puzzle {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180;
}  // namespace

void KRandom::InitState(int seed) {
    engine::Log::Info("Pseudo random generator will be replaced with Seed : {}", seed);
    s_currentSeed = seed;
    s_callCount = 0;
    // A negative seed wraps modulo 2^32: -1 seeds with 4294967295.
    s_rng = std::mt19937(static_cast<uint32_t>(seed));
}

uint32_t KRandom::NextUInt() { return static_cast<uint32_t>(s_rng()); }

double KRandom::NextDouble() {
    // 27 bits in a and 26 in b form the integer a * 2^26 + b, divided by 2^53: a = 2^26 with b = 0
    // gives 0.5. The largest result is (2^53 - 1) / 2^53, so 1 is never returned. Separate
    // statements fix which output becomes a.
    const uint32_t a = NextUInt() >> 5;
    const uint32_t b = NextUInt() >> 6;
    return (a * 67108864.0 + b) / 9007199254740992.0;
}

int KRandom::Range(int min, int max) {
    if (max <= min) throw std::invalid_argument("KRandom.Range: max must be greater than min");
    ++s_callCount;
    // 64 bits keep the span from overflowing for distant bounds. The product is truncated before
    // min is added, so negative ranges stay even: Range(-2, 3) with a draw of 0.7 gives 3.5, then
    // 3, then 1.
    const int64_t n = static_cast<int64_t>(max) - min;
    if (n <= 1) return min;  // one possible value: counted, but the generator does not move
    return static_cast<int>(min + static_cast<int64_t>(NextDouble() * static_cast<double>(n)));
}

int KRandom::Range(int min, int max, bool includeMax) { return includeMax ? Range(min, max + 1) : Range(min, max); }

float KRandom::value() {
    engine::Log::Debug("-------------------- value called!");
    ++s_callCount;
    // Closed interval [0, 1]: the 32-bit output over its maximum.
    return static_cast<float>(NextUInt() / 4294967295.0);
}

float KRandom::Range(float min, float max) {
    ++s_callCount;
    return static_cast<float>(min + NextDouble() * (max - min));
}

double KRandom::Normal() {
    double u, v, s;
    do {
        // Retries until (u, v) is inside the unit circle and off its centre, where s = 0 would put
        // log(0) and a division by 0 in the return. The second normal that v could give is
        // dropped, so nothing is carried over a reseed.
        u = 2 * NextDouble() - 1;
        v = 2 * NextDouble() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    return u * std::sqrt(-2 * std::log(s) / s);
}

double KRandom::valueNorm(double temperature) {
    ++s_callCount;
    // A normal draw with spread `temperature`, folded into [0, 1] around 0.5.
    double r;
    do r = 0.5 + Normal() * temperature;
    while (r < 0 || r > 1);
    return r;
}

double KRandom::valuePower(double temperature) {
    ++s_callCount;
    // Power-law draw in [0, 1]: temperature 1 is uniform, higher favours small values.
    const double t = temperature <= 0 ? 1 : temperature;
    return std::pow(NextDouble(), t);
}

double KRandom::valuePoisson(double lambda) {
    ++s_callCount;
    // Knuth's product method; exact for the small means a board uses.
    const double limit = std::exp(-lambda);
    // Takes k + 1 doubles. With lambda 1 the limit is about 0.368; draws of 0.8, 0.6 and 0.5 give
    // products 0.8, 0.48 and 0.24, so k ends at 2.
    double product = NextDouble();
    int k = 0;
    while (product > limit) {
        ++k;
        product *= NextDouble();
    }
    return k;
}

double KRandom::valueExponential(double lambda) {
    ++s_callCount;
    // 1 - NextDouble() lies in (0, 1], which keeps log away from 0.
    return -std::log(1 - NextDouble()) / lambda;
}

double KRandom::Gamma(double shape) {
    // Marsaglia and Tsang; shapes below 1 through the boost u^(1/shape).
    if (shape < 1) {
        // Drawn before the recursive call; the other order would change the values a seed gives.
        const double u = NextDouble();
        return Gamma(shape + 1) * std::pow(u, 1 / shape);
    }
    const double d = shape - 1.0 / 3, c = 1 / std::sqrt(9 * d);
    for (;;) {
        double x, v;
        do {
            x = Normal();
            v = 1 + c * x;
        } while (v <= 0);
        v = v * v * v;
        const double u = NextDouble();
        // The cheap test settles most tries without a logarithm. v is positive by now, so log(v)
        // below is defined.
        if (u < 1 - 0.0331 * x * x * x * x) return d * v;
        if (std::log(u) < 0.5 * x * x + d * (1 - v + std::log(v))) return d * v;
    }
}

double KRandom::valueGamma(double order) {
    // Counted here and not in Gamma, which may call itself, so one draw counts once.
    ++s_callCount;
    return Gamma(order);
}

double KRandom::RangeNorm(double min, double max, double temperature) {
    return min + valueNorm(temperature) * (max - min);
}

double KRandom::RangePower(double min, double max, double temperature) {
    return min + valuePower(temperature) * (max - min);
}

KColor KRandom::color() {
    ++s_callCount;
    return {NextDouble(), NextDouble(), NextDouble(), 1};
}

KColor KRandom::color(KColor min, KColor max) {
    ++s_callCount;
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    return {lerp(min.r, max.r, NextDouble()), lerp(min.g, max.g, NextDouble()), lerp(min.b, max.b, NextDouble()),
            lerp(min.a, max.a, NextDouble())};
}

KVec2 KRandom::PointInASquare() {
    ++s_callCount;
    return {NextDouble() * 2 - 1, NextDouble() * 2 - 1};
}

KVec2 KRandom::PointInACircle() {
    ++s_callCount;
    // Only the angle is drawn, so the point lies on the rim; PointInADisk fills the inside.
    const double angle = NextDouble() * kTwoPi;
    return {std::cos(angle), std::sin(angle)};
}

KVec2 KRandom::PointInADisk() {
    ++s_callCount;
    // The square root spreads points evenly by area: draws below 0.25 give r below 0.5, the inner
    // quarter of the disk.
    const double r = std::sqrt(NextDouble()), angle = NextDouble() * kTwoPi;
    return {r * std::cos(angle), r * std::sin(angle)};
}

KVec3 KRandom::PointInACube() {
    ++s_callCount;
    return {NextDouble() * 2 - 1, NextDouble() * 2 - 1, NextDouble() * 2 - 1};
}

KVec3 KRandom::PointOnACube() {
    ++s_callCount;
    // face runs from 0 to 5: face / 2 picks the axis held at s, face % 2 its sign. Face 3 gives
    // {a, 1, b}.
    const int face = static_cast<int>(NextDouble() * 6);
    const double a = NextDouble() * 2 - 1, b = NextDouble() * 2 - 1, s = face % 2 ? 1 : -1;
    switch (face / 2) {
        case 0: return {s, a, b};
        case 1: return {a, s, b};
        default: return {a, b, s};
    }
}

KVec3 KRandom::PointOnASphere() {
    const double z = NextDouble() * 2 - 1, angle = NextDouble() * kTwoPi, r = std::sqrt(1 - z * z);
    return {r * std::cos(angle), r * std::sin(angle), z};
}

KVec3 KRandom::PointInASphere() {
    KVec3 p = PointOnASphere();
    // Volume grows with the cube of r, hence the cube root: a draw of 0.125 gives 0.5.
    const double r = std::cbrt(NextDouble());
    return {p.x * r, p.y * r, p.z * r};
}

KVec3 KRandom::PointOnCap(double spotAngleDegrees) { return PointOnRing(0, spotAngleDegrees); }

KVec3 KRandom::PointOnRing(double innerAngleDegrees, double outerAngleDegrees) {
    // A point on the unit sphere whose angle from +z lies between the two angles.
    const double zInner = std::cos(innerAngleDegrees * kDegToRad), zOuter = std::cos(outerAngleDegrees * kDegToRad);
    // Equal steps of z cut equal areas from a sphere, so a uniform z spreads points evenly over
    // the ring.
    const double z = zOuter + NextDouble() * (zInner - zOuter);
    const double angle = NextDouble() * kTwoPi, r = std::sqrt(std::max(0.0, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace game::puzzle
