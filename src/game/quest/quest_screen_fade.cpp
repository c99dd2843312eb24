#include "game/quest/quest_screen_fade.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/anim/tween_component.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/ui/ui_manager.h"

namespace QuestScreenFade {

namespace {

constexpr engine::Vec2 kCoverSize{4000, 4000};  // covers any window shape
constexpr int kCoverDepth = 10000;              // over everything in the super panel

engine::Ref<engine::Node>& Cover() {
    static engine::Ref<engine::Node> cover;
    return cover;
}

const engine::TexturePtr& WhitePixel() {
    static const engine::TexturePtr pixel = [] {
        constexpr std::array<uint8_t, 4> white{255, 255, 255, 255};
        return engine::Texture::FromPixels(1, 1, white);
    }();
    return pixel;
}

// The covering, made once in the super panel and kept with it.
engine::UITexture* FindOrMakeCover() {
    if (engine::Node* cover = Cover().Get()) return cover->GetComponent<engine::UITexture>();
    UIManager* ui = UIManager::instance();
    engine::UIPanel* panel = ui ? ui->GetSuperPanel() : nullptr;
    if (!panel) return nullptr;
    engine::Node* cover = panel->node().AddChild("QuestScreenFade");
    auto* texture = cover->AddComponent<engine::UITexture>();
    texture->SetTexture(WhitePixel());
    texture->SetSize(kCoverSize);
    texture->SetDepth(kCoverDepth);
    texture->SetAlpha(0);
    cover->SetLayerRecursive(panel->node().Layer());
    Cover() = engine::Ref<engine::Node>(cover);
    return texture;
}

}  // namespace

void Play(bool fadeIn, float seconds, float r, float g, float b, float a) {
    engine::UITexture* cover = FindOrMakeCover();
    if (!cover) return;
    const float opacity = std::clamp(a, 0.0f, 1.0f);
    // A fade in starts from the colour at its opacity; a fade out from what covers now.
    const float from = fadeIn ? opacity : Opacity();
    cover->SetColor(engine::Color{r, g, b, from});
    engine::TweenAlpha::Begin(&cover->node(), std::max(seconds, 0.0f), fadeIn ? 0.0f : opacity);
}

float Opacity() {
    engine::Node* cover = Cover().Get();
    auto* texture = cover ? cover->GetComponent<engine::UITexture>() : nullptr;
    return texture ? texture->GetColor().a : 0.0f;
}

}  // namespace QuestScreenFade
