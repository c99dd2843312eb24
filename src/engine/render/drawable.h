#pragma once
// The base of everything that draws: sprites, skeletons, particles and UI panels all
// implement Submit and push their vertices into the frame's draw list, so that one draw
// order spans them all (see draw_list.h).
//
// A drawable is drawn by every camera that sees its node's layer (and subtree), while it is
// enabled on an active node and Visible() holds. It owns whatever geometry cache it keeps:
// it should rebuild only when its node moved (Node::TransformVersion) or its own look
// changed, and call CountRebuild() when it does, so that a frame in which nothing changes
// is seen to rebuild nothing (Renderer::Stats().rebuilds).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;

class Drawable : public Component {
public:
    Drawable() = default;
    ~Drawable() override;

    // Pushes this frame's geometry for `camera`. Called once per camera that sees it.
    virtual void Submit(DrawList& list, const Camera& camera) = 0;
    // False skips Submit (an empty sprite, a fully transparent panel).
    virtual bool Visible() const { return true; }

    // Sorting order: the first part of the sort key for drawables that use it.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void OnEnable() override;
    void OnDisable() override;

    // Enabled drawables, in the order they were enabled (stable across runs).
    static const std::vector<Drawable*>& Registered();

protected:
    static void CountRebuild();

    int _sortingOrder = 0;

private:
    bool _registered = false;
    size_t _slot = 0;
};

}  // namespace engine
