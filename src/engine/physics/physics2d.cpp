/*
 * Answers point queries by scanning the active colliders, filtering them by state and layer, and
 * sorting the hits. OverlapPoint and RaycastAll both rest on OverlapPointAll; the latter first
 * turns a screen point into a world point.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"

namespace engine {

std::vector<Collider*> Physics2D::OverlapPointAll(Vec2 world, uint32_t layerMask) {
    struct Hit {
        Collider* collider;
        float z;
        uint64_t serial;
    };
    std::vector<Hit> hits;
    for (Collider* c : Collider::Active()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (!(layerMask & Layers::Bit(c->GetNode()->Layer()))) continue;
        if (c->OverlapPoint(world)) hits.push_back({c, c->GetNode()->WorldZ(), c->_serial});
    }
    // std::sort is not stable, so the serial settles equal z. Hits with z 0, -1, 0 and serials 1,
    // 2, 3 come out as 2, 1, 3.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.z != b.z) return a.z < b.z;  // nearest first
        return a.serial < b.serial;
    });
    std::vector<Collider*> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.collider);
    return out;
}

Collider* Physics2D::OverlapPoint(Vec2 world, uint32_t layerMask) {
    auto hits = OverlapPointAll(world, layerMask);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider*> Physics2D::RaycastAll(const Camera& camera, Vec2 screen, uint32_t layerMask) {
    Rect pixels = camera.PixelRect();
    if (!pixels.Contains(screen)) return {};
    // A layer must be in both masks: the caller can narrow what the camera sees, not widen it.
    return OverlapPointAll(camera.ScreenToWorld(screen), layerMask & camera.CullingMask());
}

}  // namespace engine
