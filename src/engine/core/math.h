#pragma once
// Vector types of the engine. Colours are straight (not premultiplied) RGBA in 0..1.

#include <glm/glm.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Color = glm::vec4;
using Mat3 = glm::mat3;

namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};
}  // namespace colors

// A 2D affine transform (rotation, scale, shear, translation) plus a summed depth.
struct Affine2D {
    // Columns: x axis, y axis, origin.
    Vec2 x{1, 0}, y{0, 1}, origin{0, 0};

    Vec2 Apply(Vec2 p) const { return origin + x * p.x + y * p.y; }
    Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }
    Affine2D operator*(const Affine2D& inner) const {
        return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.origin)};
    }
    float Determinant() const { return x.x * y.y - y.x * x.y; }
    // The inverse; the identity's inverse when the transform is degenerate (a zero scale).
    Affine2D Inverse() const;
};

inline Affine2D Affine2D::Inverse() const {
    float det = Determinant();
    if (det == 0) return {};
    float inv = 1.0f / det;
    Affine2D r;
    r.x = {y.y * inv, -x.y * inv};
    r.y = {-y.x * inv, x.x * inv};
    r.origin = -(r.x * origin.x + r.y * origin.y);
    return r;
}

}  // namespace engine
