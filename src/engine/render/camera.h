#pragma once
// An orthographic camera, as a component of a node: it draws the drawables whose node
// layer is in its culling mask (and, when given, only those under one subtree) into the
// screen or a render texture. Cameras draw in ascending depth; each camera's items are
// ordered by DrawList's sort key. The view is centred on the node's world position.
//
// Coordinates: world units; viewport 0..1 from the bottom left of the camera's rectangle;
// screen pixels from the bottom left of the window (or of the render texture).

#include <array>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/render/color_matrix.h"
#include "engine/render/layers.h"
#include "engine/render/rect.h"
#include "engine/render/render_texture.h"

namespace engine {

template <class C>
class Type;

enum class CameraClear { Color, Nothing };

class Camera : public Component {
public:
    static void Describe(Type<Camera>& type);
    ~Camera() override;

    // ---- projection ----------------------------------------------------------------------
    // Half the view height in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }

    // ---- what is drawn ----------------------------------------------------------------------
    uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask) { _cullingMask = mask; }
    bool Sees(const Node& node) const;
    // Only drawables under this node (null: all); for one live character in its own texture.
    void SetSubtree(Node* root) { _subtree = Ref<Node>(root); }
    Node* Subtree() const { return _subtree.Get(); }
    // Only drawables of the scene this camera stands in: a scene's own camera then never
    // draws the trees of the persistent scene, which their own cameras draw at their scale.
    void SetOwnSceneOnly(bool only) { _ownSceneOnly = only; }

    // ---- where and how -----------------------------------------------------------------------
    CameraClear Clear() const { return _clear; }
    void SetClear(CameraClear clear) { _clear = clear; }
    // May be transparent (a render texture shown over other widgets).
    Color ClearColor() const { return _clearColor; }
    void SetClearColor(Color color) { _clearColor = color; }
    const RenderTexturePtr& Target() const { return _target; }
    void SetTarget(RenderTexturePtr target) { _target = std::move(target); }
    // A colour matrix applied to everything this camera drew (a full pass over its viewport).
    const std::optional<ColorMatrix>& GetColorMatrix() const { return _colorMatrix; }
    void SetColorMatrix(std::optional<ColorMatrix> matrix) { _colorMatrix = matrix; }

    // ---- conversions ---------------------------------------------------------------------------
    // Pixel size of the target (window or render texture) and of the viewport inside it.
    Vec2 TargetPixelSize() const;
    Rect PixelRect() const;
    float Aspect() const;
    // World units covered by the view: half width and half height.
    Vec2 HalfExtents() const;
    Vec2 WorldToViewport(Vec2 world) const;
    Vec2 ViewportToWorld(Vec2 viewport) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 ScreenToViewport(Vec2 screen) const;
    Vec2 ViewportToScreen(Vec2 viewport) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // ---- all cameras ---------------------------------------------------------------------------
    // Enabled cameras on active nodes, in drawing order (depth, then creation).
    static std::vector<Camera*> All();
    // The first camera in All() whose mask has the layer; null if none.
    static Camera* ForLayer(int layer);
    // The first camera in All() that sees the node (its layer and, when given, its subtree).
    static Camera* ForNode(const Node& node);
    // The camera whose node is named "Main Camera", else the first of All(); null if none.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 320;
    float _depth = 0;
    Rect _viewport{0, 0, 1, 1};  // the part of the target drawn into, 0..1 from the bottom left
    uint32_t _cullingMask = Layers::kEverything;
    Ref<Node> _subtree;
    bool _ownSceneOnly = false;
    CameraClear _clear = CameraClear::Color;
    Color _clearColor{0, 0, 0, 1};
    RenderTexturePtr _target;
    std::optional<ColorMatrix> _colorMatrix;
    uint64_t _serial = 0;
};

}  // namespace engine
