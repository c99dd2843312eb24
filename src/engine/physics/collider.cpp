/*
 * Keeps the list of enabled colliders and answers whether a world point lies in one. OnEnable and
 * OnDisable add and remove the collider, and Active hands that shared list to queries.
 * OverlapPoint maps the point into the node's local space, and each shape's ContainsLocal then
 * tests it there.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"

namespace engine {
namespace {
std::vector<Collider*>& ActiveList() {
    static std::vector<Collider*> list;
    return list;
}
uint64_t& NextSerial() {
    static uint64_t serial = 0;
    return serial;
}
}  // namespace

// Erases even when OnDisable never ran, so the list can't keep a pointer to a dead collider.
Collider::~Collider() { std::erase(ActiveList(), this); }

void Collider::OnEnable() {
    if (_registered) return;
    _registered = true;
    // A fresh number at each enable: a collider disabled and enabled again sorts after its equals,
    // matching its new place at the list's end.
    _serial = ++NextSerial();
    ActiveList().push_back(this);
}

void Collider::OnDisable() {
    if (!_registered) return;
    _registered = false;
    std::erase(ActiveList(), this);
}

const std::vector<Collider*>& Collider::Active() { return ActiveList(); }

bool Collider::OverlapPoint(Vec2 world) const {
    if (!GetNode()) return false;
    const Affine2D& m = GetNode()->WorldMatrix();
    // A collapsed transform (zero scale) covers nothing.
    if (m.Determinant() == 0) return false;
    return ContainsLocal(m.Inverse().Apply(world) - _offset);
}

void BoxCollider::Describe(Type<BoxCollider>& type) {
    type.Field("size", &BoxCollider::_size)
        .Field("offset", static_cast<Vec2 BoxCollider::*>(&BoxCollider::_offset))
        .Field("trigger", static_cast<bool BoxCollider::*>(&BoxCollider::_trigger));
}

bool BoxCollider::ContainsLocal(Vec2 p) const {
    return std::abs(p.x) <= std::abs(_size.x) * 0.5f && std::abs(p.y) <= std::abs(_size.y) * 0.5f;
}

void CircleCollider::Describe(Type<CircleCollider>& type) {
    type.Field("radius", &CircleCollider::_radius)
        .Field("offset", static_cast<Vec2 CircleCollider::*>(&CircleCollider::_offset))
        .Field("trigger", static_cast<bool CircleCollider::*>(&CircleCollider::_trigger));
}

bool CircleCollider::ContainsLocal(Vec2 p) const { return p.x * p.x + p.y * p.y <= _radius * _radius; }

void PolygonCollider::Describe(Type<PolygonCollider>& type) {
    type.Field("paths", &PolygonCollider::_paths)
        .Field("offset", static_cast<Vec2 PolygonCollider::*>(&PolygonCollider::_offset))
        .Field("trigger", static_cast<bool PolygonCollider::*>(&PolygonCollider::_trigger));
}

bool PolygonCollider::ContainsLocal(Vec2 p) const {
    int crossings = 0;
    for (const auto& path : _paths) {
        size_t n = path.size();
        if (n < 3) continue;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2 &a = path[i], &b = path[j];
            // Toggles for each edge crossed by a ray going right from p. A horizontal edge fails
            // the first test, so the division is never by zero. In the square (0,0) to (2,2), p =
            // (1,1) crosses only the edge at x = 2: inside.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        crossings += inside ? 1 : 0;
    }
    return crossings % 2 == 1;
}

MABREL_COMPONENT(BoxCollider)
MABREL_COMPONENT(CircleCollider)
MABREL_COMPONENT(PolygonCollider)

}  // namespace engine
