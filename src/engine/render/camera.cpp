/*
 * Keeps the list of enabled cameras, picks the one that draws a given layer or node, and converts
 * points between world, viewport and screen space. The conversions rest on PixelRect, the viewport
 * scaled to the target's pixels, from which Aspect and HalfExtents follow; world and screen meet
 * in viewport space. All() filters and sorts the shared list afresh on each call, and the lookups
 * take the first match in that order.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {
std::vector<Camera*>& CameraList() {
    static std::vector<Camera*> cameras;
    return cameras;
}
uint64_t& NextSerial() {
    static uint64_t serial = 0;
    return serial;
}
}  // namespace

ColorMatrix ColorMatrix::Saturation(float s) {
    // Luminance weights that sum to 1. Each row blends plain luminance (s = 0) with the identity
    // (s = 1), so greys keep their value: at s = 0.5 the red row is 0.6495, 0.2935, 0.057, again
    // summing to 1.
    constexpr float r = 0.299f, g = 0.587f, b = 0.114f;
    ColorMatrix c;
    c.m = {r * (1 - s) + s,
           g * (1 - s),
           b * (1 - s),
           0,
           0,  //
           r * (1 - s),
           g * (1 - s) + s,
           b * (1 - s),
           0,
           0,  //
           r * (1 - s),
           g * (1 - s),
           b * (1 - s) + s,
           0,
           0,  //
           0,
           0,
           0,
           1,
           0};
    return c;
}

ColorMatrix ColorMatrix::Brightness(float f) {
    ColorMatrix c;
    // The diagonal entries of the red, green and blue rows; alpha keeps its factor of 1.
    c.m[0] = c.m[6] = c.m[12] = f;
    return c;
}

Color ColorMatrix::Apply(Color c) const {
    Color out;
    for (int row = 0; row < 4; ++row) {
        const float* r = &m[row * 5];
        out[row] = r[0] * c.r + r[1] * c.g + r[2] * c.b + r[3] * c.a + r[4];
    }
    return out;
}

void Camera::Describe(Type<Camera>& type) {
    type.Field("orthographicSize", &Camera::_orthographicSize)
        .Field("depth", &Camera::_depth)
        .Field("clearColor", &Camera::_clearColor);
}

bool Camera::Sees(const Node& node) const {
    if (!(_cullingMask & Layers::Bit(node.Layer()))) return false;
    if (_ownSceneOnly && node.GetScene() != GetNode()->GetScene()) return false;
    // Tests the raw handle before the node: a subtree that was set but no longer resolves makes
    // the camera see nothing, while an unset one leaves it unrestricted.
    if (_subtree.RawHandle()) {
        Node* root = _subtree.Get();
        return root && (&node == root || node.IsChildOf(root));
    }
    return true;
}

Vec2 Camera::TargetPixelSize() const {
    if (_target) return {static_cast<float>(_target->Width()), static_cast<float>(_target->Height())};
    return Renderer::ScreenSize();
}

Rect Camera::PixelRect() const {
    Vec2 size = TargetPixelSize();
    return {_viewport.x * size.x, _viewport.y * size.y, _viewport.width * size.x, _viewport.height * size.y};
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    // A viewport without height gives 1 instead of dividing by zero. At 1280x720 with the full
    // viewport the aspect is 1.78, so a size of 320 covers about 1138 x 640 world units.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec2 Camera::HalfExtents() const { return {_orthographicSize * Aspect(), _orthographicSize}; }

Vec2 Camera::WorldToViewport(Vec2 world) const {
    Vec2 centre = Vec2(GetNode() ? GetNode()->Position() : Vec3(0));
    Vec2 half = HalfExtents();
    // The centre maps to 0.5 and centre plus half extent to 1. Nothing is clamped, so points out
    // of view fall outside 0..1.
    return (world - centre) / (half * 2.0f) + Vec2(0.5f);
}

Vec2 Camera::ViewportToWorld(Vec2 viewport) const {
    Vec2 centre = Vec2(GetNode() ? GetNode()->Position() : Vec3(0));
    return centre + (viewport - Vec2(0.5f)) * HalfExtents() * 2.0f;
}

Vec2 Camera::ScreenToViewport(Vec2 screen) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0};
}

Vec2 Camera::ViewportToScreen(Vec2 viewport) const {
    Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height};
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vec2 Camera::ScreenToWorld(Vec2 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

float Camera::UnitsPerPixel() const {
    Rect r = PixelRect();
    return r.height > 0 ? _orthographicSize * 2 / r.height : 0;
}

void Camera::OnEnable() {
    if (std::find(CameraList().begin(), CameraList().end(), this) != CameraList().end()) return;
    // Numbered once, at the first enable, and kept when disabled, so toggling a camera does not
    // change its place among equals in depth. Serials start at 1 because 0 means not numbered yet.
    if (_serial == 0) _serial = ++NextSerial();
    CameraList().push_back(this);
}

// The list holds raw pointers, so a camera must leave it before its memory goes; erasing one that
// OnDisable already removed does nothing.
Camera::~Camera() { std::erase(CameraList(), this); }

void Camera::OnDisable() { std::erase(CameraList(), this); }

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> out;
    for (Camera* c : CameraList())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        // Serials are unique, which fixes the order of equal depths although std::sort is not
        // stable.
        return a->_serial < b->_serial;
    });
    return out;
}

Camera* Camera::ForLayer(int layer) {
    // Looks at the mask alone, not at subtree or scene as ForNode does. A layer outside 0..31 has
    // no bit and yields null.
    for (Camera* c : All())
        if (c->_cullingMask & Layers::Bit(layer)) return c;
    return nullptr;
}

Camera* Camera::ForNode(const Node& node) {
    for (Camera* c : All())
        if (c->Sees(node)) return c;
    return nullptr;
}

Camera* Camera::Main() {
    auto all = All();
    for (Camera* c : all)
        if (c->GetNode()->Name() == "Main Camera") return c;
    return all.empty() ? nullptr : all.front();
}

MABREL_COMPONENT(Camera)

}  // namespace engine
