/*
 * Builds one batch of textured quads from the particles of the emitter on the same node. Awake
 * finds the emitter, Picture chooses the texture and its uv rectangle, and Submit writes four
 * vertices per particle through the node's world matrix. Picture and Submit use the emitter
 * without a check, so they may run only while Visible returns true.
 */
#include "engine/anim/particle_draw.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"

namespace engine {

namespace {

// A white dot that fades from its centre, made once per GL context on first use.
constexpr int kDotSize = 32;

TexturePtr& Dot() {
    static TexturePtr dot;
    return dot;
}

Texture* RoundDot() {
    TexturePtr& dot = Dot();
    if (!dot) {
        std::vector<uint8_t> px(kDotSize * kDotSize * 4);
        for (int y = 0; y < kDotSize; ++y)
            for (int x = 0; x < kDotSize; ++x) {
                // Pixel centres map to -1..1, evenly about the middle: column 0 gives -0.96875 and
                // column 31 gives 0.96875.
                float dx = (x + 0.5f) / kDotSize * 2 - 1, dy = (y + 0.5f) / kDotSize * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                uint8_t* p = &px[(y * kDotSize + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // The factor 1.6 keeps a solid core out to distance 0.375; beyond it alpha falls
                // to 0 at the rim. At distance 0.75 it is 0.25 * 1.6 = 0.4, stored as 102.
                p[3] = static_cast<uint8_t>(std::lround(255 * std::min(1.0f, a * 1.6f)));
            }
        dot = Texture::FromPixels(kDotSize, kDotSize, px);
    }
    return dot.get();
}

}  // namespace

void ParticleRenderer::Describe(Type<ParticleRenderer>& type) {
    type.Field("additive", &ParticleRenderer::additive)
        .Field("sortingOrder", static_cast<int ParticleRenderer::*>(&ParticleRenderer::_sortingOrder))
        .Field("atlas", &ParticleRenderer::_atlas);
}

void ParticleRenderer::Awake() {
    _emitter = GetNode()->GetComponent<ParticleEmitter>();
    // Only switches additive on: when the field is false, a blend given earlier through SetBlend
    // stays.
    if (additive) _blend = BlendMode::Additive;
}

bool ParticleRenderer::Visible() const { return _emitter && !_emitter->Particles().empty(); }

bool ParticleRenderer::Picture(Texture*& texture, Vec4& uv) {
    if (_emitter->frame.empty()) {
        texture = RoundDot();
        uv = {0, 0, 1, 1};
        return texture != nullptr;
    }
    DrawAtlases::Found found = DrawAtlases::Find(_emitter->frame, _atlas);
    // A frame found in no atlas makes Submit add no quads at all.
    if (!found) return false;
    texture = found.atlas->GetTexture().get();
    uv = found.frame->uv;
    return true;
}

void ParticleRenderer::Submit(DrawList& list, const Camera&) {
    Texture* texture = nullptr;
    Vec4 uv{0};
    if (!Picture(texture, uv)) return;
    const auto& particles = _emitter->Particles();
    const Affine2D& m = GetNode()->WorldMatrix();
    SortKey key{_sortingOrder, GetNode()->WorldZ(), 0, 0};
    std::span<Vertex> quads =
        list.AddQuads({texture, ShaderMode::Normal, _blend, -1}, key, static_cast<int>(particles.size()));
    // Same order as the corners below: the two at -h take uv.w and the two at +h take uv.y.
    // Changing one list alone would flip or twist the picture.
    const Vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        // Corners are offset before the world matrix is applied, so the node's scale and rotation
        // affect a particle's size as well as its place.
        float h = p.size * 0.5f;
        const Vec2 corners[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (int c = 0; c < 4; ++c)
            quads[i * 4 + c] = Vertex{m.Apply(p.position + corners[c]), uvs[c], p.color, Color(0)};
    }
    // Particles move every frame they live: their quads are made afresh each time.
    CountRebuild();
}

}  // namespace engine

using engine::ParticleRenderer;
MABREL_COMPONENT(ParticleRenderer)
