// The flash of a block that has just become a stripe or a ribbon: the pool template
// "PopCreate_Ani" that the block's burst control hangs over its cell, and the hook through
// which the board starts it.
//
// A stripe gets a short light that blinks over the block and hides itself; a ribbon a star
// that spins open and fades. The drawing's parts are the two children the flash component
// plays, "Light" (frame clip) and "Star" (transform clip).
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board_draw.h"
#include "game/puzzle/board_pool.h"
#include "game/puzzle/effect_kit.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/ui_anim_helpers.h"

namespace game::puzzle_scene {

namespace {

namespace gp = game::puzzle;

constexpr const char* kPool = "PopCreate_Ani";
constexpr const char* kLightClip = "PopCreate_Light";
constexpr const char* kStarClip = "PopCreate_Star";
constexpr int kOverBlocks = gp::kBoardSortingOrder + 1;

const bool kRegistered = [] {
    gp::BoardPool::Register(kPool, [](engine::Node& root) {
        engine::Node* light = root.AddChild("Light");
        auto* lightSprite = light->AddComponent<engine::SpriteRenderer>();
        lightSprite->SetPixelsPerUnit(gp::kEffectPixelsPerUnit * 1.4f);
        lightSprite->SetSortingOrder(kOverBlocks);
        lightSprite->SetBlend(engine::BlendMode::Additive);
        gp::ShowBoardFrame(*lightSprite, "fx_ring");
        auto* animator = light->AddComponent<engine::SpriteAnimator>();
        // A ring that opens into rays and closes again: 0.25 s.
        animator->AddClip(engine::FrameClip{kLightClip, {"fx_ring", "fx_rays", "fx_ring"}, 12, false});
        animator->clipName = kLightClip;
        light->SetActive(false);

        engine::Node* star = root.AddChild("Star");
        auto* starSprite = star->AddComponent<engine::SpriteRenderer>();
        starSprite->SetPixelsPerUnit(gp::kEffectPixelsPerUnit);
        starSprite->SetSortingOrder(kOverBlocks);
        gp::ShowBoardFrame(*starSprite, "fx_burst_star_white");
        auto* player = star->AddComponent<engine::ClipPlayer>();
        player->defaultClip = kStarClip;
        star->SetActive(false);

        auto* flash = root.AddComponent<PopCreateAni>();
        flash->_light = engine::Ref<engine::SpriteAnimator>(animator);
        flash->_starEff = engine::Ref<engine::ClipPlayer>(player);
    });
    gp::PuzzleHooks::setStripeAni = [](engine::Node* effect, int featureCategory, int category) {
        if (auto* flash = effect ? effect->GetComponent<PopCreateAni>() : nullptr)
            flash->SetStripeAni(featureCategory, category);
    };
    return true;
}();

}  // namespace

}  // namespace game::puzzle_scene
