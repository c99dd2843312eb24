// Hits on a cell's gimmicks: one hit of a given strength (1, or 2 for two overlapping
// bursts), the all-level removals, and the block a creator or a jelly gives the cell.
//
// Which of these a hit calls, and whether it goes on to the block, is the cell's burst
// control's choice; these apply the hit and report what the caller needs.
#include <algorithm>

#include "engine/core/random.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

// A hit always lands, whatever durability is left: a doubled hit on a stone of 1 breaks it.
void BoardTileFeatureControl::RemoveStone(int damage) {
    Stone* s = GetTileFeature<Stone>("Stone");
    if (!s) return;
    // Counts each hit that finds a stone, whatever its strength; RemoveStoneAllLevel leaves this
    // counter alone.
    ++Stone::burstCount;
    s->SetDurability(s->durability - damage);
    PlayEffect("Stone_Burst", {0, 0, -50});
    // The test is below 1 rather than equal to 0 because a hit may exceed what is left. A stone of
    // 3 hit for 1 keeps 2 and stays; a stone of 1 hit for 2 goes.
    if (s->durability < 1) RemoveTileFeature("Stone");
}

// Drops straight to zero and removes the stone in one call, with a single burst effect however
// many levels were left.
void BoardTileFeatureControl::RemoveStoneAllLevel() {
    Stone* s = GetTileFeature<Stone>("Stone");
    if (!s) return;
    s->SetDurability(0);
    PlayEffect("Stone_Burst", {0, 0, -50});
    RemoveTileFeature("Stone");
}

// Takes `damage` levels off the chimney. The effect and sound play on every hit that finds one,
// including the hit that removes it.
void BoardTileFeatureControl::RemoveChimney(int damage) {
    Chimney* c = GetTileFeature<Chimney>("Chimney");
    if (!c) return;
    c->SetDurability(c->durability - damage);
    PlayEffect("BurstChimney", {20, 0, -61});
    Sound::Play("sfx_gimmick_24", true);
    if (c->durability < 1) RemoveTileFeature("Chimney");
}

// Clears the chimney whatever its durability, with one effect and one sound. Does nothing when the
// cell has no chimney.
void BoardTileFeatureControl::RemoveChimneyAllLevel() {
    Chimney* c = GetTileFeature<Chimney>("Chimney");
    if (!c) return;
    c->SetDurability(0);
    PlayEffect("BurstChimney", {0, 0, -61});
    Sound::Play("sfx_gimmick_24", true);
    RemoveTileFeature("Chimney");
}

// Lowers the jelly, removes it at zero, and may give the cell a block. The result compares the
// durability before the hit with the damage: a jelly of 1 hit for 2 returns true, while a jelly of
// 2 hit for 2 is used up exactly and returns false.
bool BoardTileFeatureControl::RemoveJelly(int damage) {
    Jelly* j = GetTileFeature<Jelly>("Jelly");
    if (!j) return false;
    Sound::Play("sfx_gimmick_13", true);
    // Both values are copied now because the jelly may be back in the pool by the time they are
    // needed below.
    const bool doNotMakeBlock = j->doNotMakeBlock;
    const int before = j->durability;
    j->SetDurability(before - damage);
    // The burst effect settles the jelly a little deeper when it ends; only while it is
    // still this cell's jelly (by then it may be pooled or on another cell).
    engine::Node* burst = PlayEffect("Burst_Jelly", {0, 0, -66});
    // Without a timed effect, or when this object can't run routines, there is nothing to wait
    // for, so the jelly moves to its settled depth at once.
    auto* effect = burst ? burst->GetComponent<GimmickEffect>() : nullptr;
    if (effect && CanHostRoutines())
        StartRoutine(_settleJelly(engine::Ref<Jelly>(j), effect->seconds()));
    else if (GetTileFeature<Jelly>("Jelly") == j)
        j->node().SetLocalPosition(engine::Vec3(0, 0, -8));
    if (j->durability < 1) RemoveTileFeature("Jelly");
    BoardTile* cell = tile();
    // A block appears only if the jelly had more than one level before the hit. A jelly of 3 hit
    // for 1 can fill an empty cell, and so can a jelly of 2 hit for 2, but a jelly of 1 can't. A
    // fishing hole also keeps the cell from getting one.
    if (cell && !doNotMakeBlock && before > 1 && damage > 0 && !Has("FishingHole")) {
        auto* board = GameUIControl::instance;
        if (!cell->block()) {
            // Pink is the fallback when there is no board to draw a colour from.
            cell->AddBlock(board ? board->GetRandomCategory(cell, Category::None, true) : Category::Pink);
        } else if (cell->block()->category() == Category::Random && board) {
            // A block still marked Random gets a concrete colour here; a block that already has
            // another category keeps it.
            cell->block()->SetCategory(board->GetRandomCategory(cell, Category::None, true));
        }
    }
    // Must come after the removal and the block changes above, since the answer depends on the
    // cell's gimmicks as they now stand and a new block needs the flag too.
    if (cell && cell->block()) cell->block()->SetIsBlockHidden(InvisableBlockInJelly());
    return before < damage;
}

