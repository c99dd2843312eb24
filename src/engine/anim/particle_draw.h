#pragma once
// Draws the live particles of the ParticleEmitter on the same node: each a square of its
// size around its position (emitter space), tinted by its colour, showing the emitter's
// frame (from the renderer's atlas, then the shared DrawAtlases) or, with no frame, a
// soft round dot. Sparkles and glows use the additive blend.
#include "engine/anim/draw_atlases.h"
#include "engine/anim/particles.h"
#include "engine/render/drawable.h"

namespace engine {

template <class C>
class Type;

class ParticleRenderer : public Drawable {
public:
    static void Describe(Type<ParticleRenderer>& type);

    void SetAtlas(AtlasPtr atlas) { _atlas = std::move(atlas); }
    void SetBlend(BlendMode blend) { _blend = blend; }
    bool additive = false;  // from a template: the additive blend

    bool Visible() const override;
    void Submit(DrawList& list, const Camera& camera) override;

    void Awake() override;

private:
    // The emitter's frame, or the shared round dot.
    bool Picture(Texture*& texture, Vec4& uv);

    Ref<ParticleEmitter> _emitter;
    AtlasPtr _atlas;
    BlendMode _blend = BlendMode::Alpha;
};

}  // namespace engine
