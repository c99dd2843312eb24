// Four happiness blocks in a row make no stripe block: each of their cells sweeps its whole
// column (a run along a row) or its whole row (a run down a column) at once. The dust beside
// the swept lines is hit, the colour-keyed fixtures take the run's colours, and waffle spreads
// from the run into the swept plates.
//
// The sweep runs as a routine on the board and holds `burstCount` above zero while it does,
// so the turn waits for it.
#include <algorithm>
#include <climits>

#include "engine/core/time.h"
#include "game/core/extension.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/effect_helpers.h"

namespace game::puzzle {

void GameUIControl::ShowStripeEff(Block* block, const std::vector<BoardTile*>& lstBurst, FeatureCategory feature) {
    std::vector<TileRef> cells;
    for (BoardTile* t : lstBurst)
        if (t) cells.push_back(TileRef(t));
    if (CanHostRoutines()) {
        StartRoutine(_showStripeEff(BlockRef(block), std::move(cells), feature));
        return;
    }
    // Without a frame loop (a bare board) the run's own cells burst at once.
    for (const TileRef& t : cells) t->Burst(nullptr, true, false);
}

engine::Routine GameUIControl::_showStripeEff(BlockRef block, std::vector<TileRef> lstBurst, FeatureCategory feature) {
    SetBurstCount(burstCount() + 1);
    const bool northSouth = feature == FeatureCategory::StripeNS;
    const std::vector<Category> lstBurstCategory = block ? block->GetBurstCategory() : std::vector<Category>{};
    const OrderedSet<TileRef> hashMatched = _hashBurst;
    if (block && block->burstControl()) block->burstControl()->PlayBurstSound("sfx_block_11", "sfx_block_20");
    if (!lstBurst.empty()) {
        std::vector<BoardTile*> plates;
        for (const TileRef& t : lstBurst)
            if (t && !t->IsBubbled()) plates.push_back(t.Get());
        CheckWaffle(plates);
    }

    // The swept lines, and the run's extent across them for the dust beside.
    OrderedSet<TileRef> swept;
    int low = INT_MAX, high = INT_MIN, along = 0;
    for (const TileRef& t : lstBurst) {
        if (!t) continue;
        const int across = northSouth ? t->x() : t->y();
        low = std::min(low, across);
        high = std::max(high, across);
        along = northSouth ? t->y() : t->x();
        for (const TileRef& s : GetBoardTileLine(t.Get(), northSouth ? VXDirection::South : VXDirection::West,
                                                 TileState::Normal, TileProperty::None))
            swept.Add(s);
        // The run's own cell bursts first (a locked cell refuses its block's break), then
        // stays locked for the sweep, so nothing falls into it meanwhile.
        t->Burst(nullptr, true, false);
        t->SetLocked(true);
    }
    if (low <= high)
        for (int side : {high + 1, low - 1}) {
            BoardTile* base = northSouth ? GetBoardTile(side, along) : GetBoardTile(along, side);
            if (!base) continue;
            for (const TileRef& d : GetBoardTileLine(base, northSouth ? VXDirection::South : VXDirection::West,
                                                     TileState::None, TileProperty::Dust))
                _hashAdjacentDust.Add(d);
        }

    std::vector<BoardTile*> normalTiles;
    std::vector<TileRef> tiles;
    for (const TileRef& t : swept) {
        if (!t) continue;
        if (t->state() == TileState::Normal) normalTiles.push_back(t.Get());
        if (hashMatched.Contains(t) || t->CantBurst() ||
            BoardTileBurstControl::FailsFixtureFilter(t.Get(), lstBurstCategory))
            continue;
        tiles.push_back(t);
    }
    for (const TileRef& t : tiles) {
        if (!t->HasTileFeature(TileProperty::GiftBox)) t->SetHighlight(true);
        t->SetLocked(true);
        if (BoardTileBurstControl* bc = t->burstControl()) bc->overlap = false;
        AddBurstTile(t.Get());
    }

    co_await engine::NextFrame();
    const char* clip = northSouth ? "sunglass_brown_y" : "sunglass_brown_x";
    for (const TileRef& t : lstBurst)
        if (t) ClipToBoard(PlaySkeletalEffect("sunglass_effect", clip, t->anchor(), {0, 0, -80}));

    co_await engine::Seconds(0.2f);
    CheckAdjacentDust();
    ReserveSweptFixtures(normalTiles, lstBurstCategory);
    StableSort(tiles.begin(), tiles.end(),
               [](const TileRef& a, const TileRef& c) { return a && c && CompareBurstPriority(a.Get(), c.Get()) < 0; });
    if (!_lstWaffle.empty()) {
        std::vector<BoardTile*> sweptCells, triggers;
        for (const TileRef& t : tiles)
            if (t) sweptCells.push_back(t.Get());
        for (const TileRef& t : lstBurst)
            if (t) triggers.push_back(t.Get());
        CheckWaffle(sweptCells, triggers);
    }
    for (const TileRef& t : tiles) {
        if (!t) continue;
        t->SetLocked(false);
        t->SetHighlight(false);
        t->Burst(nullptr, false, false);
    }
    for (const TileRef& t : lstBurst)
        if (t) t->SetLocked(false);
    SetBurstCount(burstCount() - 1);
}

}  // namespace game::puzzle
