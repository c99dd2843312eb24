// The stripe-with-ribbon combination of a cell, and the Special-with-Special break effect.
#include <algorithm>

#include "engine/core/random.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace game::puzzle {

namespace {
// Bursts three rows and three columns around a cell when a stripe and a ribbon combine, and plays
// one clip for a pair of Specials. SetBurstCombiTR gathers the cells in lstBurst and marks the
// board busy, then a routine filters and locks them, waits half a second and hits each one before
// its own block. The effect entry and the burst count raised at the start must be given back
// exactly once, either at the routine's end or at once when no routine can run.
GameUIControl* Board() { return GameUIControl::instance; }
void RaiseBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() + 1); }
void LowerBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1); }
using TileRef = engine::Ref<BoardTile>;
using P = TileProperty;
}  // namespace

void BoardTileBurstControl::SetBurstCombiTR(Block* matchBlock) {
    if (!block()) return;
    auto* board = Board();
    if (board) board->AddEffect(this);
    RaiseBurst();
    lstBurst.Clear();
    // A cell at x = 4 takes the lines through columns 3, 4 and 5; the dust lines then run through
    // 2 and 6, just outside them. The rows below work the same way.
    for (int dx = -1; dx <= 1; ++dx)
        if (board) AddLine(board->GetBoardTile(x() + dx, y()), VXDirection::South);
    AddDustLine(x() + 2, y(), VXDirection::South);
    AddDustLine(x() - 2, y(), VXDirection::South);
    for (int dy = -1; dy <= 1; ++dy)
        if (board) AddLine(board->GetBoardTile(x(), y() + dy), VXDirection::West);
    AddDustLine(x(), y() + 2, VXDirection::West);
    AddDustLine(x(), y() - 2, VXDirection::West);
    // The own cell is left out because the routine bursts its block separately, after the others.
    lstBurst.Remove(TileRef(tile()));
    ShowBurstCombiTR(matchBlock);
}

void BoardTileBurstControl::ShowBurstCombiTR(Block* matchBlock) {
    if (CanHostRoutines()) {
        StartRoutine(_showBurstCombiTR(matchBlock));
    } else {
        // With no routine to finish the burst, both marks set by SetBurstCombiTR are undone here,
        // or the burst count would stay raised.
        if (auto* board = Board()) board->RemoveEffect(this);
        LowerBurst();
    }
}

engine::Routine BoardTileBurstControl::_showBurstCombiTR(Block* matchBlock) {
    BoardTile* own = tile();
    auto* board = Board();
    Block* b = block();
    // The colours and the already matched cells are copied before the wait, so later changes to
    // the block or the board do not alter this burst.
    const std::vector<Category> colours = b ? b->GetBurstCategory() : std::vector<Category>{};
    const OrderedSet<TileRef> hashMatched = board ? board->_hashBurst : OrderedSet<TileRef>{};
    const TileRef lhs(own);
    const TileRef rhs(matchBlock ? matchBlock->tile() : nullptr);
    if (b && b->burstControl()) b->burstControl()->PlayBurstSound("sfx_block_15", "sfx_block_15");
    std::vector<TileRef> tiles;
    for (const TileRef& t : lstBurst)
        if (t && !hashMatched.Contains(t) && !t->CantBurst() && !FailsFixtureFilter(t.Get(), colours))
            tiles.push_back(t);
    lstBurst.Clear();
    own->SetLocked(true);
    if (b) b->SetState(BlockState::Burst);
    for (const TileRef& t : tiles) {
        // The lock holds through the wait and is lifted just before each cell's own hit.
        t->SetLocked(true);
        if (board) board->AddBurstTile(t.Get());
    }
    for (int i = -1; i <= 1; ++i) {
        PlaySkeletonEffect("sunglass_effect", "sunglass_cap_y", {67.0f * i, 0, -81});
        PlaySkeletonEffect("sunglass_effect", "sunglass_cap_x", {0, 67.0f * i, -81});
    }
    PlaySkeletonEffect("cap_effect", "cap_sun_effect", {0, 0, -80});
    co_await engine::Seconds(0.5);
    // Cells of equal priority keep the order in which they were collected.
    StableSort(tiles.begin(), tiles.end(), [](const TileRef& a, const TileRef& c) {
        return a && c && GameUIControl::CompareBurstPriority(a.Get(), c.Get()) < 0;
    });
    MixAndDust(tiles, lhs, rhs);
    for (const TileRef& t : tiles) {
        if (!t) continue;
        t->SetLocked(false);
        const bool fixed = t->IsFixedProperty();
        BoardTileFeatureControl* fc = t->featureControl();
        // The sweep's colours are reserved before the hit, so they are in place when Burst reaches
        // the gimmick.
        if (t->HasTileFeature(P::ColorStone))
            ReserveColorStone(t.Get(), colours);
        else if (fc && (t->HasTileFeature(P::SquareColorStone) || t->isPinwheel()))
            fc->AddReserveCategory(colours);
        else if (fc && t->isJewelBox())
            fc->AddReserveLastCategory();
        if (Block* tb = t->block(); tb && tb->category() != Category::None && !fixed &&
                                    !(tb->IsPopCategory() && tb->state() == BlockState::None)) {
            tb->SetBurstAction(nullptr);
            // The action may run after the block is gone, so it holds a reference and tests it
            // first.
            tb->SetBreakAction([ref = engine::Ref<Block>(tb)] {
                if (ref) ref->ShowBreakLight();
            });
        }
        // bMatch is false, so of the neighbouring gimmicks only dust is collected.
        t->Burst(nullptr, false, false);
    }
    tiles.clear();
    if (own) {
        own->SetLocked(false);
        // Goes straight to the block, past the cell's gimmick layer.
        own->BurstBlock(false, false);
    }
    // The board is looked up again because it may have gone during the wait.
    if (auto* after = GameUIControl::instance) {
        after->AnimBGOsilation();
        after->RemoveEffect(this);
    }
    LowerBurst();
}

void BoardTileBurstControl::ShowCombiSSEff() {
    PlaySkeletonEffect("vix_effect", "vix_block_effect_" + std::to_string(engine::Random::Range(1, 4)), {0, 0, -80});
}

}  // namespace game::puzzle
