#pragma once
// Rounding as the game's rules expect it: halves go to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2), independent of the floating-point environment's mode.

#include <cstdint>

namespace engine {

// The nearest whole number, halves to even.
double RoundHalfEven(double value);
// RoundHalfEven to `digits` decimals (0 to 15), as decimal rounding of the printed value.
double RoundHalfEven(double value, int digits);
// RoundHalfEven as an int; saturates at the int range.
int RoundToInt(double value);
int64_t RoundToInt64(double value);

}  // namespace engine
