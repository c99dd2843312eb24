#pragma once
// 2D colliders for hit tests: boxes, circles and polygons of several paths, in the local
// space of their node, so scaled, mirrored and rotated parents just work. A collider takes
// part in queries while it is enabled on an active node, apart from any drawing (a hidden
// sprite may still block; a drawn one need not). The node's layer decides which queries
// see it; its world z orders hits (more negative is nearer).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class C>
class Type;

class Collider : public Component {
public:
    ~Collider() override;

    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset) { _offset = offset; }
    // True when the world point lies inside.
    bool OverlapPoint(Vec2 world) const;
    // Trigger colliders are reported like others; the flag is for the game to read.
    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger) { _trigger = trigger; }

    void OnEnable() override;
    void OnDisable() override;

    // Colliders taking part in queries, in the order they were enabled.
    static const std::vector<Collider*>& Active();

protected:
    // The test in the collider's local space (the node's, offset removed).
    virtual bool ContainsLocal(Vec2 local) const = 0;
    Vec2 _offset{0, 0};
    bool _trigger = false;

private:
    bool _registered = false;
    uint64_t _serial = 0;
    friend class Physics2D;
};

class BoxCollider : public Collider {
public:
    static void Describe(Type<BoxCollider>& type);
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size) { _size = size; }

protected:
    bool ContainsLocal(Vec2 local) const override;

private:
    Vec2 _size{1, 1};
};

class CircleCollider : public Collider {
public:
    static void Describe(Type<CircleCollider>& type);
    void SetRadius(float radius) { _radius = radius; }

protected:
    bool ContainsLocal(Vec2 local) const override;

private:
    float _radius = 0.5f;
};

// Several closed paths; a point is inside when it is inside an odd number of them (so an
// inner path cuts a hole).
class PolygonCollider : public Collider {
public:
    static void Describe(Type<PolygonCollider>& type);
    const std::vector<std::vector<Vec2>>& Paths() const { return _paths; }
    void SetPaths(std::vector<std::vector<Vec2>> paths) { _paths = std::move(paths); }
    void SetPath(std::vector<Vec2> path) { _paths = {std::move(path)}; }

protected:
    bool ContainsLocal(Vec2 local) const override;

private:
    std::vector<std::vector<Vec2>> _paths;
};

}  // namespace engine
