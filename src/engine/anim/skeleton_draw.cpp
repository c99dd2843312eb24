#include "engine/anim/skeleton_draw.h"

#include "engine/anim/skeleton.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"

namespace engine {

void SkeletonRenderer::Describe(Type<SkeletonRenderer>& type) {
    type.Field("sortingOrder", static_cast<int SkeletonRenderer::*>(&SkeletonRenderer::_sortingOrder))
        .Field("atlas", &SkeletonRenderer::_atlas)
        .Field("shader", &SkeletonRenderer::_shader);
}

void SkeletonRenderer::Awake() { _animation = GetNode()->GetComponent<SkeletonAnimation>(); }

void SkeletonRenderer::SetAtlas(AtlasPtr atlas) {
    _atlas = std::move(atlas);
    _dirty = true;
}

void SkeletonRenderer::SetShader(ShaderMode shader) { _shader = shader; }

void SkeletonRenderer::SetClip(Node* frame, Rect rect) {
    _clipFrame = Ref<Node>(frame);
    _clipRect = rect;
}

void SkeletonRenderer::ClearClip() { _clipFrame = {}; }
void SkeletonRenderer::SetBlend(BlendMode blend) { _blend = blend; }

SkeletonAnimation* SkeletonRenderer::Animation() const {
    if (_animation) return _animation.Get();
    return GetNode() ? GetNode()->GetComponent<SkeletonAnimation>() : nullptr;
}

bool SkeletonRenderer::Visible() const {
    SkeletonAnimation* animation = Animation();
    return animation && animation->HasData() && animation->rendererEnabled &&
           (animation->MaterialColor("_Color").a > 0 || animation->MaterialColor("_Black") != Color(0));
}

// Compares what the quads are made of with what they were made of last time.
bool SkeletonRenderer::Changed() {
    SkeletonAnimation* animation = Animation();
    Skeleton& skeleton = *animation->GetSkeleton();
    const Color multiply = animation->MaterialColor("_Color");
    const Color black = animation->MaterialColor("_Black");
    const size_t count = skeleton.SlotPoses().size();
    bool changed = _dirty || _version != GetNode()->TransformVersion() || black != _black || _inputs.size() != count;
    _inputs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int slot = static_cast<int>(i);
        const AttachmentData* part = skeleton.Attachment(slot);
        Input now{part, part ? skeleton.AttachmentTransform(slot) : Affine2D{},
                  skeleton.SlotPoses()[i].color * multiply};
        if (!(now == _inputs[i])) {
            _inputs[i] = now;
            changed = true;
        }
    }
    _black = black;
    return changed;
}

void SkeletonRenderer::Rebuild() {
    Skeleton& skeleton = *Animation()->GetSkeleton();
    const Affine2D& world = GetNode()->WorldMatrix();
    _parts.clear();
    for (size_t i = 0; i < _inputs.size(); ++i) {
        const auto* part = static_cast<const AttachmentData*>(_inputs[i].attachment);
        const Color color = _inputs[i].color;
        if (!part || (color.a <= 0 && _black == Color(0))) continue;
        DrawAtlases::Found found = DrawAtlases::Find(part->image, _atlas);
        if (!found) continue;
        const AtlasFrame& f = *found.frame;
        // The part's size spans the untrimmed frame; a trimmed frame keeps its share of it.
        Vec2 full = f.size.x > 0 && f.size.y > 0 ? f.size : Vec2(f.rect.width, f.rect.height);
        Vec2 unit = part->size / full;  // skeleton units per pixel
        Vec2 half = part->size * 0.5f;
        float left = -half.x + f.offset.x * unit.x;
        float top = half.y - f.offset.y * unit.y;
        float right = left + f.rect.width * unit.x, bottom = top - f.rect.height * unit.y;
        const Affine2D m = world * skeleton.AttachmentTransform(static_cast<int>(i));
        Part quad{found.atlas->GetTexture().get(), {}};
        const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        const Vec2 uvs[4] = {{f.uv.x, f.uv.w}, {f.uv.z, f.uv.w}, {f.uv.z, f.uv.y}, {f.uv.x, f.uv.y}};
        for (int c = 0; c < 4; ++c) quad.corners[c] = Vertex{m.Apply(corners[c]), uvs[c], color, _black};
        _parts.push_back(quad);
    }
    _dirty = false;
    _version = GetNode()->TransformVersion();
    CountRebuild();
}

void SkeletonRenderer::Submit(DrawList& list, const Camera&) {
    if (Changed()) Rebuild();
    SortKey key{_sortingOrder, GetNode()->WorldZ(), 0, 0};
    int clip = -1;
    if (_clipFrame && !_parts.empty()) {
        ClipState region;
        region.worldToClip = _clipFrame->WorldMatrix().Inverse();
        region.rect = _clipRect;
        clip = list.AddClip(std::move(region));
    }
    // Runs of parts on one texture go as one item; the list keeps submission order.
    for (size_t start = 0; start < _parts.size();) {
        size_t end = start + 1;
        while (end < _parts.size() && _parts[end].texture == _parts[start].texture) ++end;
        std::span<Vertex> quads =
            list.AddQuads({_parts[start].texture, _shader, _blend, clip}, key, static_cast<int>(end - start));
        for (size_t i = start; i < end; ++i)
            for (int c = 0; c < 4; ++c) quads[(i - start) * 4 + c] = _parts[i].corners[c];
        start = end;
    }
}

}  // namespace engine

using engine::SkeletonRenderer;
MABREL_COMPONENT(SkeletonRenderer)
