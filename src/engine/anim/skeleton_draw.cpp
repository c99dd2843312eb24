#include "engine/anim/skeleton_draw.h"

#include <algorithm>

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

namespace {

Vertex Between(const Vertex& a, const Vertex& b, float t) {
    return Vertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                  a.color + (b.color - a.color) * t, a.add + (b.add - a.add) * t};
}

// A quad cut to an axis-aligned rectangle of another frame, as the clipping program would cut
// it pixel by pixel, so that a clipped skeleton draws with the plain program: the software
// driver builds the clipping program's code only when something first draws with it, and that
// costs the process megabytes at its peak. The cut is a convex polygon of up to eight corners,
// given as a fan of quads (the last one's fourth corner repeated when the triangles are odd);
// none when nothing of the quad is inside.
void CutToRect(const Vertex (&corners)[4], const Affine2D& toFrame, const Rect& rect, std::vector<Vertex>& quads) {
    struct Corner {
        Vertex vertex;
        Vec2 at;  // in the frame
    };
    std::vector<Corner> polygon, kept;
    polygon.reserve(8);
    for (const Vertex& v : corners) polygon.push_back({v, toFrame.Apply(v.position)});
    // Each edge keeps what lies on its inner side, the edge itself included.
    const auto inner = [&rect](int edge, Vec2 p) {
        switch (edge) {
            case 0: return p.x - rect.x;
            case 1: return rect.x + rect.width - p.x;
            case 2: return p.y - rect.y;
            default: return rect.y + rect.height - p.y;
        }
    };
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
        kept.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Corner& a = polygon[i];
            const Corner& b = polygon[(i + 1) % polygon.size()];
            const float da = inner(edge, a.at), db = inner(edge, b.at);
            if (da >= 0) kept.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const float t = da / (da - db);
                kept.push_back({Between(a.vertex, b.vertex, t), a.at + (b.at - a.at) * t});
            }
        }
        std::swap(polygon, kept);
    }
    if (polygon.size() < 3) return;
    for (size_t i = 1; i + 1 < polygon.size(); i += 2) {
        const size_t last = std::min(i + 2, polygon.size() - 1);
        for (size_t c : {size_t{0}, i, i + 1, last}) quads.push_back(polygon[c].vertex);
    }
}

}  // namespace

void SkeletonRenderer::Submit(DrawList& list, const Camera&) {
    if (Changed()) Rebuild();
    SortKey key{_sortingOrder, GetNode()->WorldZ(), 0, 0};
    // A clipped skeleton's parts are cut here, each to what its frame's rectangle holds.
    const bool clipped = _clipFrame && !_parts.empty();
    const Affine2D toFrame = clipped ? _clipFrame->WorldMatrix().Inverse() : Affine2D{};
    // Runs of parts on one texture go as one item; the list keeps submission order.
    for (size_t start = 0; start < _parts.size();) {
        size_t end = start + 1;
        while (end < _parts.size() && _parts[end].texture == _parts[start].texture) ++end;
        const DrawState state{_parts[start].texture, _shader, _blend};
        if (clipped) {
            _cut.clear();
            for (size_t i = start; i < end; ++i) CutToRect(_parts[i].corners, toFrame, _clipRect, _cut);
            if (!_cut.empty()) list.AddQuads(state, key, _cut);
        } else {
            std::span<Vertex> quads = list.AddQuads(state, key, static_cast<int>(end - start));
            for (size_t i = start; i < end; ++i)
                for (int c = 0; c < 4; ++c) quads[(i - start) * 4 + c] = _parts[i].corners[c];
        }
        start = end;
    }
}

}  // namespace engine

using engine::SkeletonRenderer;
MABREL_COMPONENT(SkeletonRenderer)
