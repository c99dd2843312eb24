#pragma once
// A sprite widget: one frame of an atlas drawn over the widget's rectangle.
//
// Simple stretches the frame; Sliced keeps the frame's 9-slice border at its pixel size
// and stretches the middle; Tiled repeats the frame at its pixel size; Filled shows a part
// of the frame given by fillAmount (0..1), horizontally or vertically, from either end.
// The sprite is found by name in its atlas, or in any registered atlas (UIResources)
// when none is set. MakePixelPerfect sets the widget to the frame's native size.

#include <string>

#include "engine/core/callback.h"
#include "engine/render/atlas.h"
#include "engine/render/render_texture.h"
#include "engine/ui/widget.h"

#include "engine/ui/field_forms.h"

namespace engine {

enum class UISpriteType { Simple, Sliced, Tiled, Filled };
enum class UIFillDirection { Horizontal, Vertical };

class UISprite : public UIWidget {
public:
    static void Describe(Type<UISprite>& type);

    const AtlasPtr& GetAtlas() const { return _atlas; }
    void SetAtlas(AtlasPtr atlas);
    const std::string& SpriteName() const { return _spriteName; }
    void SetSpriteName(std::string name);
    // The frame drawn, or null when the name is not found.
    const AtlasFrame* Frame() const;

    UISpriteType GetType() const { return _type; }
    void SetType(UISpriteType type);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    void SetFillDirection(UIFillDirection direction);
    bool InvertFill() const { return _invert; }
    void SetInvertFill(bool invert);

    // The frame's size in pixels.
    Vec2 NativeSize() const;
    void MakePixelPerfect() override;

    Texture* MainTexture() const override;
    void Fill(std::vector<Vertex>& quads) override;

private:
    void Resolve() const;

    AtlasPtr _atlas;
    std::string _spriteName;
    UISpriteType _type = UISpriteType::Simple;
    float _fillAmount = 1;
    UIFillDirection _fillDirection = UIFillDirection::Horizontal;
    bool _invert = false;
    mutable AtlasPtr _resolvedAtlas;
    mutable const AtlasFrame* _frame = nullptr;
    mutable bool _resolved = false;
};

// A texture widget: a whole texture (a picture, a download, a render texture) with an
// optional UV rectangle, 0..1 from the top left.
class UITexture : public UIWidget {
public:
    static void Describe(Type<UITexture>& type);

    const TexturePtr& GetTexture() const { return _texture; }
    void SetTexture(TexturePtr texture);
    // Shows what a camera draws into a render texture, keeping the target alive.
    void SetRenderTexture(std::shared_ptr<RenderTexture> target);
    const std::shared_ptr<RenderTexture>& GetRenderTexture() const { return _renderTexture; }
    // (u, v, width, height), 0..1 from the top left of the texture.
    Rect UvRect() const { return _uv; }
    void SetUvRect(Rect uv);
    Vec2 NativeSize() const;
    void MakePixelPerfect() override;

    Texture* MainTexture() const override { return _texture.get(); }
    void Fill(std::vector<Vertex>& quads) override;

    // Render callbacks: each runs every time the widget is drawn, before it is submitted, and
    // may set what it is drawn with (its colour matrix, shader or colour).
    CallbackList<UITexture&> onRender;
    void WillRender() override { onRender.Invoke(*this); }

private:
    TexturePtr _texture;
    std::shared_ptr<RenderTexture> _renderTexture;
    Rect _uv{0, 0, 1, 1};
};

// Pushes one quad of the local rectangle `r` with texture coordinates `uv` ((u0, v0) top left,
// (u1, v1) bottom right).
void PushUiQuad(std::vector<Vertex>& out, Rect r, Vec4 uv, Color color);

}  // namespace engine

MABREL_ENUM_TEXT(UISpriteType, {"Simple", UISpriteType::Simple}, {"Sliced", UISpriteType::Sliced},
                 {"Tiled", UISpriteType::Tiled}, {"Filled", UISpriteType::Filled})
MABREL_ENUM_TEXT(UIFillDirection, {"Horizontal", UIFillDirection::Horizontal}, {"Vertical", UIFillDirection::Vertical})
