// Swap input and the swap event's cross animation.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using Sig = VXQSignals;

// Without a camera or a board anchor the screen point is used as a board point unchanged.
BoardTile* GameControl::GetTileFromPos(engine::Vec2 screen) const {
    auto* b = board();
    if (!b) return nullptr;
    engine::Vec2 p = screen;
    if (_viewCamera && b->anchor()) p = b->anchor()->WorldToLocal(_viewCamera->ScreenToWorld(screen));
    // Cells are 67 units square, centred on (67 x, 67 y) under the anchor.
    const int x = static_cast<int>(std::floor(p.x / GameUIControl::kCellSize + 0.5f));
    // Adding a half and flooring rounds to the nearest cell centre. For y = 40, 40 / 67 + 0.5 is
    // about 1.1, giving row 1; for y = -40 it is about -0.1, giving row -1, where a bare cast
    // would cut to 0 and pick a cell on the board.
    const int y = static_cast<int>(std::floor(p.y / GameUIControl::kCellSize + 0.5f));
    return b->GetBoardTile(x, y);
}

Block* GameControl::GetBlock(engine::Vec2 screen) const {
    BoardTile* t = GetTileFromPos(screen);
    return t ? t->block() : nullptr;
}

// _touch means a press has taken a block, _swapable that this press may still make a swap. A swap
// clears the second alone, so one press gives at most one swap until it is released.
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
        // A press on a refused cell leaves _touch unset, so a finger that slides on to a usable
        // block starts its touch there.
        if (Block* blk = pick(p.screen)) {
            engine::Log::Debug("Touch block x = {} y = {}", blk->x(), blk->y());
            _touch = true;
            _touchBegan = p.screen;
            _swapBlocks.First = engine::Ref<Block>(blk);
            _swapable = true;
        }
    } else if (_swapable) {
        const float dx = p.screen.x - _touchBegan.x, dy = p.screen.y - _touchBegan.y;
        // The squared distance is compared, so MIN_MAGNITUDE is in squared screen units.
        if (dx * dx + dy * dy > MIN_MAGNITUDE) {
            Block* other = pick(p.screen);
            if (other && _swapBlocks.First) {
                engine::Log::Debug("Swap block x = {} y = {}", other->x(), other->y());
                const VXDirection d = _swapBlocks.First->tile()->GetAdjacentDirection(other->tile());
                // A cell that is not adjacent or lies behind a wall leaves _swapable set, and the
                // same drag can still reach another neighbour.
                if (d != VXDirection::None && !BlockedWall(d, _swapBlocks.First->tile(), other->tile())) {
                    _swapBlocks.Second = engine::Ref<Block>(other);
                    _swapable = false;
                    VXEvent e{Sig::SWAP_BLOCK_SIG, _swapBlocks.First, _swapBlocks.Second, d};
                    e.cross = std::make_shared<SwapEvent>(Sig::SWAP_BLOCK_SIG, _swapBlocks, d);
                    Dispatch(e);
                }
            }
        }
    }
    _hintTimer += engine::Time::Delta();
    if (_hintTimer >= HINT_TIME) {
        _hintTimer = 0;
        board()->ShowHint();
    }
}

// The arguments are taken by value because the routine outlives its caller. The block is tested
// again on each frame, as it can vanish between two.
engine::Routine GameControl::SlideHome(engine::Ref<Block> block, std::function<void()> landed) {
    const engine::Vec3 from = block ? block->node().LocalPosition() : engine::Vec3(0, 0, 0);
    for (float t = 0; t < kSwapSlide; t += engine::Time::Delta()) {
        if (block) block->node().SetLocalPosition(from * (1 - t / kSwapSlide));
        co_await engine::NextFrame();
    }
    // The loop stops short of the full fraction, so the exact cell centre is set here.
    if (block) block->node().SetLocalPosition(engine::Vec3(0, 0, 0));
    landed();
}

}  // namespace game::puzzle
