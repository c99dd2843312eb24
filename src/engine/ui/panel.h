#pragma once
// A panel draws the widgets under it (down to the next panel) in one pass, with its sort
// key and its clipping.
//
// Clipping: a rectangle `baseClipRegion` (centre and size in the panel's local pixels)
// shifted by `clipOffset`; soft clipping fades `clipSoftness` pixels inside each edge;
// a texture mask multiplies alpha by the mask (or one minus it when reversed, so nothing
// draws where the mask is opaque). A scroll view moves the panel's node and the clip
// offset oppositely, so the region stays put on screen while the content moves.
// A nested panel without clipping of its own inherits the clip of the panel above it.
//
// Order: the panel's sorting order and depth (then each widget's depth, then hierarchy
// order). Alpha multiplies every widget it draws.

#include "engine/render/drawable.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

#include "engine/ui/field_forms.h"

namespace engine {

template <class C>
class Type;
class UIWidget;

enum class UIClipping { None, SoftClip, TextureMask };

class UIPanel : public Drawable {
public:
    static void Describe(Type<UIPanel>& type);
    ~UIPanel() override;

    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    // Alpha through parent panels.
    float FinalAlpha() const;

    // ---- clipping ----------------------------------------------------------------------
    UIClipping Clipping() const { return _clipping; }
    void SetClipping(UIClipping clipping) { _clipping = clipping; }
    // Centre (x, y) and size (z, w) in local pixels.
    Vec4 BaseClipRegion() const { return _clipRegion; }
    void SetBaseClipRegion(Vec4 region) { _clipRegion = region; }
    Vec2 ClipOffset() const { return _clipOffset; }
    void SetClipOffset(Vec2 offset) { _clipOffset = offset; }
    Vec2 ClipSoftness() const { return _clipSoftness; }
    void SetClipSoftness(Vec2 softness) { _clipSoftness = softness; }
    void SetClipTexture(TexturePtr mask) { _clipTexture = std::move(mask); }
    void SetReversedMask(bool reversed) { _reversedMask = reversed; }
    bool HasClipping() const { return _clipping != UIClipping::None; }
    // The clip rectangle in local pixels, offset applied (the whole screen when unclipped).
    Rect FinalClipRegion() const;
    // World corners of the clip region.
    std::array<Vec2, 4> WorldCorners() const;
    // Whether a world point is inside this panel's clip and every clipping panel above it.
    bool IsVisible(Vec2 world) const;

    // ---- widgets --------------------------------------------------------------------------
    // The widgets this panel draws, in hierarchy order (active ones only).
    std::vector<UIWidget*> Widgets() const;
    // Rebuilds every widget's geometry at the next submission.
    void Refresh();

    // ---- all panels -----------------------------------------------------------------------
    // Enabled panels in hierarchy order of their scenes.
    static std::vector<UIPanel*> All();
    // The panel above a node (its own included).
    static UIPanel* Find(const Node& node);

    // ---- held back ------------------------------------------------------------------------
    // A tree held back is live (its components wake and update) but draws nothing and takes
    // no input: a screen set up ahead of its showing, under a cover, spread over frames.
    static void HoldBack(Node* root, bool held);
    static bool IsHeldBack(const Node& node);

    // ---- drawing --------------------------------------------------------------------------
    bool Visible() const override { return _alpha > 0.001f && !IsHeldBack(node()); }
    void Submit(DrawList& list, const Camera& camera) override;

private:
    void Collect(Node& node, float alpha, std::vector<std::pair<UIWidget*, float>>& out, bool top) const;
    // The clip this panel draws with (its own or the one above it); false when none.
    bool MakeClip(ClipState& clip) const;

    int _depth = 0;
    float _alpha = 1;
    UIClipping _clipping = UIClipping::None;
    Vec4 _clipRegion{0, 0, 300, 200};
    Vec2 _clipOffset{0, 0};
    Vec2 _clipSoftness{4, 4};
    TexturePtr _clipTexture;
    bool _reversedMask = false;
};

}  // namespace engine

MABREL_ENUM_TEXT(UIClipping, {"None", UIClipping::None}, {"SoftClip", UIClipping::SoftClip},
                 {"Soft", UIClipping::SoftClip}, {"TextureMask", UIClipping::TextureMask},
                 {"Mask", UIClipping::TextureMask})
