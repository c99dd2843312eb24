#include "game/quest/quest_screen_fade.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/content/resource_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

// Moves the covering's opacity towards its target on the unscaled clock (a paused game
// still fades).
class QuestScreenFadeCover : public engine::Component {
public:
    static void Describe(engine::Type<QuestScreenFadeCover>&) {}
    void Go(float from, float to, float seconds) {
        _from = from, _to = to, _seconds = seconds, _elapsed = 0;
        Apply(seconds <= 0 ? 1.0f : 0.0f);
    }
    void Update() override {
        if (_elapsed >= _seconds) return;
        _elapsed += engine::Time::UnscaledDelta();
        Apply(_seconds <= 0 ? 1.0f : std::min(1.0f, _elapsed / _seconds));
    }

private:
    void Apply(float f) {
        if (auto* texture = node().GetComponent<engine::UITexture>()) texture->SetAlpha(_from + (_to - _from) * f);
    }
    float _from = 0, _to = 0, _seconds = 0, _elapsed = 0;
};
MABREL_COMPONENT(QuestScreenFadeCover)

namespace QuestScreenFade {

namespace {

constexpr engine::Vec2 kCoverSize{4000, 4000};  // covers any window shape
constexpr int kCoverDepth = 10000;              // over everything in the super panel
constexpr float kLeftoverFadeSeconds = 0.01f;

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
    cover->AddComponent<QuestScreenFadeCover>();
    cover->SetLayerRecursive(panel->node().Layer());
    Cover() = engine::Ref<engine::Node>(cover);
    // A scene change takes away whatever the covering still hides, in a blink.
    UIHooks::Get().clearLeftoverScreenFade = [] {
        if (const Rgba c = CurrentColor(); c.a > 0) Play(true, kLeftoverFadeSeconds, c.r, c.g, c.b, c.a);
    };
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
    if (auto* driver = cover->node().GetComponent<QuestScreenFadeCover>())
        driver->Go(from, fadeIn ? 0.0f : opacity, std::max(seconds, 0.0f));
}

float Opacity() {
    engine::Node* cover = Cover().Get();
    auto* texture = cover ? cover->GetComponent<engine::UITexture>() : nullptr;
    return texture ? texture->GetColor().a : 0.0f;
}

Rgba CurrentColor() {
    engine::Node* cover = Cover().Get();
    auto* texture = cover ? cover->GetComponent<engine::UITexture>() : nullptr;
    if (!texture) return {};
    const engine::Color c = texture->GetColor();
    return {c.r, c.g, c.b, c.a};
}

}  // namespace QuestScreenFade

// Ends the season's door when its clip is over.
class QuestDoorEnd : public engine::Component {
public:
    static void Describe(engine::Type<QuestDoorEnd>&) {}
    void Update() override {
        _elapsed += engine::Time::UnscaledDelta();
        if (_seconds < 0) {
            auto* door = node().GetComponentInChildren<engine::SkeletonAnimation>(true);
            _seconds = door ? door->AnimationDuration("APPEAR") : 0;
        }
        if (_elapsed >= _seconds) engine::Destroy(&node());
    }

private:
    float _elapsed = 0, _seconds = -1;
};
MABREL_COMPONENT(QuestDoorEnd)

namespace QuestDoor {

namespace {

constexpr const char* kDoorRig = "world_door";

// The door's rig, read from the game data bundle the first time the door opens.
void LoadRig() {
    if (engine::AnimationLibrary::FindSkeleton(kDoorRig)) return;
    auto text = ResourceManager::LoadText(std::string("Assets/AssetBundles/Game_Data/") + kDoorRig + ".json");
    if (!text) {
        engine::Log::Missing("rig", kDoorRig);
        return;
    }
    try {
        engine::AnimationLibrary::AddSkeleton(kDoorRig, engine::SkeletonData::Parse(*text));
    } catch (const std::exception& e) {
        engine::Log::Error("the season door's rig: {}", e.what());
    }
}

}  // namespace

float Show() {
    LoadRig();
    // The door's parts, drawn from the quest sheet.
    ResourceManager::LoadAtlas("Assets/AssetBundles/Board_Atlas/quest.atlas.json");
    UIManager* ui = UIManager::instance();
    engine::UIPanel* panel = ui ? ui->GetSuperPanel() : nullptr;
    engine::Node* door = engine::Templates::Instantiate("UIDoorAnimation", panel ? &panel->node() : nullptr);
    if (!door) return 0;
    if (panel) door->SetLayerRecursive(panel->node().Layer());
    auto* skeleton = door->GetComponentInChildren<engine::SkeletonAnimation>(true);
    return skeleton ? skeleton->AnimationDuration("APPEAR") : 0;
}

}  // namespace QuestDoor
