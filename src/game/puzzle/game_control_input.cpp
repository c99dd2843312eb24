// Swap input and the swap event's cross animation.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/puzzle/block.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

using Sig = VXQSignals;

// Returns null when there is no board yet. Without a screenToBoard hook the screen position is
// read as board units directly.
BoardTile* GameControl::GetTileFromPos(engine::Vec2 screen) const {
    auto* b = board();
    if (!b) return nullptr;
    const engine::Vec2 p = screenToBoard ? screenToBoard(screen) : screen;
    // Cells are 67 units square, centred on (67 x, 67 y) under the anchor.
    const int x = static_cast<int>(std::floor(p.x / GameUIControl::kCellSize + 0.5f));
    // Adding 0.5 before the floor picks the nearest cell centre: p.y = 100 gives 1.99 and row 1,
    // so row 1 covers 33.5 up to 100.5. The floor matters below zero: -40 gives -0.1 and row -1,
    // where a bare cast would land in row 0.
    const int y = static_cast<int>(std::floor(p.y / GameUIControl::kCellSize + 0.5f));
    return b->GetBoardTile(x, y);
}

Block* GameControl::GetBlock(engine::Vec2 screen) const {
    BoardTile* t = GetTileFromPos(screen);
    return t ? t->block() : nullptr;
}

// Runs one press as a small state machine: the touch picks _first, and a long enough drag onto a
// neighbour picks _second and sends the swap. One press sends at most one swap, because _swapable
// is set again only by a new touch. A press that starts off a usable block leaves _touch false, so
// it is tried again on later calls and can still pick up a block it slides onto.
void GameControl::SwapInput() {
    if (!InputEnabled) return;
    const Pointer p = pointer ? pointer() : Pointer{};
    auto pick = [&](engine::Vec2 at) -> Block* {
        Block* blk = GetBlock(at);
        if (!blk || !blk->tile() || blk->tile()->IsFixedProperty()) return nullptr;
        // During an in-game lesson only the blocks of its awaited swap move.
        if (PuzzleHooks::InGameTutorial() &&
            !(PuzzleHooks::canSwapBlockInTutorial && PuzzleHooks::canSwapBlockInTutorial(blk)))
            return nullptr;
        return blk;
    };
    if (!p.down) {
        _swapable = false;
        _touch = false;
    } else if (!_touch) {
        if (Block* blk = pick(p.screen)) {
            engine::Log::Debug("Touch block x = {} y = {}", blk->x(), blk->y());
            _touch = true;
            _touchBegan = p.screen;
            _first = engine::Ref<Block>(blk);
            _swapable = true;
        }
    } else if (_swapable) {
        const float dx = p.screen.x - _touchBegan.x, dy = p.screen.y - _touchBegan.y;
        // Both sides are squared lengths, which saves the square root; MIN_MAGNITUDE must
        // therefore be given as a squared distance.
        if (dx * dx + dy * dy > MIN_MAGNITUDE) {
            Block* other = pick(p.screen);
            if (other && _first) {
                engine::Log::Debug("Swap block x = {} y = {}", other->x(), other->y());
                const VXDirection d = _first->tile()->GetAdjacentDirection(other->tile());
                // A pair that is not adjacent or has a wall between it leaves _swapable set, so
                // the same drag can still go on to a valid neighbour.
                if (d != VXDirection::None && !BlockedWall(d, _first->tile(), other->tile())) {
                    _second = engine::Ref<Block>(other);
                    _swapable = false;
                    Dispatch(VXEvent{Sig::SWAP_BLOCK_SIG, _first, _second, d});
                }
            }
        }
    }
    // The early return above stops this timer too, so time with input disabled does not count
    // towards the hint.
    _hintTimer += engine::Time::Delta();
    if (_hintTimer >= HINT_TIME) {
        _hintTimer = 0;
        board()->ShowHint();
    }
}

// Each path ends in exactly one signal: WAIT_SWAP_SIG for a missing block or a finished restore,
// RESTORE_BLOCK_SIG for a swap without a match, MATCHING_SIG for a match. The parameters are taken
// by value because the coroutine still uses them after it has been suspended.
engine::Routine GameControl::CrossAnimation(engine::Ref<Block> first, engine::Ref<Block> second, VXDirection direction,
                                            bool restore) {
    auto* b = board();
    if (!first || !second || !first->tile() || !second->tile()) {
        Dispatch(Sig::WAIT_SWAP_SIG);
        co_return;
    }
    // Swap on the board, then slide both blocks home to their new cells.
    first->SwapBlock(second.Get());
    // Read after SwapBlock, so these are the offsets from the new cells and the slide only has to
    // shrink them to zero. Halfway through, k is 0.5 and an offset of 67 has come down to 33.5.
    const engine::Vec3 a = first->node().LocalPosition(), c = second->node().LocalPosition();
    for (float t = 0; t < kSwapSlide; t += engine::Time::Delta()) {
        const float k = 1 - t / kSwapSlide;
        if (first) first->node().SetLocalPosition(a * k);
        if (second) second->node().SetLocalPosition(c * k);
        co_await engine::NextFrame();
    }
    // The loop stops before k reaches 0, so the exact rest position is set here. The blocks are
    // tested again because they may have gone while the routine waited.
    if (first) first->node().SetLocalPosition(engine::Vec3(0, 0, 0));
    if (second) second->node().SetLocalPosition(engine::Vec3(0, 0, 0));
    // A swap back ends here without a match check, so it cannot ask for another restore.
    if (restore) {
        Dispatch(Sig::WAIT_SWAP_SIG);
        co_return;
    }
    engine::Log::Debug("CheckMatching");
    // Tested before IsBreakable, so a special pair goes through even when it forms no run. The
    // last value of its MATCHING_SIG event is true, that of a normal match false.
    if (IsSpecialSwap(first.Get(), second.Get())) {
        engine::Log::Debug("SpecialMatch");
        co_await engine::Seconds(kMatchDelay);
        SetComboCount(b->comboCount + 1);
        b->ProcessTurn();
        Dispatch(VXEvent{Sig::MATCHING_SIG, first, second, direction, true});
        co_return;
    }
    // Leaves before SetComboCount and ProcessTurn, so a swap that is sent back reaches neither.
    if (!IsBreakable(true)) {
        Dispatch(VXEvent{Sig::RESTORE_BLOCK_SIG, first, second, direction});
        co_return;
    }
    engine::Log::Debug("NormalMatch");
    co_await engine::Seconds(kMatchDelay);
    // Each run remembers the swapped block it holds (the touched one first) and the swap's direction.
    for (auto& m : b->GetBreakableList()) {
        if (first && m.Contains(first))
            m._swapBlock = first;
        else if (second && m.Contains(second))
            m._swapBlock = second;
        else
            continue;
        m._direction = direction;
    }
    SetComboCount(b->comboCount + 1);
    MergeMatchBlocks();
    b->ProcessTurn();
    Dispatch(VXEvent{Sig::MATCHING_SIG, first, second, direction, false});
}

}  // namespace game::puzzle
