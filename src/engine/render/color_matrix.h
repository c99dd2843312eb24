#pragma once
// A colour transform applied to what is drawn: on a camera's whole picture, or on one
// widget's pixels (see DrawState::colorMatrix).

#include <array>

#include "engine/core/math.h"

namespace engine {

// out = M * (r, g, b, a, 1): rows for red, green, blue and alpha, 5 numbers each (the last an offset).
struct ColorMatrix {
    std::array<float, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    static ColorMatrix Identity() { return {}; }
    static ColorMatrix Saturation(float saturation);
    static ColorMatrix Brightness(float factor);
    Color Apply(Color c) const;
    bool IsIdentity() const { return m == Identity().m; }
    bool operator==(const ColorMatrix&) const = default;
};

}  // namespace engine
