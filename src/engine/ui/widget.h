#pragma once
// The base of every drawn UI element: a rectangle of `size` pixels around a pivot on its
// node, with a colour, a depth inside its panel, and the geometry it fills.
//
// Widgets do not draw themselves: the nearest UIPanel above them gathers them in
// hierarchy order and submits their quads with its clip and sort key (panel sorting order,
// panel depth, then widget depth). Alpha multiplies down through parent widgets and the
// panel; colour does not. Geometry is cached in the widget's local frame and rebuilt only
// when MarkChanged() was called (a look property changed); world positions are rebuilt
// only when the node moved. A widget with a BoxCollider on its node keeps the collider's
// size equal to its rectangle when autoResizeCollider is on.
//
// Units are UI pixels: the UIRoot above scales them to world units.

#include <array>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/rect.h"
#include "engine/ui/field_forms.h"

namespace engine {

template <class C>
class Type;
class UIPanel;

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// The 0..1 offsets of a pivot, (0, 0) bottom left.
Vec2 PivotOffset(UIPivot pivot);

class UIWidget : public Component {
public:
    static void Describe(Type<UIWidget>& type);
    ~UIWidget() override;

    // ---- rectangle ------------------------------------------------------------------------
    Vec2 Size() const { return _size; }
    virtual void SetSize(Vec2 size);
    float Width() const { return _size.x; }
    float Height() const { return _size.y; }
    UIPivot Pivot() const { return _pivot; }
    void SetPivot(UIPivot pivot);
    Vec2 PivotOffset() const { return engine::PivotOffset(_pivot); }
    // The rectangle in the node's local frame.
    Rect LocalRect() const;
    // World corners: bottom left, bottom right, top right, top left.
    std::array<Vec2, 4> WorldCorners() const;
    // Sets the size to the content's own (a sprite's frame, a label's text).
    virtual void MakePixelPerfect() {}

    // ---- look ------------------------------------------------------------------------------
    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }
    Color GetColor() const { return _color; }
    void SetColor(Color color);
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha);
    // Alpha through parent widgets and panels.
    float FinalAlpha() const;
    ShaderMode Shader() const { return _shader; }
    void SetShader(ShaderMode shader) { _shader = shader; }
    // A colour matrix applied to this widget's pixels after its shader (none: drawn as is).
    const std::optional<ColorMatrix>& GetColorMatrix() const { return _colorMatrix; }
    void SetColorMatrix(std::optional<ColorMatrix> matrix) { _colorMatrix = matrix; }
    void SetAutoResizeCollider(bool on);
    // Fits a BoxCollider on this node to the rectangle now.
    void ResizeCollider();

    // The panel that draws this widget (the nearest above it), or null.
    UIPanel* Panel() const;

    // ---- geometry ---------------------------------------------------------------------------
    // The look changed: the next submission rebuilds the geometry.
    void MarkChanged() { _changed = true; }
    bool HasChanged() const { return _changed; }
    // The texture the geometry samples; null draws white.
    virtual Texture* MainTexture() const { return nullptr; }
    // Called by the panel just before it submits this widget, each frame it is drawn.
    virtual void WillRender() {}
    // Fills quads (four vertices each: bottom left, bottom right, top right, top left) in the
    // local frame, with final colours before parent alpha.
    virtual void Fill(std::vector<Vertex>& quads) = 0;
    // Brings the cached world geometry up to date; true when anything was rebuilt.
    bool UpdateGeometry();
    const std::vector<Vertex>& WorldGeometry() const { return _world; }

    void OnEnable() override;
    void Awake() override;

protected:
    Vec2 _size{100, 100};
    UIPivot _pivot = UIPivot::Center;
    int _depth = 0;
    Color _color{1, 1, 1, 1};
    ShaderMode _shader = ShaderMode::Normal;
    std::optional<ColorMatrix> _colorMatrix;
    bool _autoResizeCollider = false;

private:
    std::vector<Vertex> _local;
    std::vector<Vertex> _world;
    uint64_t _worldVersion = ~0ull;
    bool _changed = true;
};

// An empty widget: a rectangle for anchors, tables and colliders, drawing nothing.
class UIWidgetContainer : public UIWidget {
public:
    static void Describe(Type<UIWidgetContainer>& type);
    void Fill(std::vector<Vertex>&) override {}
};

// Widget bounds of a subtree in the frame of `relativeTo`; inactive widgets count when
// `considerInactive`. Empty (zero size at the node's origin) when there is none.
// Where a node's origin lies in the frame of `relativeTo`, through local transforms when it
// lies below it (exact for plain offsets), else through world space.
Vec2 RelativePosition(const Node& relativeTo, const Node& node);

Rect RelativeWidgetBounds(const Node& relativeTo, const Node& content, bool considerInactive = false);

// A template made under a screen counts its widgets' depths from its own start, so it can
// fall under the screen's frame. Lifts every widget of `content` by one amount, so that the
// lowest draws above each widget of `root` that comes before `content` in the hierarchy
// (the frame and backdrop it sits on); the content's own order is kept.
void LiftDepthsAboveWhatPrecedes(const Node& root, Node& content);

}  // namespace engine

MABREL_UI_BASE(UIWidget)

MABREL_ENUM_TEXT(UIPivot, {"TopLeft", UIPivot::TopLeft}, {"Top", UIPivot::Top}, {"TopRight", UIPivot::TopRight},
                 {"Left", UIPivot::Left}, {"Center", UIPivot::Center}, {"Centre", UIPivot::Center},
                 {"Right", UIPivot::Right}, {"BottomLeft", UIPivot::BottomLeft}, {"Bottom", UIPivot::Bottom},
                 {"BottomRight", UIPivot::BottomRight})