int BoardTileFeatureControl::waffleState() const {
    const Waffle* w = GetTileFeature<Waffle>("Waffle");
    return w ? static_cast<int>(w->state()) : -1;
}

// The state is cast without a range check, so callers must pass a valid WaffleState value. A cell
// without a plate ignores the call.
void BoardTileFeatureControl::SetWaffleInfo(int state, bool updateNeighbor) {
    if (Waffle* w = GetTileFeature<Waffle>("Waffle"))
        w->SetWaffleInfo(static_cast<Waffle::WaffleState>(state), updateNeighbor);
}

// Acts only on a plate in the Waffle state; in other states the hit changes nothing here. The goal
// is refreshed after the plate has left the cell, and only in stages whose mission is MakeWaffle.
void BoardTileFeatureControl::BurstWaffle() {
    const Waffle* w = GetTileFeature<Waffle>("Waffle");
    if (!w || w->state() != Waffle::WaffleState::Waffle) return;
    if (tile()) tile()->ShowBreakWaffleEff();
    RemoveWaffle();
    auto* board = GameUIControl::instance;
    if (board && board->missionType() == MissionType::MakeWaffle && MissionControl::instance)
        MissionControl::instance->UpdateMission();
}

void BoardTileFeatureControl::SetBlockComponent(BoardTile* target, Block* targetBlock) {
    if (!targetBlock) return;
    BoardTileFeatureControl* fc = target ? target->featureControl() : nullptr;
    if (BlockCreator* creator = fc ? fc->GetTileFeature<BlockCreator>("BlockCreator") : nullptr) {
        // Once the goal is met, a block from a creator stays plain: it gets neither the creator's
        // parts nor a random draw.
        if (MissionControl::instance && MissionControl::instance->IsMissionClear()) return;
        creator->SetBlockFeature(targetBlock);
        return;
    }
    targetBlock->SetRandomComponent();
}

}  // namespace game::puzzle

