// The cell's own burst effects: pooled objects under the cell's anchor.
#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

float BoardTileBurstControl::GetEffectZOffset() const { return -(x() + y()) * 0.01f; }

namespace {

// The burst of a plain block: its burst frames played once, then back to the pool. The
// one-shot flashes play themselves and go back on their own; the light under a cell stays.
const bool kRegistered = [] {
    BoardPool::Register("BlockBurst", [](engine::Node& root) {
        auto* sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite->SetPixelsPerUnit(BlockSpriteControl::kPixelsPerUnit * 0.8f);
        sprite->SetSortingOrder(kBoardSortingOrder);
        root.AddComponent<engine::SpriteAnimator>();
    });
    GimmickEffect::Register("Break_Star_Eff", "fx_burst_star_gold", 0.45f);
    GimmickEffect::Register("BurstWaffle", "block_farm_waffle", 0.5f, "BurstFarmHarvest");
    GimmickEffect::Register("BreakPopcorn", "fx_popcorn_kernel", 0.55f, "BreakPopCorn");
    GimmickEffect::Register("BurstTobboTile", "fx_glow", 0.4f);
    BoardPool::Register("BurstLight", [](engine::Node& root) {
        root.AddComponent<engine::ClipPlayer>();
        AddEffectPicture(root, "Picture", "fx_rays", {0, 0, 0}, 0.6f)->SetBlend(engine::BlendMode::Additive);
    });
    return true;
}();

// The way tile's burst takes the colour of its way (grey for a random or unknown one).
engine::Color TobboWayColor(Category c) {
    auto rgb = [](int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
    switch (c) {
        case Category::Happiness: return rgb(85, 110, 9);
        case Category::Pink: return rgb(119, 60, 65);
        case Category::Blue: return rgb(18, 79, 127);
        case Category::Brown: return rgb(96, 69, 28);
        case Category::Yellow: return rgb(127, 105, 0);
        case Category::White: return rgb(112, 114, 72);
        case Category::Red: return rgb(66, 32, 18);
        case Category::Random: return rgb(98, 98, 98);
        default: return rgb(63, 63, 63);
    }
}

// Plays a frame clip on a pooled effect, gives the effect back under `pool` when it ends and
// then calls `complete`; without an animator both happen at once.
void PlayAndGiveBack(engine::Node* obj, const std::string& pool, const std::string& clip,
                     std::function<void()> complete = nullptr) {
    auto* animator = obj->GetComponent<engine::SpriteAnimator>();
    if (!animator) {
        BoardPool::Give(pool, obj);
        if (complete) complete();
        return;
    }
    engine::Ref<engine::Node> ref(obj);
    animator->SetCompletionHandler(
        engine::Callback<const std::string&>(obj, [ref, pool, complete = std::move(complete)](const std::string&) {
            if (ref) BoardPool::Give(pool, ref.Get());
            if (complete) complete();
        }));
    animator->Play(clip);
}

// Runs an effect's routine to its end, then gives the effect back under `pool`.
engine::Routine RunAndGiveBack(engine::Routine routine, std::string pool, engine::Ref<engine::Node> obj) {
    co_await std::move(routine);
    if (obj) BoardPool::Give(pool, obj.Get());
}

// A one-shot flash under the cell; it plays as it comes out of the pool and goes back by itself.
engine::Node* Show(engine::Node* parent, const char* name, engine::Vec3 position) {
    if (!parent) return nullptr;
    engine::Node* obj = BoardPool::Take(name, parent);
    if (!obj) return nullptr;
    obj->SetLocalPosition(position);
    if (!obj->GetComponent<GimmickEffect>()) BoardPool::Give(name, obj);
    return obj;
}
}  // namespace

void BoardTileBurstControl::ShowBreakEff(std::function<void()> complete) {
    // The completion waits for the flash; with no block or no flash to show it comes at once.
    Block* b = block();
    engine::Node* obj = b ? BoardPool::Take("BlockBurst", anchor()) : nullptr;
    if (!obj) {
        if (complete) complete();
        return;
    }
    const int n = std::clamp(static_cast<int>(b->category()), 0, 6) + 1;
    obj->SetLocalPosition(engine::Vec3(0, 0, GetEffectZOffset() - 50));
    obj->SetLocalScale(1.0f);
    obj->SetLocalRotation(30.0f * engine::Random::Range(0, 12));
    PlayAndGiveBack(obj, "BlockBurst", fmt::format("NormalBurst_{0}", n), std::move(complete));
}

void BoardTileBurstControl::ShowBreakStarEff() {
    if (engine::Node* obj = Show(anchor(), "Break_Star_Eff", {0, 0, GetEffectZOffset() - 72}))
        obj->SetLocalScale(engine::Vec3(2, 2, 1));
}

void BoardTileBurstControl::ShowBreakFakeEff() {
    if (!block()) return;
    Sound::Play("sfx_mission_02", true);
    engine::Node* obj = anchor() ? BoardPool::Take(BurstFake::kPool, anchor()) : nullptr;
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, GetEffectZOffset() - 50));
    obj->SetLocalScale(1.0f);
    auto* fake = obj->GetComponent<BurstFake>();
    if (!fake) {
        BoardPool::Give(BurstFake::kPool, obj);
        return;
    }
    // The bell rings on the shared host, so it ends even when the cell's own routines stop;
    // the object goes back when it has.
    Extension::StartCoroutine(
        RunAndGiveBack(fake->SetBurstAni(block()), BurstFake::kPool, engine::Ref<engine::Node>(obj)));
}

