/*
 * Turns one atlas frame into a quad of four world-space vertices and hands it to the draw list.
 * Setters that change geometry or vertex colours only mark the cached quad dirty; Submit and
 * WorldCorners rebuild it when it is dirty or the node's transform version has moved on. Rebuild
 * and Submit use the frame and atlas unchecked, so Submit needs Visible to hold first.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"

namespace engine {

// The sorting order is inherited, so its member pointer has a base class type and is cast to match
// the others.
void SpriteRenderer::Describe(Type<SpriteRenderer>& type) {
    type.Field("frame", &SpriteRenderer::_frameName)
        .Field("tint", &SpriteRenderer::_tint)
        .Field("add", &SpriteRenderer::_add)
        .Field("flipX", &SpriteRenderer::_flipX)
        .Field("flipY", &SpriteRenderer::_flipY)
        .Field("pixelsPerUnit", &SpriteRenderer::_pixelsPerUnit)
        .Field("sortingOrder", static_cast<int SpriteRenderer::*>(&SpriteRenderer::_sortingOrder))
        .Field("atlas", &SpriteRenderer::_atlas)
        .Field("shader", &SpriteRenderer::_shader)
        .Field("blend", &SpriteRenderer::_blend)
        .Field("clip", &SpriteRenderer::_clip);
}

void SpriteRenderer::SetAtlas(AtlasPtr atlas) {
    _atlas = std::move(atlas);
    _frame = _atlas ? _atlas->Find(_frameName) : nullptr;
    Touch();
}

bool SpriteRenderer::SetFrame(std::string_view name) {
    // The name is kept even when the lookup fails, so a later SetAtlas can still find the frame.
    _frameName = std::string(name);
    _frame = _atlas ? _atlas->Find(name) : nullptr;
    Touch();
    return _frame != nullptr;
}

bool SpriteRenderer::SetFrame(AtlasPtr atlas, std::string_view name) {
    _atlas = std::move(atlas);
    return SetFrame(name);
}

void SpriteRenderer::Awake() {
    if (!_frame && _atlas && !_frameName.empty()) _frame = _atlas->Find(_frameName);
    Touch();
}

void SpriteRenderer::SetTint(Color tint) {
    if (tint == _tint) return;
    _tint = tint;
    Touch();
}

void SpriteRenderer::SetAddColor(Color add) {
    if (add == _add) return;
    _add = add;
    Touch();
}

// Shader and blend go into the draw state at each Submit, not into the vertices, so the cache
// stays valid.
void SpriteRenderer::SetShader(ShaderMode shader) { _shader = shader; }
void SpriteRenderer::SetBlend(BlendMode blend) { _blend = blend; }

void SpriteRenderer::SetFlip(bool x, bool y) {
    if (x == _flipX && y == _flipY) return;
    _flipX = x;
    _flipY = y;
    Touch();
}

void SpriteRenderer::SetClipRect(Rect clip) {
    if (clip == _clip) return;
    _clip = clip;
    Touch();
}

void SpriteRenderer::SetPixelsPerUnit(float ppu) {
    // Sizes are divided by this value, so zero and negatives are ignored.
    if (ppu <= 0 || ppu == _pixelsPerUnit) return;
    _pixelsPerUnit = ppu;
    Touch();
}

Vec2 SpriteRenderer::LocalSize() const { return _frame ? _frame->size / _pixelsPerUnit : Vec2(0); }

bool SpriteRenderer::Visible() const {
    if (!_frame || !_atlas) return false;
    // A kept part of no area, or a fully clear tint, draws nothing.
    return _clip.width > 0 && _clip.height > 0 && (_tint.a > 0 || _add != Color(0));
}

void SpriteRenderer::Rebuild() const {
    const AtlasFrame& f = *_frame;
    float ppu = _pixelsPerUnit;
    Vec2 full = f.size / ppu;
    Vec2 origin = -f.pivot * full;  // bottom left of the untrimmed frame, local units
    // The trimmed rectangle in local units.
    float left = origin.x + f.offset.x / ppu;
    // The offset's y counts down from the untrimmed top. Size 100x80, centre pivot, offset (10,
    // 20), trimmed 60x40 at 1 pixel per unit: left -40, top 20, bottom -20, right 20.
    float top = origin.y + full.y - f.offset.y / ppu;
    float w = f.rect.width / ppu, h = f.rect.height / ppu;
    float bottom = top - h, right = left + w;
    // The kept part, counted on the untrimmed frame, cut to the trimmed rectangle.
    float kl = std::max(left, origin.x + _clip.x * full.x);
    float kb = std::max(bottom, origin.y + _clip.y * full.y);
    // Continuing that example, a clip width of 0.5 gives kr = min(20, -50 + 50) = 0, and U(0) lies
    // 40/60 of the way across the uv range.
    float kr = std::min(right, origin.x + (_clip.x + _clip.width) * full.x);
    float kt = std::min(top, origin.y + (_clip.y + _clip.height) * full.y);
    // A clip wholly inside the trimmed margin would invert the quad; it collapses to no area
    // instead.
    if (kr < kl) kr = kl;
    if (kt < kb) kt = kb;
    auto U = [&](float x) { return w > 0 ? f.uv.x + (x - left) / w * (f.uv.z - f.uv.x) : f.uv.x; };
    auto V = [&](float y) { return h > 0 ? f.uv.y + (top - y) / h * (f.uv.w - f.uv.y) : f.uv.y; };
    const Vec2 local[4] = {{kl, kb}, {kr, kb}, {kr, kt}, {kl, kt}};
    const Affine2D& m = GetNode()->WorldMatrix();
    for (int i = 0; i < 4; ++i) {
        Vec2 p = local[i];
        Vertex& v = _cache[i];
        v.uv = {U(p.x), V(p.y)};
        // Flipping follows the uv lookup, so it mirrors the clipped part around the pivot too: a
        // kept left half shows on the right, and corner 0 becomes the right one.
        if (_flipX) p.x = -p.x;
        if (_flipY) p.y = -p.y;
        v.position = m.Apply(p);
        v.color = _tint;
        v.add = _add;
    }
    _dirty = false;
    _cachedVersion = GetNode()->TransformVersion();
    CountRebuild();
}

std::array<Vec2, 4> SpriteRenderer::WorldCorners() const {
    if (!_frame) return {};
    if (_dirty || _cachedVersion != GetNode()->TransformVersion()) Rebuild();
    return {_cache[0].position, _cache[1].position, _cache[2].position, _cache[3].position};
}

void SpriteRenderer::Submit(DrawList& list, const Camera&) {
    if (_dirty || _cachedVersion != GetNode()->TransformVersion()) Rebuild();
    DrawState state{_atlas->GetTexture().get(), _shader, _blend, -1};
    SortKey key{_sortingOrder, GetNode()->WorldZ(), 0, 0};
    list.AddQuads(state, key, _cache);
}

}  // namespace engine

namespace engine {
MABREL_COMPONENT(SpriteRenderer)
}