namespace game::puzzle {

// A catch counts only when the state really became CATCH: a frozen hole ignores the hit.
bool BoardTileFeatureControl::BurstFishingHole() {
    using S = FishingHole::FishigState;
    FishingHole* h = GetTileFeature<FishingHole>("FishingHole");
    if (!h) return false;
    // Each hit moves the hole on by at most one step: a ready hole throws the bait, a waiting one
    // only shakes its float, and one with a bite makes the catch. Other states ignore the hit.
    switch (h->state()) {
        case S::FISHING_READY: h->SetState(S::THROW_BAIT); break;
        case S::WAITING: h->ShakingFishingFloat(); break;
        case S::TAKE_BAIT: {
            h->SetState(S::CATCH);
            if (h->state() != S::CATCH) break;
            // The count must drop before the callbacks below are used, because they read it to
            // decide whether the hole closes or is reset.
            h->SetCatchableFishCount(h->catchableFishCount() - 1);
            MissionControl* goal = MissionControl::instance;
            if (goal) {
                goal->UpdateMission(std::string("FishingHole"), false);
                // With the goal's count at zero, the mission is marked as updating; the closing
                // step in DisappearFishingHole clears the mark before it ends the mission.
                if (goal->GetMissionCount("FishingHole") == 0) goal->SetMissionUpdating(true);
            }
            // The caught fish flies to the goal counter: its take-off closes an emptied hole,
            // its landing refreshes the counter.
            const bool last = h->catchableFishCount() <= 0;
            // The callbacks can run long after this call returns, so they hold Refs and check them
            // instead of keeping raw pointers.
            engine::Ref<BoardTileFeatureControl> self(this);
            auto moveStart = [self, hole = engine::Ref<FishingHole>(h)] {
                if (self && hole && hole->catchableFishCount() <= 0) self->DisappearFishingHole();
            };
            auto moveComplete = [] {
                if (auto* goals = MissionControl::instance) goals->UpdateMissionCount("FishingHole");
            };
            CatchFish* fish = nullptr;
            if (engine::Node* obj = anchor() ? BoardPool::Take(CatchFish::kPool, anchor()) : nullptr) {
                fish = obj->GetComponent<CatchFish>();
                // An object without the CatchFish component goes back to its pool, and the catch
                // then carries on as if no fish could be shown.
                if (!fish) BoardPool::Give(CatchFish::kPool, obj);
            }
            if (fish) {
                const engine::Vec3 at = anchor()->Position();
                fish->ShowCatchFish(anchor(), engine::Vec2(at.x, at.y), moveStart, moveComplete);
            } else {
                // With no fish to animate, both callbacks run at once, so the hole still closes
                // and the counter still refreshes.
                moveStart();
                moveComplete();
            }
            if (last) ++FishingHole::fishingHoleAni;
            // The splash resets a hole that still has fish when it ends.
            engine::Ref<FishingHole> hole(h);
            // An emptied hole is left out because it is closing, and a reset would start it again.
            // If no splash can play, this runs immediately.
            auto reset = [hole] {
                FishingHole* alive = hole.Get();
                if (alive && alive->catchableFishCount() > 0) alive->ResetFishingHole();
            };
            CatchFishEff* splash = nullptr;
            if (engine::Node* obj = BoardPool::Take("CatchFishEff", anchor())) {
                obj->SetLocalPosition(engine::Vec3(0, 0, -25));
                splash = obj->GetComponent<CatchFishEff>();
            }
            if (splash)
                splash->Play(reset);
            else
                reset();
            break;
        }
        default: break;
    }
    return false;
}

// The closing work sits in one callback: the hole receives it when there is one, otherwise it runs
// directly, so the mission and turn checks are still made.
void BoardTileFeatureControl::DisappearFishingHole() {
    auto close = [this] {
        RemoveFishingHole();
        FishingHole::fishingHoleAni = std::max(FishingHole::fishingHoleAni - 1, 0);
        MissionControl* goal = MissionControl::instance;
        auto* board = GameUIControl::instance;
        // A finished goal takes priority over resuming the turn: the mission end is started and no
        // fall check is made from here.
        if (goal && goal->GetMissionCount("FishingHole") == 0) {
            goal->SetMissionUpdating(false);
            if (GameControl::instance) GameControl::instance->EndMissionEff();
        } else if (board && board->skipTurnProcess() && FishingHole::fishingHoleAni == 0 && GameControl::instance) {
            GameControl::instance->CheckFallBlock();
        }
    };
    FishingHole* hole = GetTileFeature<FishingHole>("FishingHole");
    if (!hole) return close();
    hole->DisappearFishingHole(std::move(close));
}

void BoardTileFeatureControl::ShowRandomFish() {
    engine::Node* obj = BoardPool::Take("RandomFish", anchor());
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(-5, 16, -9));
    obj->SetActive(true);
    // The component drives the show; an object that lacks it is handed straight back to the pool.
    if (auto* fish = obj->GetComponent<RandomFish>())
        fish->ShowRandomFishEff();
    else
        BoardPool::Give("RandomFish", obj);
}

}  // namespace game::puzzle

