// Special block creation from the step's matches.
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_dice.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/goals/mission_control.h"

namespace game::puzzle {

namespace {
// Turns the step's queued matches into special blocks. MakeFeature takes each match off
// _lstBreakable, asks GetMakeFeatureTarget which block should change, converts that block and
// starts one _absorbBlock routine for each plain block drawn into it. Matches of the Happiness
// category take a separate path that bursts cells or gathers burst material instead of absorbing.
// Conversion is immediate, while the slides, mission counting and removal of absorbed blocks
// finish over later frames. Freshly made blocks go into _hashBlockJustMade, which CheckCantBurst
// consults.
constexpr float kAbsorbSeconds = 0.1f;
// The creation flash draws above the blocks.
constexpr int kBlockEffectSortingOrder = 2;

// These kinds are accepted at once on the swapped block, but elsewhere in a match they are only
// the last resort, after the search for a plain block fails.
bool IsStarFakeBombEvent(FeatureCategory f) {
    return f == FeatureCategory::Star || f == FeatureCategory::Fake || f == FeatureCategory::Bomb ||
           f == FeatureCategory::Event;
}
}  // namespace

// Picks the block that becomes special; nullptr means the caller drops the match. The swapped
// block is preferred, and a kind not handled in the first part falls through to the search of the
// match's list. The call has side effects: it may burst a dice, update a number's mission or write
// match._direction, so call it once per match.
Block* GameUIControl::GetMakeFeatureTarget(MatchList& match) {
    if (Block* swap = match._swapBlock.Get()) {
        if (swap->isBubbled()) return nullptr;
        const auto f = swap->feature();
        if (f == FeatureCategory::None || f == FeatureCategory::RandomBox || IsStarFakeBombEvent(f)) return swap;
        if (f == FeatureCategory::Foot) return nullptr;
        if (f == FeatureCategory::Number) {
            // The number shows its burst and reports its place; only the one whose turn it is
            // may turn special, the others keep their number for later.
            swap->ShowBurstNumberBlock();
            auto* goals = MissionControl::instance;
            if (!goals) return nullptr;
            goals->UpdateMission(swap);
            return goals->CanNumberBurst(swap) ? swap : nullptr;
        }
        if (f == FeatureCategory::Dice) {
            // Becoming special strips the block's parts, so the dice may only go with its last
            // pip, counted for the goal. A dice with pips to spare (or still rolling) stays on
            // its block, which bursts with the step, and the special is made on another block.
            DiceBlock* dice = swap->diceBlock();
            if (!dice) return swap;
            if (dice->durability() <= 1 && !dice->isBursting()) {
                if (dice->Burst()) GetDiceEff(swap->tile());
                return swap;
            }
        }
    }
    Block* chosen = nullptr;
    if (match._feature == FeatureCategory::Stripe) {
        // With a swapped block present, match._direction is left as it came and the first plain
        // block is enough.
        if (match._swapBlock) {
            for (auto& b : match._lstBlock)
                if (b && b->feature() == FeatureCategory::None) {
                    chosen = b.Get();
                    break;
                }
        } else {
            // Without a swap, the stripe's direction comes from the blocks' prevDirection. A block
            // that is not plain can still supply the direction though it cannot be chosen.
            // Example: plain A with None, a non-plain B with East, plain C with None gives East
            // and C. If no block has a direction, the result is South and the last plain block.
            VXDirection remembered = VXDirection::South;
            Block* candidate = nullptr;
            for (auto& ref : match._lstBlock) {
                Block* b = ref.Get();
                if (!b) continue;
                if (b->prevDirection() == VXDirection::None) {
                    if (b->feature() == FeatureCategory::None) candidate = b;
                    continue;
                }
                remembered = b->prevDirection();
                if (b->feature() == FeatureCategory::None) {
                    chosen = b;
                    break;
                }
            }
            // MakeFeature passes this value to MakeFeatureStripe, so the target must be picked
            // before the stripe is made.
            match._direction = remembered;
            if (!chosen) chosen = candidate;
        }
    } else {
        // Other kinds take the first plain block that has a prevDirection, or else the last plain
        // block without one.
        Block* lastUnmoved = nullptr;
        for (auto& ref : match._lstBlock) {
            Block* b = ref.Get();
            if (!b || b->feature() != FeatureCategory::None) continue;
            if (b->prevDirection() != VXDirection::None) {
                chosen = b;
                break;
            }
            lastUnmoved = b;
        }
        if (!chosen) chosen = lastUnmoved;
    }
    if (chosen) return chosen;
    for (auto& ref : match._lstBlock)
        if (ref && IsStarFakeBombEvent(ref->feature())) return ref.Get();
    return nullptr;
}

// Counts the block as what it was, so this must run before a MakeFeature... call changes it.
// Absorbed blocks get the same two counting calls at the end of _absorbBlock.
void GameUIControl::CheckMakeFeatureTarget(Block* block) {
    if (!block) return;
    block->RemoveAllChild();
    block->UpdateMission(true);
    block->UpdateBrokenCategory();
}

namespace {
// Returns a pooled effect once its clip has played.
engine::Routine GiveBackAfter(float seconds, engine::Ref<engine::Node> effect) {
    co_await engine::Seconds(seconds);
    // The effect may have gone during the wait, so the reference is tested again before it returns
    // to the pool.
    if (effect) BoardPool::Give(kBlockEffectPool, effect.Get());
}
}  // namespace

// Call after the conversion: the kind read below is the new one and decides whether the extra
// burst plays. If the pool gives no effect, only the flash is skipped.
void GameUIControl::ShowPopBlockEff(Block* target) {
    if (!target) return;
    if (engine::Node* effect = BoardPool::Take(kBlockEffectPool, &target->node())) {
        SetEffectSortingOrder(effect, kBlockEffectSortingOrder);
        effect->SetLocalScale(engine::Vec3(1, 1, 1));
        effect->SetLocalPosition(engine::Vec3(0, 0, -50));
        const float seconds = PlayEffectClip(effect, "combine_effect");
        StartRoutine(GiveBackAfter(seconds, engine::Ref<engine::Node>(effect)));
    }
    if (target->spriteControl()) target->spriteControl()->ShowPopBlockCreateAni();
    // The stripes and the ribbon flash as they are made; the rainbow block has its own burst.
    const FeatureCategory kind = target->feature();
    if ((HasBits(kind, FeatureCategory::Stripe) || kind == FeatureCategory::Ribbon) && target->burstControl())
        target->burstControl()->CreatePopBlockEff();
}

// Expects a block already cut from its cell by MakeFeature's absorb step. The target is a fixed
// position, so the slide does not follow the special if that moves.
engine::Routine GameUIControl::_absorbBlock(BlockRef block, engine::Vec3 target) {
    // Slides the absorbed block into the new special, then it counts and leaves.
    const engine::Vec3 start = block->node().Position();
    // Keeps hasEffect() true while the block is sliding.
    AddEffect(block.Get());
    // The block is tested before each move because it can disappear between frames. With frames of
    // 0.04 s, k runs 0, 0.4, 0.8 and the loop ends at t = 0.12, so the block is removed just short
    // of the target.
    for (float t = 0; t < kAbsorbSeconds && block; t += engine::Time::Delta()) {
        const float k = t / kAbsorbSeconds;
        block->node().SetPosition(start + (target - start) * k);
        co_await engine::NextFrame();
    }
    // The entry left in _lstEffect needs no removal here, since hasEffect() drops dead references.
    if (!block) co_return;
    RemoveEffect(block.Get());
    block->UpdateMission(true);
    block->UpdateBrokenCategory();
    block->Remove();
}

void GameUIControl::MakeFeature() {
    engine::Log::Debug("MakeFeature _lstBreakable.Count : {}", _lstBreakable.size());
    // Each absorbed block hits the gimmicks next to its cell: with its own colour for a
    // Special (kind None), with the new special's colour and kind otherwise.
    auto absorb = [&](MatchList& match, Block* target, bool ownColour) {
        for (auto& ref : match._lstBlock) {
            Block* b = ref.Get();
            // Only plain blocks are absorbed. One without a tile was already taken by an earlier
            // match, so a block shared by two matches is not absorbed twice.
            if (!b || b == target || !b->tile() || b->tile()->IsPrison() || b->feature() != FeatureCategory::None)
                continue;
            BoardTile* cell = b->tile();
            if (BoardTileBurstControl* bc = cell->burstControl())
                bc->CheckAdjacentTileFeature(true, cell, ownColour ? b->category() : target->category(),
                                             ownColour ? FeatureCategory::None : target->feature(), false);
            b->node().SetParent(_anchor, true);
            // Both links are cut at once, leaving the cell empty while the block is still sliding.
            cell->SetBlock(nullptr);
            b->SetTile(nullptr);
            // Stretches the block along its path. For a target at (3,4), a block at (3,6) becomes
            // narrow and tall, one at (5,4) wide and flat, and one at (4,5) keeps its scale.
            if (b->x() == target->x())
                b->node().SetLocalScale(engine::Vec3(0.9f, 1.1f, 1));
            else if (b->y() == target->y())
                b->node().SetLocalScale(engine::Vec3(1.1f, 0.9f, 1));
            engine::Vec3 to = target->node().Position();
            StartRoutine(_absorbBlock(BlockRef(b), engine::Vec3(to.x, to.y, to.z + 1)));
        }
    };
    while (!_lstBreakable.empty()) {
        // The match leaves the queue before any work, so every continue below discards it for
        // good.
        MatchList match = std::move(_lstBreakable.front());
        _lstBreakable.erase(_lstBreakable.begin());
        if (match._categoy == Category::Happiness) {
            if (match._feature == FeatureCategory::Special) {
                Block* target = GetMakeFeatureTarget(match);
                // Without a target the board-wide burst does not start either.
                if (!target) continue;
                for (auto& ref : match._lstBlock) {
                    Block* b = ref.Get();
                    if (!b || !b->tile() || b->tile()->IsPrison() || b->tile()->isLocked()) continue;
                    // Matches can share blocks, so each is listed as material only once;
                    // imprisoned and locked cells were skipped above.
                    if (std::find(_lstBurstMaterial.begin(), _lstBurstMaterial.end(), ref) == _lstBurstMaterial.end())
                        _lstBurstMaterial.push_back(ref);
                }
                match._lstBlock.clear();
                // Five happiness blocks burst the whole board as material; the step's later
                // matches are dropped.
                StartBurstAllBlocks(target->tile(), true);
                _lstBreakable.clear();
                break;
            }
            // No block turns special here: the stripe effect is shown directly over the match's
            // cells, starting from the last usable block. Those cells leave _hashBurst, and if
            // every block is missing, without a tile or imprisoned, nothing is shown.
            if (HasBits(match._feature, FeatureCategory::Stripe)) {
                std::vector<BoardTile*> cells;
                Block* origin = nullptr;
                for (auto& ref : match._lstBlock)
                    if (ref && ref->tile() && !ref->tile()->IsPrison()) {
                        cells.push_back(ref->tile());
                        _hashBurst.Remove(TileRef(ref->tile()));
                        origin = ref.Get();
                    }
                if (origin)
                    ShowStripeEff(origin, cells,
                                  match.verticalDirection() == VXDirection::North ? FeatureCategory::StripeNS
                                                                                  : FeatureCategory::StripeEW);
                match._lstBlock.clear();
                continue;
            }
            if (match._feature == FeatureCategory::Ribbon) {
                Block* target = GetMakeFeatureTarget(match);
                if (!target) continue;
                // This ribbon is not added to _hashBlockJustMade, because its cell is burst a few
                // lines below in the same pass.
                target->MakeFeatureRibbon(false);
                for (auto& ref : match._lstBlock) {
                    Block* b = ref.Get();
                    if (!b || !b->tile() || b->tile()->IsPrison()) continue;
                    _hashBurst.Remove(TileRef(b->tile()));
                    // A locked cell has left _hashBurst like the others, but its block does not
                    // become material.
                    if (!b->tile()->isLocked() &&
                        std::find(_lstBurstMaterial.begin(), _lstBurstMaterial.end(), ref) == _lstBurstMaterial.end())
                        _lstBurstMaterial.push_back(ref);
                }
                if (target->tile()) target->tile()->Burst(nullptr, true, false);
            }
            // A Happiness match of any other kind ends here without effect.
            continue;
        }
        if (match._feature == FeatureCategory::Special) {
            Block* target = GetMakeFeatureTarget(match);
            if (!target) continue;
            // Colour and kind are saved now because the next two calls strip and convert the
            // block, while the neighbours must be hit with the old values.
            const Category colour = target->category();
            const FeatureCategory kind = target->feature();
            CheckMakeFeatureTarget(target);
            target->MakeFeatureSpecial(false);
            _hashBlockJustMade.Add(BlockRef(target));
            // absorb skips the target, so the target's own cell has to hit its neighbours here.
            if (BoardTile* own = target->tile(); own && own->burstControl())
                own->burstControl()->CheckAdjacentTileFeature(true, own, colour, kind, false);
            absorb(match, target, true);
            ShowPopBlockEff(target);
        } else if (HasBits(match._feature, FeatureCategory::Stripe) || match._feature == FeatureCategory::Ribbon) {
            Block* target = GetMakeFeatureTarget(match);
            if (!target) continue;
            CheckMakeFeatureTarget(target);
            const bool made = match._feature == FeatureCategory::Ribbon
                                  ? target->MakeFeatureRibbon(false)
                                  : target->MakeFeatureStripe(match._direction, false);
            // A refused conversion absorbs nothing, so the other blocks stay in their cells.
            if (!made) continue;
            _hashBlockJustMade.Add(BlockRef(target));
            // Must follow the conversion: with ownColour false, absorb reads the target's new
            // category and feature for the neighbour hits.
            absorb(match, target, false);
            ShowPopBlockEff(target);
        }
    }
    _lstBreakable.clear();
}

}  // namespace game::puzzle
