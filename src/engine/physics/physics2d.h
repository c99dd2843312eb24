#pragma once
// Point and ray queries over the active colliders.
//
// Hits come nearest first (more negative world z), and in the order the colliders were
// enabled among equals, so the same scene always gives the same list. A ray from a camera
// is the orthographic ray through a screen point: the same as a point query at the world
// point under it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class Camera;

class Physics2D {
public:
    // Every collider on a layer in `layerMask` that contains the world point.
    static std::vector<Collider*> OverlapPointAll(Vec2 world, uint32_t layerMask = 0xffffffffu);
    // The nearest such collider, or null.
    static Collider* OverlapPoint(Vec2 world, uint32_t layerMask = 0xffffffffu);
    // All hits under a screen point seen through a camera, on layers the camera sees and
    // `layerMask` allows.
    static std::vector<Collider*> RaycastAll(const Camera& camera, Vec2 screen, uint32_t layerMask = 0xffffffffu);
};

}  // namespace engine