namespace game::puzzle {

namespace {
// Shared by the two-sided and square stones. Call it after the durabilities have changed, since
// the goal is summed from what is left.
void UpdateColorStoneGoal() {
    auto* board = GameUIControl::instance;
    if (board && board->missionType() == MissionType::RemoveColorStone && MissionControl::instance)
        MissionControl::instance->UpdateMission();
}
}  // namespace

// One hit damages at most one half. A half reserved by a match goes first, the left one if both
// are; with neither matched the order is random. The other half is tried only when the first had
// no reservation to consume.
void BoardTileFeatureControl::RemoveColorStone(int damage) {
    ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    if (!c) return;
    bool leftFirst;
    if (c->HasMatchedLeft())
        leftFirst = true;
    else if (c->HasMatchedRight())
        leftFirst = false;
    else
        leftFirst = engine::Random::Range(0, 2) == 1;
    std::vector<Category> struck = leftFirst ? c->DamageLeft(damage) : c->DamageRight(damage);
    // Remembers which half the struck colours came from, so the colour, rotation and break flag
    // used below belong to that half.
    bool left = leftFirst;
    if (struck.empty()) {
        left = !leftFirst;
        struck = left ? c->DamageLeft(damage) : c->DamageRight(damage);
    }
    bool breakLhs = false, breakRhs = false;
    BoardTileBurstControl* burst = tile() ? tile()->burstControl() : nullptr;
    for (size_t i = 0; i < struck.size(); ++i) {
        // Only the half's own colour sets off a burst and its break.
        if (struck[i] != (left ? c->categoryLhs() : c->categoryRhs())) continue;
        if (burst)
            burst->BurstColorStoneTile(struck[i], static_cast<int>(i), true,
                                       left ? c->rotationLhs() : c->rotationRhs());
        (left ? breakLhs : breakRhs) = true;
    }
    // The break show gives the stone back once both halves are gone; it runs on this cell.
    if (CanHostRoutines()) StartRoutine(c->ShowBreakColorStone(breakLhs, breakRhs));
    // The stone leaves the cell only when both halves are spent: halves of 1 and 2 after a left
    // hit of 1 stand at 0 and 2, so it stays. RemoveTileFeature is not used because it would pool
    // the stone, which the break show does itself.
    if (c->durabilityLhs() < 1 && c->durabilityRhs() < 1) RemoveChild("ColorStone", false);
    Sound::Play("sfx_mission_14");
    UpdateColorStoneGoal();
}

void BoardTileFeatureControl::RemoveSquareColorStone(int damage) {
    SquareColorStone* c = GetTileFeature<SquareColorStone>("SquareColorStone");
    if (!c) return;
    // Consumes the reservation and returns the colours that struck, each of which gets its own
    // burst below. The square stone isn't split, so those bursts carry no half rotation.
    const std::vector<Category> struck = c->Damage(damage);
    BoardTileBurstControl* burst = tile() ? tile()->burstControl() : nullptr;
    for (size_t i = 0; i < struck.size(); ++i)
        if (burst) burst->BurstColorStoneTile(struck[i], static_cast<int>(i), false, 0);
    if (c->durability < 1) {
        if (CanHostRoutines()) StartRoutine(c->ShowBreakColorStone());
        // Taken off the cell's table without going through RemoveTileFeature, as with the
        // two-sided stone.
        RemoveChild("SquareColorStone", false);
    }
    Sound::Play("sfx_mission_14");
    UpdateColorStoneGoal();
}

// Ignores reservations and colours. Both halves are zeroed before the show starts so that it finds
// the whole stone gone, and a single burst in the left half's colour stands for both.
void BoardTileFeatureControl::RemoveColorStoneAllLevel() {
    ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    if (!c) return;
    c->SetDurabilityLhs(0);
    c->SetDurabilityRhs(0);
    if (BoardTileBurstControl* burst = tile() ? tile()->burstControl() : nullptr)
        burst->BurstColorStoneTile(c->categoryLhs(), 1, true, 0);
    if (CanHostRoutines()) StartRoutine(c->ShowBreakColorStone(true, true));
    RemoveChild("ColorStone", false);
    Sound::Play("sfx_mission_14");
}

}  // namespace game::puzzle

