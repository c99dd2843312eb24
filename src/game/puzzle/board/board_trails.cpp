// The trails gimmicks start through the board: popcorn from a popcorn pot, jewels from a
// jewel box, and the watcher that gives a clip's object back when the clip ends.
#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/trail_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kJewelFlight = 0.2f, kJewelHold = 0.5f;
constexpr float kGoalHighlight = 0.2f;  // the goal counter's moment over the curtain

const bool kRegistered = [] {
    for (const char* name : {"JewelBoxTrailEff"})
        BoardPool::Register(name, [](engine::Node& root) {
            auto* sprite = root.AddComponent<engine::SpriteRenderer>();
            sprite->SetSortingOrder(kBoardSortingOrder);
            ShowBoardFrame(*sprite, "fx_sparkle");
            root.AddComponent<engine::SpriteAnimator>();
        });
    return true;
}();

// Slides an object's local position to zero, linearly.
engine::Routine SlideHome(engine::Ref<engine::Node> obj, float seconds) {
    const Vec3 from = obj ? obj->LocalPosition() : Vec3(0, 0, 0);
    for (float t = 0; t < seconds && obj; t += engine::Time::Delta()) {
        const float k = t / seconds;
        obj->SetLocalPosition(Vec3(from.x * (1 - k), from.y * (1 - k), from.z));
        co_await engine::NextFrame();
    }
    if (obj) obj->SetLocalPosition(Vec3(0, 0, from.z));
}

// Lets the goal counter back under the curtain after `seconds`.
engine::Routine LowerGoalHighlight(float seconds) {
    co_await engine::Seconds(seconds);
    if (auto* control = GameControl::instance)
        control->missionControl.SetHighlightCount(control->missionControl.highlightCount() - 1);
}

void PlayFromStart(engine::Node* obj) {
    if (auto* a = obj->GetComponent<engine::SpriteAnimator>(); a && a->CurrentClip())
        a->PlayFromFrame(a->CurrentClip()->name, 0);
}

}  // namespace

engine::Routine GameUIControl::ShowPopcornEff(engine::Node* source, TileRef target) {
    if (!target || !source) co_return;
    const Vec3 a = source->Position(), b = target->GetNode()->Position();
    engine::Log::Info("{} position A : ({}, {}, {}), {} position B : ({}, {}, {})", source->Name(), a.x, a.y, a.z,
                      target->GetNode()->Name(), b.x, b.y, b.z);
    BlockRef block(target->block());
    if (block) block->GetNode()->SetLocalPosition(Vec3(0, 0, -55));
    engine::Node* obj = target->anchor() ? BoardPool::Take(PopcornTrailEff::kPool, target->anchor()) : nullptr;
    target->SetLocked(true);
    // The start, 20 above the pot, as an offset from the target in the board's plane.
    const Vec2 start = target->anchor() ? target->anchor()->WorldToLocal(Vec2(a.x, a.y + 20)) : Vec2(0, 0);
    if (PopcornTrailEff* trail = obj ? obj->GetComponent<PopcornTrailEff>() : nullptr)
        co_await trail->SetEquipEff(block.Get(), start.x, start.y);
    else if (Block* blk = block.Get(); blk && blk->tile() == target.Get())
        blk->MakeFeaturePopcorn();
    if (target) target->SetLocked(false);
    if (obj) BoardPool::Give(PopcornTrailEff::kPool, obj);
    if (Block* blk = target ? target->block() : nullptr) blk->GetNode()->SetLocalPosition(Vec3(0, 0, 0));
}

engine::Routine GameUIControl::ShowJewelBoxEff(TileRef target, Vec3 position, Category cat) {
    co_await ShowJewelBoxEff(position, target, cat);
}

engine::Routine GameUIControl::ShowJewelBoxEff(Vec3 position, TileRef target, Category cat) {
    if (target) {
        engine::Node* obj = target->anchor() ? BoardPool::Take("JewelBoxTrailEff", target->anchor()) : nullptr;
        if (!obj) co_return;
        const Vec2 local = target->anchor()->WorldToLocal(Vec2(position.x, position.y));
        obj->SetLocalPosition(Vec3(local.x, local.y, -51));
        PlayFromStart(obj);
        target->SetLocked(true);
        co_await SlideHome(engine::Ref<engine::Node>(obj), kJewelFlight);
        Sound::Play("sfx_mission_24_2", true);
        BlockRef block(target ? target->block() : nullptr);
        if (block) {
            block->MakeFeatureFake();
            engine::Log::Error("{}", fmt::format("JewelBox made fake block : x = {0} y = {1} Category = {2}",
                                                 block->x(), block->y(), Name(cat)));
        }
        co_await engine::Seconds(kJewelHold);
        if (target) target->SetLocked(false);
        BoardPool::Give("JewelBoxTrailEff", obj);
        if (Block* b = block.Get(); b && target && b->tile() == target.Get())
            b->GetNode()->SetLocalPosition(Vec3(0, 0, 0));
        co_return;
    }
    // No cell: the jewel flies to the goal panel and counts one fake found.
    auto* control = GameControl::instance;
    if (missionType() != MissionType::FindFake || !control) co_return;
    engine::Node* goal = _missionItem.Get();
    if (!goal) co_return;
    engine::Node* obj = BoardPool::Take("JewelBoxTrailEff", goal);
    if (!obj) co_return;
    const Vec2 local = goal->WorldToLocal(Vec2(position.x, position.y));
    obj->SetLocalPosition(Vec3(local.x, local.y, -51));
    PlayFromStart(obj);
    co_await SlideHome(engine::Ref<engine::Node>(obj), kJewelFlight);
    Sound::Play("sfx_mission_24_2", true);
    if (!control->missionControl.IsMissionClear()) {
        control->missionControl.UpdateMission(1);
        // The counter stands over the curtain for a moment as the fake lands in it.
        control->missionControl.SetHighlightCount(control->missionControl.highlightCount() + 1);
        StartRoutine(LowerGoalHighlight(kGoalHighlight));
    }
    co_await engine::Seconds(kJewelHold);
    BoardPool::Give("JewelBoxTrailEff", obj);
}

engine::Routine GameUIControl::AniAutoDisble(std::string clipName, engine::Ref<engine::ClipPlayer> animator,
                                             std::string poolName) {
    while (animator && animator->IsPlaying(clipName)) co_await engine::NextFrame();
    // The object goes back under its pool name (the clip's name unless told otherwise).
    if (animator) BoardPool::Give(poolName.empty() ? clipName : poolName, animator->GetNode());
}

}  // namespace game::puzzle