void BoardTileBurstControl::ShowBreakWaffleEff() {
    Sound::Play("sfx_mission_17_03", true);
    Show(anchor(), "BurstWaffle", {0, 0, GetEffectZOffset() - 53});
}

void BoardTileBurstControl::ShowBreakSpecialEff() { PlaySkeletonEffect("cap_effect", "rainbow_effect", {0, 0, -82}); }

void BoardTileBurstControl::ShowBreakPopCorn() { Show(anchor(), "BreakPopcorn", {0, 0, -55}); }

void BoardTileBurstControl::ShowBurstRibbonEff() {
    engine::Node* obj = anchor() ? BoardPool::Take(BurstRibbonArea::kPool, anchor()) : nullptr;
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, -60));
    if (auto* area = obj->GetComponent<BurstRibbonArea>())
        area->SetBurstRibbonArea(tile());
    else
        BoardPool::Give(BurstRibbonArea::kPool, obj);
}

void BoardTileBurstControl::BurstColorStoneTile(Category category, int depth, bool half, float rotiation) {
    engine::Node* obj = anchor() ? BoardPool::Take(BurstColorStone::kPool, anchor()) : nullptr;
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, -static_cast<float>(depth) - 50));
    if (auto* stone = obj->GetComponent<BurstColorStone>())
        stone->Burst(category, half, rotiation);
    else
        BoardPool::Give(BurstColorStone::kPool, obj);
}

void BoardTileBurstControl::BurstTobboWayTile(Category wayCategory, int depth) {
    if (engine::Node* obj = Show(anchor(), "BurstTobboTile", {0, 0, -static_cast<float>(depth) - 50}))
        if (engine::SpriteRenderer* picture = FindGimmickPicture(*obj, "Picture"))
            picture->SetTint(TobboWayColor(wayCategory));
}

// Holds the turn while the board-wide pair of Specials flashes out.
engine::Routine BoardTileBurstControl::_showCombiSSEff(engine::Ref<engine::ClipPlayer> anim) {
    auto* board = GameUIControl::instance;
    if (board) board->AddEffect(this);
    float length = 0;
    if (anim) {
        anim->Play(kCombiSSClip);
        length = anim->Length(kCombiSSClip);
    }
    co_await engine::Seconds(length);
    if (GameUIControl::instance) GameUIControl::instance->RemoveEffect(this);
}

engine::Routine BoardTileBurstControl::_burstLight(bool show) {
    co_await engine::NextFrame();
    if (show) {
        if (!ContainChild("BurstLight"))
            if (engine::Node* obj = BoardPool::Take("BurstLight", anchor())) {
                obj->SetLocalPosition(engine::Vec3(0, 0, -49));
                AddChild("BurstLight", obj);
            }
        engine::Node* light = GetChild("BurstLight");
        auto* anim = light ? light->GetComponent<engine::ClipPlayer>() : nullptr;
        if (!anim) co_return;
        // Fades in, then turns for as long as it stays.
        anim->Play(kLightFade, 1, 0);
        co_await engine::Seconds(anim->Length(kLightFade));
        anim->Play(kLightTurn);
        co_return;
    }
    engine::Node* light = GetChild("BurstLight");
    if (!light) co_return;
    if (auto* anim = light->GetComponent<engine::ClipPlayer>()) {
        // The fade runs backwards.
        anim->Play(kLightFade, -1);
        co_await engine::Seconds(anim->Length(kLightFade));
    }
    if (ContainChild("BurstLight")) RemoveChild("BurstLight", true);
}

void BoardTileBurstControl::SetBurstLight(bool show) {
    if (_lightRoutine) StopRoutine(_lightRoutine);
    if (CanHostRoutines()) _lightRoutine = StartRoutine(_burstLight(show));
}

}  // namespace game::puzzle
