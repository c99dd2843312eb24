// The three layers of a hit on a cell, and the cell's burst forwarders.
#include "engine/core/reflect.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"

namespace game::puzzle {

namespace {
// Takes a hit on one cell through its layers and gives the cell thin entry points to its burst
// control. Burst asks BreakFeature first; a true answer lets the hit go on to BurstBlock, which
// breaks the block through BreakBlock and then looks at the neighbours through
// CheckAdjacentTileFeature. Neighbours are not hit here, only reserved and handed to the board.
// The layers share the overlap flag: it makes a hit count double, and a gimmick that uses up one
// of the two points clears it so that the block gets a single hit.
GameUIControl* Board() { return GameUIControl::instance; }
using P = TileProperty;
}  // namespace

void BoardTileBurstControl::Initialize() {
    GameObjectControl::Initialize();
    lstBurst.Clear();
    breakAction = nullptr;
}

// The cell is registered with the board before any layer runs, so it counts as burst even when its
// gimmick stops the hit.
void BoardTileBurstControl::Burst(Block* matchBlock, bool bMatch, bool IgnorePopCategory) {
    BoardTile* cell = tile();
    if (!cell) return;
    if (auto* board = Board()) board->AddBurstTile(cell);
    if (BreakFeature()) BurstBlock(matchBlock, bMatch, IgnorePopCategory);
    // Cleared only after BurstBlock, which still passes the flag to the block; a double hit
    // therefore never carries over to the next one.
    overlap = false;
    cell->SetHighlight(false);
}

// Can be entered without Burst, as the cell's own BurstBlock does; the gimmick layer is then
// skipped and no match block is given.
void BoardTileBurstControl::BurstBlock(Block* matchBlock, bool bMatch, bool IgnorePopCategory) {
    BoardTile* cell = tile();
    Block* b = block();
    if (!cell || !b) return;
    // These are read before the burst because BreakBlock may take the block off the cell, and the
    // neighbour check below still needs them.
    const Category category = b->category();
    const FeatureCategory feature = b->feature();
    const bool bubbled = b->isBubbled();
    if (IsPopFeature(feature)) cell->StopImpact();
    bool justMade = false;
    if (b->Burst(matchBlock, overlap, IgnorePopCategory)) {
        BreakBlock();
    } else {
        auto* board = Board();
        // A block that refuses the burst normally ends the hit here. One that was just made goes
        // on to the neighbour check without being broken, and counts there with its own colour
        // only.
        if (!board || !board->_hashBlockJustMade.Contains(GameUIControl::BlockRef(b))) return;
        justMade = true;
    }
    if (!IgnorePopCategory && feature != FeatureCategory::Foot && !bubbled)
        CheckAdjacentTileFeature(bMatch, cell, category, feature, justMade);
}

// The block leaves the cell only if Break agrees, but a pending breakAction runs either way.
void BoardTileBurstControl::BreakBlock() {
    BoardTile* cell = tile();
    Block* b = block();
    if (cell && b && b->Break()) {
        b->UpdateBrokenCategory();
        if (ContainChild("BurstLight")) SetBurstLight(false);
        cell->RemoveBlock();
    }
    if (breakAction) {
        // The action is moved out and the member cleared before the call, so an action that sets a
        // new breakAction does not have it wiped afterwards.
        auto action = std::move(breakAction);
        breakAction = nullptr;
        action();
    }
}

void BoardTileBurstControl::LotteryCoverHit(int n) {
    BoardTile* cell = tile();
    if (!cell || !cell->featureControl()) return;
    cell->featureControl()->BurstLotteryCover(n);  // also counts each point for the goal
}

// Returns true when the hit may go on to the block and false when the gimmick absorbs it. The
// checks run in a fixed order and the first gimmick that returns hides those below it, so moving a
// branch changes which layer takes the hit.
bool BoardTileBurstControl::BreakFeature() {
    BoardTile* cell = tile();
    if (!cell) return true;
    BoardTileFeatureControl* fc = cell->featureControl();
    cell->SetSkipBlockEff(false);
    const int d = overlap ? 2 : 1;
    if (!fc) return true;
    auto has = [cell](P p) { return cell->HasTileFeature(p); };
    auto durability = [cell](P p) {
        const TileFeature* f = cell->GetTileFeature(p);
        return f ? f->durability : 0;
    };
    // Removing a pinwheel does not end the hit; the checks below still run on the same cell.
    if (has(P::Pinwheel))
        fc->RemovePinwheel();
    else if (has(P::SubPinwheel))
        fc->RemoveSubPinwheel();
    if (has(P::JewelBox)) {
        fc->RemoveJewelBox();
        return false;
    }
    if (has(P::SubJewelBox)) {
        fc->RemoveSubJewelBox();
        return false;
    }
    // Paper stops the hit and is left unchanged by it.
    if (has(P::Paper)) return false;
    // A chain uses one point. A single hit ends here; with a double hit the second point goes to a
    // lottery cover, if there is one, and the block is then hit once.
    if (has(P::Chain)) {
        fc->RemoveChain();
        if (!overlap) return false;
        if (has(P::LotteryCover)) LotteryCoverHit(1);
        overlap = false;
        return true;
    }
    if (has(P::Stone) || has(P::Chimney)) {
        const P p = has(P::Stone) ? P::Stone : P::Chimney;
        // Read before the removal, since the surplus is worked out from the old value. With
        // durability 1 and a double hit, 2 - 1 = 1 point reaches the lottery cover; with a single
        // hit, 1 > 1 fails and nothing is left over.
        const int left = durability(p);
        p == P::Stone ? fc->RemoveStone(d) : fc->RemoveChimney(d);
        if (d > left && has(P::LotteryCover)) LotteryCoverHit(d - left);
        return false;
    }
    if (has(P::ColorStone) || has(P::SquareColorStone)) {
        has(P::ColorStone) ? fc->RemoveColorStone(d) : fc->RemoveSquareColorStone(d);
        // (the hit updates a RemoveColorStone goal)
        return false;
    }
    if (has(P::Dust)) {
        fc->RemoveDust();
        if (auto* board = Board()) board->_cleanDust = true;
        return false;
    }
    // RemoveJelly decides whether the hit goes on. A double hit is always reduced to a single one
    // here, and the cover is hit only when the jelly lets it through.
    if (has(P::Jelly)) {
        const bool r = fc->RemoveJelly(d);
        if (overlap) {
            if (r && has(P::LotteryCover)) LotteryCoverHit(1);
            overlap = false;
        }
        return r;
    }
    if (cell->isMoleOut()) return fc->BurstMole(d);
    // A bubbled cell passes the hit straight to the block, so the gimmicks checked below are not
    // touched.
    if (cell->IsBubbled()) return true;
    if (has(P::LotteryCover)) {
        LotteryCoverHit(d);
        return true;
    }
    if (has(P::FishingHole)) {
        fc->BurstFishingHole();
        return false;
    }
    if (has(P::HeartSignal)) {
        auto* signal = fc->GetTileFeature<HeartSignal>("HeartSignal");
        // Zero is still a living signal: durability 1 falls to 0 on a single hit and the next one
        // removes it. A double hit on durability 1 fails 1 >= 2 and removes it at once.
        if (signal && signal->durability >= d) {
            signal->SetDurability(signal->durability - d);
        } else {
            fc->RemoveHeartSignal();
            fc->EquipHeartTile(true);
            if (auto* board = Board()) board->CheckHeartSignalMission(cell);
            // The heart spreads only to normal neighbours that hold no heart gimmick of their own
            // and no LonelyFriends.
            for (BoardTile* n : cell->GetAdjacentList())
                if (n->state() == TileState::Normal && !n->HasTileFeature(P::HeartTile) &&
                    !n->HasTileFeature(P::ConnectHeartTile) && !n->HasTileFeature(P::LonelyFriends) &&
                    !n->HasTileFeature(P::HeartSignal) && n->featureControl())
                    n->featureControl()->EquipConnectHeartTile();
        }
        return false;
    }
    if (has(P::ConnectHeartTile)) {
        if (auto* t = fc->GetTileFeature<ConnectHeartTile>("ConnectHeartTile")) t->reserve = false;
        // The cell is only queued to become a heart tile, unless the board has it on the ignore
        // list; the hit goes on in both cases.
        if (auto* board = Board(); board && !board->_hashIgnoreHeartTile.Contains(TileRef(cell)))
            board->_hashEquipHeartTile.Add(TileRef(cell));
        return true;
    }
    if (has(P::Waffle)) {
        // State 0 moves to 1 and state 2 bursts; in any other state the waffle is left as it is.
        // The block is hit regardless.
        const int state = fc->waffleState();
        if (state == 2)
            fc->BurstWaffle();
        else if (state == 0)
            fc->SetWaffleInfo(1, true);
        return true;
    }
    return true;
}

void BoardTileBurstControl::CheckAdjacentTileFeature(bool bMatch, BoardTile* impactTile, Category category,
                                                     FeatureCategory feature, bool blockJustMade) {
    BoardTile* cell = tile();
    auto* board = Board();
    if (!cell || !board) return;
    std::vector<Category> colours;
    // A Special that was not just made counts as all the categories 0 to 6; anything else offers
    // only its own.
    if (blockJustMade || feature != FeatureCategory::Special)
        colours.push_back(category);
    else
        for (int c = 0; c <= 6; ++c) colours.push_back(static_cast<Category>(c));
    for (BoardTile* n : cell->GetAdjacentList()) {
        BoardTileFeatureControl* fc = n->featureControl();
        auto has = [n](P p) { return n->HasTileFeature(p); };
        auto collect = [&] { board->AddBurstAdjacentTileFeature(n); };
        // Only the first matching branch applies to a neighbour, even if its inner test then
        // fails. Most branches need bMatch, so a sweep that passes false collects little but dust.
        if (has(P::Stone) || has(P::Chimney)) {
            if (bMatch) collect();
        } else if (has(P::ColorStone)) {
            if (bMatch && fc) {
                // The left half is tried first and the right only if the left cannot be damaged,
                // so one burst reserves at most one half.
                if (fc->CanDamageLeft(impactTile, colours)) {
                    fc->AddReserveLhsCategory(colours, true);
                    collect();
                } else if (fc->CanDamageRight(impactTile, colours)) {
                    fc->AddReserveRhsCategory(colours, true);
                    collect();
                }
            }
        } else if (has(P::SquareColorStone)) {
            if (bMatch && fc && fc->CanDamage(colours)) {
                fc->AddReserveCategory(colours);
                collect();
            }
        } else if (has(P::Pinwheel) || has(P::SubPinwheel)) {
            // Pinwheels are tested against the block's own category, even when a Special offers
            // every colour to the stones.
            const std::vector<Category> own{category};
            if (bMatch && fc && fc->CanDamage(own)) {
                fc->AddReserveCategory(own);
                collect();
            }
        } else if (has(P::JewelBox) || has(P::SubJewelBox)) {
            if (bMatch && fc) {
                fc->AddReserveLastCategory();
                collect();
            }
        } else if (n->isMoleOut()) {
            if (bMatch) collect();
        } else if (has(P::Dust)) {
            // Dust is collected without bMatch, so it also reacts to bursts that are not matches.
            collect();
        } else if (has(P::Jelly) || has(P::FishingHole) || has(P::HeartSignal) ||
                   (n->block() && (n->block()->feature() == FeatureCategory::Switch ||
                                   n->block()->feature() == FeatureCategory::PopcornPot ||
                                   n->block()->feature() == FeatureCategory::Foot))) {
            if (bMatch) collect();
        } else if (bMatch && n->IsBubbled()) {
            collect();
        }
    }
}

// ---- the cell's forwarders ----------------------------------------------------------------------------

void BoardTile::Burst(Block* matchBlock, bool bMatch, bool IgnorePopCategory) {
    if (_burstControl) _burstControl->Burst(matchBlock, bMatch, IgnorePopCategory);
}
void BoardTile::BurstBlock(bool bMatch, bool IgnorePopCategory) {
    if (_burstControl) _burstControl->BurstBlock(nullptr, bMatch, IgnorePopCategory);
}
bool BoardTile::BreakFeature() { return _burstControl && _burstControl->BreakFeature(); }
void BoardTile::ShowBreakAction(std::function<void()> action) {
    if (_burstControl) _burstControl->ShowBreakAction(std::move(action));
}
void BoardTile::SetBurstStripe(bool bOverlap, Block* matchBlock) {
    // The control takes these two arguments in the opposite order.
    if (_burstControl) _burstControl->SetBurstStripe(matchBlock, bOverlap);
}
void BoardTile::SetBurstCrossStripe(bool bOverlap) {
    if (_burstControl) _burstControl->SetBurstCrossStripe(bOverlap);
}
void BoardTile::SetBurstRibbon(Block* matchBlock) {
    if (_burstControl) _burstControl->SetBurstRibbon(matchBlock);
}
void BoardTile::SetBurstCombiTR(Block* matchBlock) {
    if (_burstControl) _burstControl->SetBurstCombiTR(matchBlock);
}
OrderedSet<engine::Ref<BoardTile>> BoardTile::GetBoardTileInRange(int maxRange, int minRange, bool ignoreEdge) const {
    return _burstControl ? _burstControl->GetBoardTileInRange(maxRange, minRange, ignoreEdge)
                         : OrderedSet<engine::Ref<BoardTile>>{};
}
void BoardTile::ShowBreakEff(std::function<void()> complete) {
    if (_burstControl)
        _burstControl->ShowBreakEff(std::move(complete));
    else if (complete)
        complete();
}
void BoardTile::ShowBreakStarEff() {
    if (_burstControl) _burstControl->ShowBreakStarEff();
}
void BoardTile::ShowBreakFakeEff() {
    if (_burstControl) _burstControl->ShowBreakFakeEff();
}
void BoardTile::ShowBreakWaffleEff() {
    if (_burstControl) _burstControl->ShowBreakWaffleEff();
}
void BoardTile::ShowBreakSpecialEff() {
    if (_burstControl) _burstControl->ShowBreakSpecialEff();
}
void BoardTile::ShowBurstRibbonEff() {
    if (_burstControl) _burstControl->ShowBurstRibbonEff();
}
void BoardTile::ShowCombiSSEff() {
    if (_burstControl) _burstControl->ShowCombiSSEff();
}
void BoardTile::SetBurstLight(bool show) {
    if (_burstControl) _burstControl->SetBurstLight(show);
}
void BoardTile::AddTileBurst(const std::string& type, engine::Node* obj) {
    if (_burstControl) _burstControl->AddChild(type, obj);
}
void BoardTile::RemoveTileBurst(const std::string& type) {
    if (_burstControl) _burstControl->RemoveChild(type, true);
}
bool BoardTile::HasTileBurst(const std::string& type) const {
    return _burstControl && _burstControl->ContainChild(type);
}

MABREL_COMPONENT(BoardTileBurstControl)

}  // namespace game::puzzle
