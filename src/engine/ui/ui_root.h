#pragma once
// The root of a UI: scales the 1136 x 640 design to the window.
//
// Widgets are laid out in UI pixels. The root's node scale turns them into world units so
// that the visible UI is 2 units high: with the design height, 1 pixel = 0.003125 unit.
// The active height is the height in UI pixels the window shows: the design height, or
// more when the window is narrower than the design (so the design width always fits).
// The UI camera of the root sees 1 unit above and below its centre.
//
// The safe area (screen pixels, from the bottom left, as the platform reports it) is
// exposed in UI pixels for anchors; margins count y from the bottom.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/rect.h"

namespace engine {

template <class C>
class Type;
class Camera;

class UIRoot : public Component {
public:
    static constexpr float kDesignWidth = 1136;
    static constexpr float kDesignHeight = 640;
    // World units of the visible height.
    static constexpr float kWorldHeight = 2;

    static void Describe(Type<UIRoot>& type);
    ~UIRoot() override;

    // UI pixels of the window's height.
    float ActiveHeight() const;
    // UI pixels of the window's width.
    float ActiveWidth() const;
    // World units per UI pixel (0.003125 at the design height).
    float UnitsPerPixel() const { return kWorldHeight / ActiveHeight(); }
    // UI pixels per screen pixel.
    float PixelSizeAdjustment() const;
    // The visible rectangle in the root's local pixels, centred on the root.
    Rect VisibleRect() const;
    // The safe area in the root's local pixels.
    Rect SafeRect() const;
    // The scale, at most 1, at which `extent` (in the root's local pixels, around the root's
    // centre, which stays in place) fits the visible rectangle with `margin` pixels to spare
    // on every side: a popup taller than a wide window shows is shown smaller.
    float FitScale(const Rect& extent, float margin = 0) const;

    // Sets a camera up to show this root: orthographic half height 1 unit, centred on it.
    void SetupCamera(Camera& camera) const;
    // Applies the scale for the current window size (Update does it too).
    void UpdateScale();

    // ---- the window ------------------------------------------------------------------------
    // The screen size the roots fit; defaults to the renderer's screen size.
    static Vec2 ScreenSize();
    // Safe area in screen pixels from the bottom left; by default the whole screen.
    static void SetSafeArea(Rect screenPixels);
    static Rect SafeArea();
    static const std::vector<UIRoot*>& All();
    // The root above a node, or the first root.
    static UIRoot* Find(const Node* node = nullptr);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vec2 _design{kDesignWidth, kDesignHeight};
};

}  // namespace engine
