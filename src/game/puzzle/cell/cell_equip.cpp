// The cell's block placement: a block of each special kind, made fresh or on the block
// the cell holds, by the rules of each kind; and the few cell gimmick operations with a
// rule of their own (frozen state, disturb).
#include <cstdlib>

#include "engine/core/node.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_part.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

Block* BoardTile::KeepOrAdd(Category category) {
    if (!block()) AddBlock(category);
    return block();
}

Block* BoardTile::Replace(Category category) {
    RemoveBlock();
    AddBlock(category);
    return block();
}

Block* BoardTile::PrepareLineBlock(bool bKeepCategory) {
    Block* b = block();
    if (!b) return KeepOrAdd(Category::Random);
    if (b->category() == Category::Happiness) return nullptr;
    if (b->feature() == FeatureCategory::Bomb) return Replace(bKeepCategory ? b->category() : Category::Random);
    if (b->feature() == FeatureCategory::Special) return Replace(Category::Random);
    return b;
}

Block* BoardTile::PrepareBoxBlock() {
    Block* b = block();
    if (!b) return KeepOrAdd(Category::Random);
    if (b->feature() == FeatureCategory::Special) return Replace(Category::Random);
    return b;
}

Block* BoardTile::EquipStripeBlock(VXDirection direction, bool bKeepCategory) {
    Block* b = PrepareLineBlock(bKeepCategory);
    if (b) b->MakeFeatureStripe(direction, false);
    return b;
}

Block* BoardTile::EquipRibbonBlock(bool bKeepCategory) {
    Block* b = PrepareLineBlock(bKeepCategory);
    if (b) b->MakeFeatureRibbon(false);
    return b;
}

Block* BoardTile::EquipSpecialBlock() {
    Block* b = block();
    if (!b)
        b = KeepOrAdd(Category::None);
    else if (b->feature() == FeatureCategory::Bomb)
        b = Replace(Category::None);
    if (b) b->MakeFeatureSpecial(false);
    return b;
}

Block* BoardTile::EquipRandomBoxBlock(bool) {
    Block* b = PrepareBoxBlock();
    if (b) b->MakeFeatureRandomBox();
    return b;
}

Block* BoardTile::EquipStarBlock(bool) {
    Block* b = PrepareBoxBlock();
    if (b) b->MakeFeatureStar(Category::None);
    return b;
}

Block* BoardTile::EquipSushiBlock(bool) {
    Block* b = PrepareBoxBlock();
    if (b) b->MakeFeatureSushi();
    return b;
}

Block* BoardTile::EquipFakeBlock(bool) {
    Block* b = PrepareBoxBlock();
    if (b) b->MakeFeatureFake();
    return b;
}

Block* BoardTile::EquipBombBlock(int timer, bool) {
    Block* b = PrepareBoxBlock();
    if (b) b->MakeFeatureBomb(timer, Category::None);
    return b;
}

Block* BoardTile::EquipNumberBlock() {
    Block* b = KeepOrAdd(Category::Random);
    if (b) b->MakeFeatureNumberBlock(1);
    return b;
}

Block* BoardTile::EquipSwitchBlock() {
    if (!HasTileFeature(TileProperty::Rail)) return nullptr;
    Block* b = Replace(Category::None);
    if (b) b->MakeFeatureSwitch(SwitchState::NORMAL, false);
    return b;
}

Block* BoardTile::EquipFootBlock(E_FOOT_STATE state, E_FOOT_SET setState) {
    Block* b = Replace(Category::None);
    if (b) b->MakeFeatureFootBlock(state, setState, setState == E_FOOT_SET::FOOT, false);
    return b;
}

Block* BoardTile::EquipPopcornBlock() { return Replace(Category::Popcorn); }

Block* BoardTile::EquipCooler(VXDirection direction, int turn) {
    Block* b = Replace(Category::None);
    if (b) b->MakeFeatureCooler(direction, turn);
    return b;
}

Block* BoardTile::EquipDice(int durability, Category cat) {
    Block* b = Replace(cat);
    if (b) b->MakeFeatureDice(durability);
    return b;
}

Block* BoardTile::EquipPopcornPot(E_POPCORNPOT_STAT stat) {
    Block* b = Replace(Category::None);
    if (b) b->MakeFeaturePopcornPot(stat);
    return b;
}

// ---- gimmick operations with rules of their own ------------------------------------------------

void BoardTile::SetFrozen(bool v) {
    _isFrozen = v;
    UpdateFrozen();
}

void BoardTile::UpdateFrozen() {
    if (!_featureControl) return;
    if (FishingHole* h = _featureControl->GetTileFeature<FishingHole>("FishingHole")) h->SetFrozen(_isFrozen);
}

std::vector<std::string> BoardTile::GetTileFeatureCollection() const {
    return _featureControl ? _featureControl->GetChildCollection() : std::vector<std::string>{};
}

Rail* BoardTile::EquipRail() { return _featureControl ? _featureControl->EquipRailTile() : nullptr; }

void BoardTile::RemoveRail() {
    if (_featureControl) _featureControl->RemoveRailTile();
}

bool BoardTile::isBreakableFixture() const { return _featureControl && _featureControl->IsBreakableFixture(); }

void BoardTile::CreateDisturb() {
    if (Block* b = block()) {
        b->trans()->SetLocalScale(1.0f);
        b->SetState(BlockState::None);
    }
    // One draw of the board generator whatever the cell holds, so that a replay stays in step.
    const int kind = KRandom::Range(1, 3);
    if (!_featureControl) return;
    if (kind == 1)
        _featureControl->EquipStone(true);
    else
        _featureControl->EquipChain();
}

void BoardTile::SpreadWaffle(const std::vector<Waffle*>& lstWaffle) {
    for (Waffle* w : lstWaffle) {
        if (!w || w->cantSpread()) continue;
        w->SetState(Waffle::WaffleState::Mix);
        const int dx = _x - w->x(), dy = _y - w->y();
        const int d = std::abs(dx) + std::abs(dy);
        // A source at most as far away reached this plate already.
        if (w->step() != 0 && w->step() <= d) continue;
        w->SetStep(d);
        if (std::abs(dx) < std::abs(dy))
            w->_dirMix = dy > 0 ? VXDirection::South : VXDirection::North;
        else
            w->_dirMix = dx <= 0 ? VXDirection::East : VXDirection::West;
    }
}

}  // namespace game::puzzle