namespace game::puzzle {

engine::Routine BoardTileFeatureControl::_endLotteryScratch(float seconds) {
    co_await engine::Seconds(seconds);
    // The cell is looked up after the wait, not before, so a cell that is gone by then is simply
    // skipped.
    if (BoardTile* cell = tile()) cell->SetSkipBlockEff(false);
}

engine::Routine BoardTileFeatureControl::_settleJelly(engine::Ref<Jelly> jelly, float seconds) {
    co_await engine::Seconds(seconds);
    if (jelly && GetTileFeature<Jelly>("Jelly") == jelly.Get()) jelly->node().SetLocalPosition(engine::Vec3(0, 0, -8));
}

void BoardTileFeatureControl::BurstPaper() {
    Paper* p = GetTileFeature<Paper>("Paper");
    if (!p) return;
    // The tear of the paper's colour: 0 is 1, 2..6 are 3..7, anything else (Pink too) is 2.
    const int c = static_cast<int>(p->category());
    const int clip = c == 0 ? 1 : (c >= 2 && c <= 6 ? c + 1 : 2);
    if (engine::Node* tear = PlayEffect("Paper_Burst", {-15, -1.8f, -50})) {
        static constexpr const char* kTear[] = {"brown", "pink", "blue", "green", "yellow", "white", "red"};
        // The range check guards the table index: category 4 gives "yellow" with clip 5, while a
        // value outside 0 to 6 gives "gray" with clip 2.
        if (auto* e = tear->GetComponent<GimmickEffect>())
            e->SetFrame(std::string("fx_paper_tear_") + (c >= 0 && c <= 6 ? kTear[c] : "gray"));
        PlayGimmickClip(tear, "BurstPaper_" + std::to_string(clip));
    }
    Sound::Play("sfx_gimmick_22", true);
    if (p->remainDurability() == 0) {
        p->Remove();
        RemovePaper();
    }
}

}  // namespace game::puzzle

namespace game::puzzle {

// Works one level at a time so that each level gets its own goal update, scratch effect and sound.
void BoardTileFeatureControl::BurstLotteryCover(int damage) {
    for (int i = 0; i < damage; ++i) {
        // Looked up again on each pass because the previous one may have removed the cover. A
        // cover of 1 hit for 2 is removed on the first pass, and the second finds none and
        // returns.
        LotteryCover* c = GetTileFeature<LotteryCover>("LotteryCover");
        if (!c || c->durability <= 0) return;
        c->SetDurability(c->durability - 1);
        if (MissionControl::instance) MissionControl::instance->UpdateMission();
        // Whichever branch follows must clear this flag: the routine does so when the scratch
        // ends, or it is cleared at once when nothing can be timed.
        if (tile()) tile()->SetSkipBlockEff(true);
        // The cell's block breaks without its own effect while the scratch plays.
        engine::Node* scratch = PlayEffect("Burst_Lottery", {0, 0, -66});
        auto* effect = scratch ? scratch->GetComponent<GimmickEffect>() : nullptr;
        if (effect && CanHostRoutines())
            StartRoutine(_endLotteryScratch(effect->seconds()));
        else if (tile())
            tile()->SetSkipBlockEff(false);
        Sound::Play("sfx_mission_10");
        // The cover can go while the scratch still plays, because the waiting routine touches only
        // the cell.
        if (c->durability < 1) RemoveLotteryCover();
    }
}

}  // namespace game::puzzle
