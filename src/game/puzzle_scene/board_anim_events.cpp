// The board's side of the screen framework's animation helpers: the flash a block shows when
// it has just become striped or a ribbon, the bomb's warning pulse on the scene's sine clock,
// and the receiver of the stage-clear clip's star events, which reach the board's clear
// effect through the framework's hooks.
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/ui_anim_helpers.h"
#include "game/ui/ui_anim_widgets.h"

namespace {

constexpr const char* kPopCreatePool = "PopCreate_Ani";
constexpr const char* kLightClip = "popcreate_light";
constexpr const char* kStarClip = "popcreate_star";
constexpr float kLightFps = 16;

// The flash object: a frame-animated burst of light for the stripes and a star that pops for
// the ribbon; PopCreateAni picks one by the block's kind and places the light by its colour.
void BuildPopCreate(engine::Node& root) {
    engine::SpriteRenderer* light =
        game::puzzle::AddEffectPicture(root, "Light", "fx_create_flash_01", {0, 0, 0}, 1.1f);
    light->SetBlend(engine::BlendMode::Additive);
    auto* frames = light->GetNode()->AddComponent<engine::SpriteAnimator>();
    frames->AddClip({kLightClip,
                     {"fx_create_flash_01", "fx_create_flash_02", "fx_create_flash_03", "fx_create_flash_04"},
                     kLightFps,
                     false});
    frames->clipName = kLightClip;
    light->GetNode()->SetActive(false);

    engine::SpriteRenderer* star =
        game::puzzle::AddEffectPicture(root, "StarEff", "fx_burst_star_white", {0, 0, -1}, 1.2f);
    auto* pop = star->GetNode()->AddComponent<engine::ClipPlayer>();
    pop->defaultClip = kStarClip;
    star->GetNode()->SetActive(false);

    auto* ani = root.AddComponent<PopCreateAni>();
    ani->_light = engine::Ref<engine::SpriteAnimator>(frames);
    ani->_starEff = engine::Ref<engine::ClipPlayer>(pop);
}

// The bomb's warning glow breathes between these alphas once a second.
constexpr float kGlowLow = 0.35f, kGlowHigh = 1.0f, kGlowPeriod = 1.0f;

SinAlpha* GlowPulse(engine::Node& warning) {
    if (auto* pulse = warning.GetComponent<SinAlpha>()) return pulse;
    auto* pulse = warning.AddComponent<SinAlpha>();
    pulse->_period = kGlowPeriod;
    pulse->_peak = (kGlowHigh - kGlowLow) / 2;
    pulse->_height = (kGlowHigh + kGlowLow) / 2;
    pulse->_defaultAlpha = kGlowLow;
    pulse->_defaultColor = kGlowLow;
    pulse->Init();
    return pulse;
}

const bool kRegistered = [] {
    game::puzzle::BoardPool::Register(kPopCreatePool, BuildPopCreate);
    game::puzzle::PuzzleHooks::setStripeAni = [](engine::Node* effect, int feature, int category) {
        if (auto* ani = effect ? effect->GetComponent<PopCreateAni>() : nullptr) ani->SetStripeAni(feature, category);
    };
    game::puzzle::PuzzleHooks::warningPulse = [](engine::Node* warning, game::puzzle::PuzzleHooks::WarningPulse step) {
        if (!warning) return;
        SinAlpha* pulse = GlowPulse(*warning);
        switch (step) {
            case game::puzzle::PuzzleHooks::WarningPulse::Init: pulse->Init(); break;
            case game::puzzle::PuzzleHooks::WarningPulse::Start:
                // From the low glow, so the wave's first rise takes it over.
                pulse->Init();
                pulse->AddAction();
                break;
            case game::puzzle::PuzzleHooks::WarningPulse::Stop: pulse->DelAction(); break;
        }
    };
    // The board's clips tell it when an effect ended and which clear star to show.
    VXAnimationEvent::effectDone.Add(
        [] { game::puzzle::GameUIControl::SetEffCount(game::puzzle::GameUIControl::effCount() - 1); });
    VXAnimationEvent::starShown.Add([](int star) {
        game::puzzle::GameUIControl* board = game::puzzle::GameUIControl::instance;
        game::puzzle::GameClearEff* clear = board ? board->_gameClearEff.Get() : nullptr;
        if (!clear) return;
        using Show = void (game::puzzle::GameClearEff::*)();
        static constexpr Show kStars[] = {
            &game::puzzle::GameClearEff::ShowStarEffectA, &game::puzzle::GameClearEff::ShowStarEffectB,
            &game::puzzle::GameClearEff::ShowStarEffectC, &game::puzzle::GameClearEff::ShowStarEffectD,
            &game::puzzle::GameClearEff::ShowStarEffectE};
        if (star >= 0 && star < static_cast<int>(std::size(kStars))) (clear->*kStars[star])();
    });
    return true;
}();

}  // namespace
