#pragma once
// Draws the skeleton of the SkeletonAnimation on the same node: every slot that shows a
// part, in slot order, as one textured quad of the part's size on its bone.
//
// Parts name atlas frames; the renderer looks in its own atlas first, then in the shared
// DrawAtlases. Each part is tinted by its slot colour times the skeleton's "_Color"
// (up to 2, alpha included) and gets "_Black" added, through the Normal shader, so white
// "_Black" flashes a character and a grey shader greys it. A negative node scale mirrors
// the whole drawing. The quads are rebuilt only when the pose, the colours or the node
// changed, so a still character costs no rebuild. A clip region (a rectangle in the frame of
// another node) cuts away what the parts draw outside it.
#include <string>
#include <vector>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/skeleton.h"
#include "engine/render/drawable.h"
#include "engine/render/rect.h"

namespace engine {

template <class C>
class Type;

class SkeletonRenderer : public Drawable {
public:
    static void Describe(Type<SkeletonRenderer>& type);

    // Searched before the shared atlases.
    void SetAtlas(AtlasPtr atlas);
    const AtlasPtr& GetAtlas() const { return _atlas; }

    ShaderMode Shader() const { return _shader; }
    void SetShader(ShaderMode shader);
    void SetBlend(BlendMode blend);

    // Draws only inside `rect`, given in the local frame of `frame` (which may move); a
    // destroyed frame draws unclipped.
    void SetClip(Node* frame, Rect rect);
    void ClearClip();
    bool HasClip() const { return static_cast<bool>(_clipFrame); }
    Node* ClipFrame() const { return _clipFrame.Get(); }
    Rect ClipRect() const { return _clipRect; }

    // Quads drawn at the last Submit (parts shown and found).
    int PartCount() const { return static_cast<int>(_parts.size()); }

    bool Visible() const override;
    void Submit(DrawList& list, const Camera& camera) override;

    void Awake() override;

private:
    struct Part {
        Texture* texture;
        Vertex corners[4];
    };
    struct Input {
        const void* attachment;
        Affine2D transform;
        Color color;
        bool operator==(const Input& o) const {
            return attachment == o.attachment && transform.x == o.transform.x && transform.y == o.transform.y &&
                   transform.origin == o.transform.origin && color == o.color;
        }
    };
    SkeletonAnimation* Animation() const;
    bool Changed();
    void Rebuild();

    Ref<SkeletonAnimation> _animation;
    AtlasPtr _atlas;
    ShaderMode _shader = ShaderMode::Normal;
    BlendMode _blend = BlendMode::Alpha;
    std::vector<Input> _inputs;
    std::vector<Part> _parts;
    std::vector<Vertex> _cut;  // a clipped run's quads, cut to the clip's rectangle
    Color _black{0};
    uint64_t _version = ~0ull;
    bool _dirty = true;
    Ref<Node> _clipFrame;
    Rect _clipRect;
};

}  // namespace engine
