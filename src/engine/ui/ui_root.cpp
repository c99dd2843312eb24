/*
 * Works out how many UI pixels the window shows and scales the root's node so that this height
 * fills the fixed world height. ScreenSize feeds ActiveHeight, and the width, pixel ratio and
 * rectangles follow from that, computed afresh on each call. Enabled roots register in a shared
 * list, which Find falls back on.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
std::vector<UIRoot*> s_roots;
Rect s_safeArea{0, 0, 0, 0};
bool s_safeAreaSet = false;
}  // namespace

void UIRoot::Describe(Type<UIRoot>& type) { type.Field("designSize", &UIRoot::_design); }

// Repeats the removal in OnDisable so that the list cannot keep a pointer to a destroyed root.
UIRoot::~UIRoot() { std::erase(s_roots, this); }

Vec2 UIRoot::ScreenSize() {
    Vec2 size = Renderer::ScreenSize();
    // The design size stands in for an empty screen, which also keeps the divisions by width and
    // height from meeting zero.
    if (size.x <= 0 || size.y <= 0) return {kDesignWidth, kDesignHeight};
    return size;
}

float UIRoot::ActiveHeight() const {
    Vec2 screen = ScreenSize();
    // A 1024 x 768 window has aspect 1.333, so 1136 / 1.333 = 852 beats 640 and the window shows
    // 1136 x 852.
    float aspect = screen.x / screen.y;
    // Fit the whole design: a narrow window shows more height.
    return std::max(_design.y, _design.x / aspect);
}

float UIRoot::ActiveWidth() const {
    Vec2 screen = ScreenSize();
    return ActiveHeight() * screen.x / screen.y;
}

float UIRoot::PixelSizeAdjustment() const { return ActiveHeight() / ScreenSize().y; }

Rect UIRoot::VisibleRect() const {
    float h = ActiveHeight(), w = ActiveWidth();
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Rect UIRoot::SafeRect() const {
    Rect area = SafeArea();
    float k = PixelSizeAdjustment();
    Rect v = VisibleRect();
    // On a 2272 x 1280 window k is 0.5, so an area starting 100 screen pixels in starts at -568 +
    // 50 = -518.
    return {v.x + area.x * k, v.y + area.y * k, area.width * k, area.height * k};
}

float UIRoot::FitScale(const Rect& extent, float margin) const {
    const Rect v = VisibleRect();
    float scale = 1;
    // Each side of the extent against the same side of the screen, both from the centre.
    auto fit = [&](float reach, float room) {
        // A side that does not reach past the centre needs no shrinking, and one without room is
        // skipped because it would give a zero or negative scale. Reach 400 against room 300 gives
        // 0.75.
        if (reach > 0 && room > 0) scale = std::min(scale, room / reach);
    };
    fit(extent.Max().x, v.Max().x - margin);
    fit(-extent.x, -v.x - margin);
    fit(extent.Max().y, v.Max().y - margin);
    fit(-extent.y, -v.y - margin);
    return scale;
}

void UIRoot::SetupCamera(Camera& camera) const {
    camera.SetOrthographicSize(kWorldHeight * 0.5f);
    Vec3 p = node().Position();
    camera.node().SetPosition({p.x, p.y, camera.node().Position().z});
}

void UIRoot::UpdateScale() {
    float s = UnitsPerPixel();
    Vec3 current = node().LocalScale();
    if (current.x != s || current.y != s) node().SetLocalScale(Vec3(s, s, s));
}

void UIRoot::SetSafeArea(Rect screenPixels) {
    s_safeArea = screenPixels;
    s_safeAreaSet = true;
}

Rect UIRoot::SafeArea() {
    if (s_safeAreaSet) return s_safeArea;
    Vec2 screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

const std::vector<UIRoot*>& UIRoot::All() { return s_roots; }

UIRoot* UIRoot::Find(const Node* node) {
    if (node)
        if (auto* r = node->GetComponentInParent<UIRoot>()) return r;
    return s_roots.empty() ? nullptr : s_roots.front();
}

void UIRoot::Awake() { UpdateScale(); }
void UIRoot::OnEnable() {
    if (std::find(s_roots.begin(), s_roots.end(), this) == s_roots.end()) s_roots.push_back(this);
    UpdateScale();
}
void UIRoot::OnDisable() { std::erase(s_roots, this); }
void UIRoot::Update() { UpdateScale(); }

MABREL_COMPONENT(UIRoot)

}  // namespace engine
