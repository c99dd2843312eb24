// Two ribbons swapped together: every cell within two of the first ribbon bursts, the
// blocks there flash white first and the blocks around are knocked back. The pair bursts
// twice: the first burst leaves the combined ribbon on the board (shown again, waiting in
// the set of blocks that burst twice), the second breaks it.
//
// The area runs as a routine on the board and holds `effCount` above zero while it does,
// so the turn waits for it.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_move_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

void GameUIControl::ShowBurstCombiRR(Block* lhs, Block* rhs, OrderedSet<TileRef> hashRRBurst, bool doNotBreak) {
    StartRoutine(_showBurstCombiRR(BlockRef(lhs), BlockRef(rhs), std::move(hashRRBurst), doNotBreak));
}

void GameUIControl::SetBurstCombiRR(Block* lhs, Block* rhs, bool doNotBreak) {
    engine::Log::Info("SetBurstCombiRR");
    BoardTile* own = lhs ? lhs->tile() : nullptr;
    if (!own) return;
    SetEffCount(effCount() + 1);
    lhs->SetState(BlockState::Burst);
    OrderedSet<TileRef> area = own->GetBoardTileInRange(2, 0, false);
    area.Remove(TileRef(own));
    for (const TileRef& t : own->GetBoardTileInRange(3, 3, true)) _hashAdjacentDust.Add(t);
    if (rhs) {
        rhs->SetState(BlockState::Burst);
        if (BoardTile* other = rhs->tile()) area.Remove(TileRef(other));
    }
    if (CanHostRoutines()) {
        ShowBurstCombiRR(lhs, rhs, std::move(area), doNotBreak);
        return;
    }
    // Without a frame loop (a bare board) the area bursts at once.
    for (const TileRef& t : area)
        if (t && !t->CantBurst()) t->Burst(nullptr, false, false);
    if (!doNotBreak) {
        own->BreakFeature();
        own->BurstBlock(false, false);
    }
    SetEffCount(effCount() - 1);
}

engine::Routine GameUIControl::_showBurstCombiRR(BlockRef lhs, BlockRef rhs, OrderedSet<TileRef> hashRRBurst,
                                                 bool doNotBreak) {
    TileRef lhsTile(lhs ? lhs->tile() : nullptr), rhsTile;
    const std::vector<Category> lstBurstCategory = lhs ? lhs->GetBurstCategory() : std::vector<Category>{};
    Sound::Play("sfx_block_14");

    std::vector<TileRef> tiles;
    std::vector<BoardTile*> normalTiles;
    for (const TileRef& t : hashRRBurst) {
        if (!t) continue;
        if (t->state() == TileState::Normal) normalTiles.push_back(t.Get());
        if (_hashBurst.Contains(t) || t->CantBurst() ||
            BoardTileBurstControl::FailsFixtureFilter(t.Get(), lstBurstCategory))
            continue;
        tiles.push_back(t);
    }
    _hashBurst.Clear();

    auto hold = [](Block* b) {
        if (!b) return;
        b->SetIsBlockHidden(true);
        b->SetState(BlockState::Burst);
        if (BoardTile* t = b->tile()) t->SetLocked(true);
    };
    hold(lhs.Get());
    if (rhs) {
        rhsTile = TileRef(rhs->tile());
        hold(rhs.Get());
    }

    std::vector<BlockRef> lstTargetBlocks;
    for (const TileRef& t : tiles) {
        t->SetLocked(true);
        AddBurstTile(t.Get());
        Block* b = t->block();
        if (!b) continue;
        if (!t->isMoleOut()) {
            b->SetWhiteColor(0, 0.6f, nullptr);
            lstTargetBlocks.push_back(BlockRef(b));
        }
        if (!t->IsFixedProperty() && !b->IsPopCategory() && b->category() != Category::None)
            b->SetBreakAction([ref = BlockRef(b)] {
                if (ref) ref->ShowBreakLight();
            });
    }
    // The flash keeps to the board, as a single ribbon's does.
    if (lhsTile) ClipToBoard(PlaySkeletalEffect("cap_effect", "cap_cap_effect", lhsTile->anchor(), {0, 0, -80}));

    co_await engine::Seconds(0.1f);

    {
        std::vector<BoardTile*> cells;
        for (const TileRef& t : tiles)
            if (t) cells.push_back(t.Get());
        CheckWaffle(cells, lhsTile.Get(), rhsTile.Get());
    }
    CheckAdjacentDust();
    ReserveSweptFixtures(normalTiles, lstBurstCategory);
    StableSort(tiles.begin(), tiles.end(),
               [](const TileRef& a, const TileRef& c) { return a && c && CompareBurstPriority(a.Get(), c.Get()) < 0; });
    if (lhsTile) SetTileImpacted(lhsTile.Get(), lhsTile->GetBoardTileInRange(3, 0, false), tiles, 5);
    for (const BlockRef& b : lstTargetBlocks) {
        // A block the area flashed keeps no white cast, also when it has left its cell since.
        if (!b) continue;
        if (b->feature() == FeatureCategory::Foot)
            engine::Log::Error("************** name : {}", b->tile() ? b->tile()->node().Name() : std::string());
        b->SetDefaultColor();
    }
    lstTargetBlocks.clear();
    for (const TileRef& t : tiles) {
        if (!t) continue;
        t->SetLocked(false);
        t->Burst(nullptr, false, false);
    }
    if (lhsTile) lhsTile->SetLocked(false);
    if (doNotBreak) {
        if (lhs) lhs->SetIsBlockHidden(false);
    } else if (lhsTile) {
        lhsTile->BreakFeature();
        lhsTile->BurstBlock(false, false);
    }
    if (rhsTile) {
        rhsTile->SetLocked(false);
        rhsTile->BreakFeature();
        rhsTile->BurstBlock(false, false);
    }
    AnimBGOsilation();
    _hashBurst.Clear();
    tiles.clear();
    SetEffCount(effCount() - 1);
}

// Dust beside a sweep joins the cells whose gimmicks the burst step hits; that step skips a
// cell already hit in it or spared, so dust is never struck twice. A cell a trail is on its
// way to is left alone.
void GameUIControl::CheckAdjacentDust() {
    for (const TileRef& t : _hashAdjacentDust)
        if (t && !t->isLocked() && t->HasTileFeature(TileProperty::Dust)) _hashAdjacentTileFeature.Add(t);
    _hashAdjacentDust.Clear();
}

void GameUIControl::SetTileImpacted(BoardTile* center, const OrderedSet<TileRef>& cells,
                                    const std::vector<TileRef>& lstBurst, int max) {
    if (!center) return;
    const engine::Vec3 from = center->node().Position();
    for (const TileRef& t : cells) {
        if (!t || t->IsFixedProperty()) continue;
        Block* b = t->block();
        if (!b || b->IsPopCategory() || b->state() == BlockState::Move) continue;
        const bool bursting = std::find(lstBurst.begin(), lstBurst.end(), t) != lstBurst.end();
        t->AddImpact(
            from, max, nullptr,
            // A push that lands with a speed hands it to the block, which may fall on from there.
            [ref = t](float speed) {
                if (speed == 0 || !ref || ref->isLocked() || ref->isMoleOut() || !ref->block()) return;
                if (BlockMoveControl* mover = ref->block()->moveControl()) {
                    mover->moveSpeed = speed;
                    ref->CheckBlockMovable(mover);
                }
            },
            bursting, 0);
    }
}

}  // namespace game::puzzle
