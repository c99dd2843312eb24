/*
 * Rounds doubles to whole numbers with ties going to the even neighbour, and derives decimal and
 * integer rounding from that one function. The integer forms chain: the int version clamps the
 * 64-bit result, which has itself been clamped from the rounded double, so large values saturate
 * instead of overflowing in a cast.
 */
#include "engine/values/round.h"

#include <cmath>
#include <limits>

namespace engine {

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    // At an exact half the floor's parity decides: -2.5 has floor -3, which is odd, so the result
    // is -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double RoundHalfEven(double value, int digits) {
    if (digits <= 0) return RoundHalfEven(value);
    if (digits > 15) digits = 15;
    double scale = std::pow(10.0, digits);
    double scaled = value * scale;
    // Decide on the decimal value people wrote: 2.675 is a half for two digits.
    double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) < 1e-9 * std::max(1.0, std::fabs(scaled))) scaled = nearest;
    return RoundHalfEven(scaled) / scale;
}

int64_t RoundToInt64(double value) {
    double r = RoundHalfEven(value);
    if (std::isnan(r)) return 0;
    // The int64 maximum is not representable as a double and becomes 2^63, so equality must
    // saturate too: casting 2^63 would be undefined.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int RoundToInt(double value) {
    int64_t r = RoundToInt64(value);
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace engine
