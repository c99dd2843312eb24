/*
 * Builds the quads for two widgets, one drawing a named atlas frame and one drawing a texture. The
 * sprite looks its frame up lazily: changing the atlas or name only drops the cached result, and
 * the next call that needs the frame or texture resolves it again. Fill then picks a layout by
 * sprite type and emits every quad through PushUiQuad. Local y grows upwards while texture v grows
 * downwards, so each layout has to pair the bottom of a rectangle with the larger v.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui_resources.h"

namespace engine {

// Corners go round from the bottom left: bottom left, bottom right, top right, top left. The
// bottom pair takes uv.w and the top pair uv.y, which keeps the image upright.
void PushUiQuad(std::vector<Vertex>& out, Rect r, Vec4 uv, Color color) {
    out.push_back({{r.x, r.y}, {uv.x, uv.w}, color});
    out.push_back({{r.x + r.width, r.y}, {uv.z, uv.w}, color});
    out.push_back({{r.x + r.width, r.y + r.height}, {uv.z, uv.y}, color});
    out.push_back({{r.x, r.y + r.height}, {uv.x, uv.y}, color});
}

void UISprite::Describe(Type<UISprite>& type) {
    type.Base<UIWidget>()
        .Field("atlas", &UISprite::_atlas)
        .Field("sprite", &UISprite::_spriteName)
        .Field("type", &UISprite::_type)
        .Field("fillAmount", &UISprite::_fillAmount)
        .Field("fillDirection", &UISprite::_fillDirection)
        .Field("invertFill", &UISprite::_invert);
}

void UISprite::SetAtlas(AtlasPtr atlas) {
    _atlas = std::move(atlas);
    _resolved = false;
    MarkChanged();
}

void UISprite::SetSpriteName(std::string name) {
    // The same name is skipped only once it has been looked up, so setting it again does not retry
    // a failed lookup; SetAtlas does.
    if (name == _spriteName && _resolved) return;
    _spriteName = std::move(name);
    _resolved = false;
    MarkChanged();
}

void UISprite::Resolve() const {
    if (_resolved) return;
    // Set before the lookup, so a missing sprite is logged once per change of name or atlas and
    // not on every call.
    _resolved = true;
    // An atlas set on the widget is the only one searched; the registered atlases are used only
    // when none is set.
    _resolvedAtlas = _atlas ? _atlas : UIResources::AtlasOfSprite(_spriteName);
    _frame = _resolvedAtlas ? _resolvedAtlas->Find(_spriteName) : nullptr;
    if (!_frame && !_spriteName.empty()) Log::Error("missing sprite \"{}\"", _spriteName);
}

const AtlasFrame* UISprite::Frame() const {
    Resolve();
    return _frame;
}

void UISprite::SetType(UISpriteType type) {
    if (type != _type) _type = type, MarkChanged();
}

void UISprite::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.5 on a full sprite changes nothing and
    // marks nothing.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount != _fillAmount) _fillAmount = amount, MarkChanged();
}

void UISprite::SetFillDirection(UIFillDirection direction) {
    if (direction != _fillDirection) _fillDirection = direction, MarkChanged();
}

void UISprite::SetInvertFill(bool invert) {
    if (invert != _invert) _invert = invert, MarkChanged();
}

Vec2 UISprite::NativeSize() const {
    const AtlasFrame* f = Frame();
    return f ? Vec2(f->rect.width, f->rect.height) : Vec2(0, 0);
}

void UISprite::MakePixelPerfect() {
    if (Frame()) SetSize(NativeSize());
}

Texture* UISprite::MainTexture() const {
    Resolve();
    return _resolvedAtlas ? _resolvedAtlas->GetTexture().get() : nullptr;
}

namespace {
// The frame's 9-slice laid over r, each cell cut to `keep` (its texture coordinates cut in
// step), so a part of a sliced frame shows the frame's own corners where it has them.
void PushSliced(std::vector<Vertex>& out, const AtlasFrame& f, Rect r, Vec4 uv, Color c, Rect keep) {
    // border: left, bottom, right, top in pixels.
    const Vec4 b = f.border;
    // Borders too big for the rectangle shrink to fit: 20 + 20 pixels in a width of 30 gives 0.75,
    // so two 15 pixel edges and an empty middle.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
    float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    float du = (uv.z - uv.x) / f.rect.width, dv = (uv.w - uv.y) / f.rect.height;
    // Uses the unscaled border, so a shrunken corner still shows its whole image.
    float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    // v runs from the top: bottom row first.
    float vs[4] = {uv.w, uv.w - b.y * dv, uv.y + b.w * dv, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Empty cells are dropped here, which also keeps the divisions by cell size below from
            // dividing by zero.
            if (cell.width <= 0 || cell.height <= 0) continue;
            const float x0 = std::max(cell.x, keep.x), x1 = std::min(cell.x + cell.width, keep.x + keep.width);
            const float y0 = std::max(cell.y, keep.y), y1 = std::min(cell.y + cell.height, keep.y + keep.height);
            if (x1 <= x0 || y1 <= y0) continue;
            const auto u = [&](float x) { return us[i] + (us[i + 1] - us[i]) * (x - cell.x) / cell.width; };
            const auto v = [&](float y) { return vs[j] + (vs[j + 1] - vs[j]) * (y - cell.y) / cell.height; };
            PushUiQuad(out, {x0, y0, x1 - x0, y1 - y0}, {u(x0), v(y1), u(x1), v(y0)}, c);
        }
}
}  // namespace

void UISprite::Fill(std::vector<Vertex>& out) {
    const AtlasFrame* f = Frame();
    if (!f) return;
    Rect r = LocalRect();
    Vec4 uv = f->uv;
    Color c = _color;
    switch (_type) {
        case UISpriteType::Simple: PushUiQuad(out, r, uv, c); break;
        case UISpriteType::Filled: {
            if (_fillAmount <= 0) break;
            Rect part = r;
            Vec4 puv = uv;
            if (_fillDirection == UIFillDirection::Horizontal) {
                // With a width of 200 and an amount of 0.25 the part is 50 wide; inverted, it
                // starts at 150 and takes the last quarter of the u range.
                part.width = r.width * _fillAmount;
                float du = (uv.z - uv.x) * _fillAmount;
                if (_invert) {
                    part.x = r.x + r.width - part.width;
                    puv.x = uv.z - du;
                } else {
                    puv.z = uv.x + du;
                }
            } else {
                part.height = r.height * _fillAmount;
                float dv = (uv.w - uv.y) * _fillAmount;
                if (_invert) {  // from the top down
                    part.y = r.y + r.height - part.height;
                    puv.w = uv.y + dv;
                } else {  // from the bottom up
                    puv.y = uv.w - dv;
                }
            }
            // A sliced frame keeps its corners at pixel size: a long bar's fill ends round like
            // its track, not in a cap stretched to a long point.
            const Vec4 b = f->border;
            // The slices are laid out over the full rectangle and then cut to the part. On a 200
            // pixel bar with 10 pixel borders, the right corner starts to show once the fill
            // passes 0.95.
            if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)
                PushSliced(out, *f, r, uv, c, part);
            else
                PushUiQuad(out, part, puv, c);
            break;
        }
        case UISpriteType::Sliced: PushSliced(out, *f, r, uv, c, r); break;
        case UISpriteType::Tiled: {
            Vec2 tile = NativeSize();
            // A tile without size would never advance the loops below.
            if (tile.x <= 0 || tile.y <= 0) break;
            // The small tolerance stops rounding from adding a sliver of a tile at the far edge.
            for (float y = r.y; y < r.y + r.height - 0.001f; y += tile.y)
                for (float x = r.x; x < r.x + r.width - 0.001f; x += tile.x) {
                    float w = std::min(tile.x, r.x + r.width - x), h = std::min(tile.y, r.y + r.height - y);
                    // A cut tile keeps the left and bottom of the frame: at half height, v runs
                    // from the middle to uv.w.
                    Vec4 t{uv.x, uv.w - (uv.w - uv.y) * h / tile.y, uv.x + (uv.z - uv.x) * w / tile.x, uv.w};
                    PushUiQuad(out, {x, y, w, h}, t, c);
                }
            break;
        }
    }
}

void UITexture::Describe(Type<UITexture>& type) {
    type.Base<UIWidget>()
        .Field("texture", &UITexture::_texture)
        .Field("renderTexture", &UITexture::_renderTexture)
        .Field("uvRect", &UITexture::_uv);
}

void UITexture::SetTexture(TexturePtr texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    MarkChanged();
}

void UITexture::SetRenderTexture(std::shared_ptr<RenderTexture> target) {
    _renderTexture = std::move(target);
    // A null target clears the texture too, after which Fill draws nothing.
    SetTexture(_renderTexture ? _renderTexture->GetTexture() : nullptr);
}

void UITexture::SetUvRect(Rect uv) {
    if (uv == _uv) return;
    _uv = uv;
    MarkChanged();
}

// Counts only the part shown: a 512x256 texture with a UV width of 0.5 and height of 1 gives
// 256x256.
Vec2 UITexture::NativeSize() const { return _texture ? _texture->Size() * Vec2(_uv.width, _uv.height) : Vec2(0, 0); }

void UITexture::MakePixelPerfect() {
    if (_texture) SetSize(NativeSize());
}

void UITexture::Fill(std::vector<Vertex>& out) {
    if (!_texture) return;
    // PushUiQuad wants two corners, so the rectangle's origin and size become start and end
    // coordinates.
    PushUiQuad(out, LocalRect(), {_uv.x, _uv.y, _uv.x + _uv.width, _uv.y + _uv.height}, _color);
}

MABREL_COMPONENT(UISprite)
MABREL_COMPONENT(UITexture)

}  // namespace engine
