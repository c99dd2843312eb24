#pragma once
// A sprite: one frame of an atlas on a node, for board and town pieces.
//
// The frame is drawn at its pixel size times the node's world transform (1 pixel = 1 unit
// unless pixelsPerUnit says otherwise), around its pivot, so negative scale mirrors it and
// rotation turns it. The tint goes through the shader: with the default DoubledTint shader
// 0.5 is neutral and 1 is a white flash; with Normal it is a plain multiply (up to 2).
// `add` is the additive colour of a highlight. The 0..1 clip rectangle keeps a part of the
// frame (a bar filling, a block sliding in), counted from the frame's bottom left.
// Geometry is cached and rebuilt only when the node moves or a property changes.

#include <array>
#include <string>

#include "engine/render/atlas.h"
#include "engine/render/drawable.h"

namespace engine {

template <class C>
class Type;

class SpriteRenderer : public Drawable {
public:
    static void Describe(Type<SpriteRenderer>& type);

    // ---- picture ----------------------------------------------------------------------
    const AtlasPtr& GetAtlas() const { return _atlas; }
    void SetAtlas(AtlasPtr atlas);
    const std::string& FrameName() const { return _frameName; }
    // False (and the sprite draws nothing) when the atlas lacks the frame.
    bool SetFrame(std::string_view name);
    bool SetFrame(AtlasPtr atlas, std::string_view name);
    const AtlasFrame* Frame() const { return _frame; }

    // ---- look ----------------------------------------------------------------------------
    Color Tint() const { return _tint; }
    void SetTint(Color tint);
    void SetAddColor(Color add);
    ShaderMode Shader() const { return _shader; }
    void SetShader(ShaderMode shader);
    void SetBlend(BlendMode blend);
    void SetFlip(bool x, bool y);
    Rect ClipRect() const { return _clip; }
    void SetClipRect(Rect clip);
    void SetPixelsPerUnit(float ppu);
    // Size in local units of the whole (untrimmed) frame.
    Vec2 LocalSize() const;

    // Sorting order is Drawable::SetSortingOrder; depth within it is the node's world z.

    // ---- drawing ----------------------------------------------------------------------------
    // A copy (a template's instance) carries the atlas and the frame's name; its frame is
    // looked up again here.
    void Awake() override;
    bool Visible() const override;
    void Submit(DrawList& list, const Camera& camera) override;
    // The four world corners of the drawn quad (bottom left, bottom right, top right, top left).
    std::array<Vec2, 4> WorldCorners() const;

private:
    void Rebuild() const;
    void Touch() { _dirty = true; }

    AtlasPtr _atlas;
    std::string _frameName;
    const AtlasFrame* _frame = nullptr;
    Color _tint{0.5f, 0.5f, 0.5f, 1};
    Color _add{0, 0, 0, 0};
    ShaderMode _shader = ShaderMode::DoubledTint;
    BlendMode _blend = BlendMode::Alpha;
    bool _flipX = false;
    bool _flipY = false;
    Rect _clip{0, 0, 1, 1};
    float _pixelsPerUnit = 1;

    mutable std::array<Vertex, 4> _cache{};
    mutable uint64_t _cachedVersion = ~0ull;
    mutable bool _dirty = true;
};

}  // namespace engine
