// The board-wide bursts: a Special's colour burst, the whole-board bursts and the
// deferred per-cell actions of BurstAllTiles.
#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/random.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {

constexpr int kCenterX = 4, kCenterY = 5;
// The three stages of _burstSpecialBlocks run back to back, so the struck cells stay locked for
// 1.1 + 0.1 + 1.0 = 2.2 seconds before they burst.
constexpr double kSpecialTrail = 1.1, kSpecialPost = 0.1, kSpecialConvert = 1.0;

// Each Raise needs its own Lower. _burstSpecialBlocks keeps the pair by having no early co_return
// between them; one added there would leave both counts up.
void Raise() {
    GameUIControl::SetBurstCount(GameUIControl::burstCount() + 1);
    GameUIControl::SetEffCount(GameUIControl::effCount() + 1);
}
void Lower() {
    GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1);
    GameUIControl::SetEffCount(GameUIControl::effCount() - 1);
}

// The skeletal effects of the big bursts: the sunglasses of the line sweeps, the cap of the
// ribbon areas and the burst of the whole-board clears (rigs fx_sunglass, fx_cap, fx_vix).
const bool kSkeletalEffects = [] {
    // The lambda runs once, during static initialisation, for the sake of these registrations. The
    // bool only gives the initialiser something to assign.
    RegisterSkeletalEffect("sunglass_effect", "fx_sunglass");
    RegisterSkeletalEffect("cap_effect", "fx_cap");
    RegisterSkeletalEffect("vix_effect", "fx_vix");
    return true;
}();

// Two tiles that compare as 0 count as equal in the predicate, so their incoming order decides
// which of them bursts first.
void SortByPriority(std::vector<BoardTile*>& tiles) {
    StableSort(tiles.begin(), tiles.end(),
               [](BoardTile* a, BoardTile* b) { return GameUIControl::CompareBurstPriority(a, b) < 0; });
}

// A line from the Special's cell to a target, given back to the pool when its routine ends.
engine::Routine RunSpecialArea(engine::Routine routine, engine::Ref<engine::Node> obj) {
    // The node is tested only after the wait, because the routine spans frames and the node may
    // have gone by then.
    co_await std::move(routine);
    if (obj) BoardPool::Give(BurstSpecialArea::kPool, obj.Get());
}

}  // namespace

// Hangs the line on the target's anchor and lets it run on its own routine, so the caller does not
// wait for it. A node taken from the pool goes back on either path: at once if it lacks the
// component, otherwise at the end of RunSpecialArea.
void GameUIControl::ShowSpecialAreaEff(BoardTile* special, BoardTile* target, int index) {
    if (!special || !target || !CanHostRoutines()) return;
    engine::Node* obj = BoardPool::Take(BurstSpecialArea::kPool, target->anchor());
    if (!obj) return;
    auto* area = obj->GetComponent<BurstSpecialArea>();
    if (!area) {
        BoardPool::Give(BurstSpecialArea::kPool, obj);
        return;
    }
    // The length comes from local positions and the angle below from world positions, so the two
    // pairs of vectors are not interchangeable.
    const engine::Vec3 a = special->node().LocalPosition(), b = target->node().LocalPosition();
    const float distance = std::hypot(b.x - a.x, b.y - a.y);
    // With the formula below, a target straight above gives 0 degrees, one directly to the right
    // gives atan2(-1, 0) = -90, and one to the left gives 90. The factor turns radians into
    // degrees.
    const engine::Vec3 wa = special->node().Position(), wb = target->node().Position();
    // The z angle that turns "up" towards the target.
    const float angle = std::atan2(-(wb.x - wa.x), wb.y - wa.y) * 57.2957795f;
    StartRoutine(RunSpecialArea(area->SetBurstEff(target, distance, angle, index), engine::Ref<engine::Node>(obj)));
}

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A 3
// by 4 board yields (2, 3), its last column and row, not its middle.
BoardTile* GameUIControl::GetBurstCenter() const {
    // Boards narrower than 5 or lower than 6 have no (4, 5): clamp it to the grid.
    return GetBoardTile(std::clamp(kCenterX, 0, std::max(BOARD_WIDTH - 1, 0)),
                        std::clamp(kCenterY, 0, std::max(BOARD_HEIGHT - 1, 0)));
}

// Limits a skeletal effect to the rectangle around the drawn cells, given relative to _anchor. An
// effect without a skeleton renderer is left as it is.
void GameUIControl::ClipToBoard(engine::Node* effect) const {
    auto* renderer = effect ? effect->GetComponent<engine::SkeletonRenderer>() : nullptr;
    if (!renderer || !_anchor) return;
    // The bounding box of the cells the board draws (entrances and holes at its rim are not).
    int left = BOARD_WIDTH, right = -1, bottom = BOARD_HEIGHT, top = -1;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->state() == TileState::None || t->state() == TileState::Empty ||
                t->state() == TileState::Enterance)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    // If no cell passed the filter, left is still BOARD_WIDTH and right still -1. That inverted
    // box means there is nothing to clip to.
    if (right < left || top < bottom) return;
    // Cells are centred on multiples of kCellSize, so the box starts half a cell earlier. Columns
    // 1 to 3 run from 0.5 to 3.5 cells, a width of 3.
    const float half = kCellSize * 0.5f;
    renderer->SetClip(_anchor, engine::Rect{left * kCellSize - half, bottom * kCellSize - half,
                                            (right - left + 1) * kCellSize, (top - bottom + 1) * kCellSize});
}

// ---- a Special's colour burst ---------------------------------------------------------------------

void GameUIControl::BurstSpecialBlocks(BoardTile* special, Block* target) {
    // Only the Special is required. A null target is valid and makes the routine choose the colour
    // itself.
    if (!special || !CanHostRoutines()) return;
    // The routine lives for seconds, so it gets refs it can test after each wait instead of raw
    // pointers.
    StartRoutine("_burstSpecialBlocks", _burstSpecialBlocks(TileRef(special), BlockRef(target)));
}

// Runs in stages: choose the colour, lock the cells and draw the lines, convert the struck blocks
// to the partner's feature, then unlock and burst everything. The locks hold from the first stage
// to the last, so each cell must be unlocked just before its own burst.
engine::Routine GameUIControl::_burstSpecialBlocks(TileRef special, BlockRef target) {
    Raise();
    // The partner's cell is noted now, so the final burst strikes this cell wherever the block is
    // by then.
    TileRef rhsTile(target ? target->tile() : nullptr);
    FeatureCategory targetFeature = FeatureCategory::None;
    Category colour = Category::None;
    if (target) {
        colour = target->category();
        // A partner outside the pop categories leaves the feature at None, which skips the
        // conversion stage below.
        if (target->IsPopCategory()) targetFeature = target->feature();
    } else {
        // Without a partner the colour comes from the board. Ordinary and unchanged blocks are
        // preferred, and featured ones count only when there are no ordinary ones.
        std::vector<BoardTile*> plain, specials;
        for (int x = 0; x < BOARD_WIDTH; ++x)
            for (int y = 0; y < BOARD_HEIGHT; ++y) {
                BoardTile* t = GetBoardTile(x, y);
                if (!t || t->state() != TileState::Normal || !t->block() || t->isLocked() ||
                    !IsValidCategory(t->block()->category()))
                    continue;
                Block* b = t->block();
                if (b->feature() == FeatureCategory::None || b->IsUnChanged())
                    plain.push_back(t);
                else if (b->IsPopCategory() && b->feature() != FeatureCategory::Special)
                    specials.push_back(t);
            }
        auto& from = !plain.empty() ? plain : specials;
        // The draw is over cells, not colours: a colour on 6 of 10 candidate cells holds 6 of the
        // 10 slots. With no candidates the colour stays None, and no cells are struck beyond the
        // Special's own.
        if (!from.empty()) colour = from[KRandom::Range(0, static_cast<int>(from.size()))]->block()->category();
    }
    if (Block* own = special->block()) {
        own->SetIsBlockHidden(true);
        own->SetState(BlockState::Burst);
    }
    special->SetLocked(true);
    if (rhsTile) {
        // The partner's line takes index 0; the struck cells below count from 1.
        ShowSpecialAreaEff(special.Get(), rhsTile.Get(), 0);
        rhsTile->SetLocked(true);
        AddBurstTile(rhsTile.Get());
    }
    engine::Ref<engine::Node> objS(special->anchor() ? BoardPool::Take(BurstSpecialMain::kPool, special->anchor())
                                                     : nullptr);
    if (objS)
        if (auto* burstS = objS->GetComponent<BurstSpecialMain>()) burstS->SetBurstEff(special.Get());

    std::vector<BoardTile*> lstTiles;
    if (colour != Category::None)
        for (BoardTile* t : GetSameCategoryBlocks(colour))
            if (!t->CantBurst()) lstTiles.push_back(t);

    // Ribbon is tested first, so a feature with both bits plays the ribbon sound, although the
    // conversion below tests Stripe first.
    Sound::Play(HasBits(targetFeature, FeatureCategory::Ribbon)   ? "sfx_block_18"
                : HasBits(targetFeature, FeatureCategory::Stripe) ? "sfx_block_19"
                                                                  : "sfx_block_16");
    int index = 0;
    for (BoardTile* t : lstTiles) {
        ShowSpecialAreaEff(special.Get(), t, ++index);
        if (Block* b = t->block(); b && !t->IsPrison()) {
            // Only the depth changes; x and y are kept. Blocks in a prison cell stay at their own
            // depth.
            engine::Vec3 p = b->trans()->LocalPosition();
            b->trans()->SetLocalPosition(engine::Vec3(p.x, p.y, -50));
        }
        t->SetLocked(true);
    }
    // Taken before the first wait. The raw pointers in lstTiles must not be used past this point,
    // since cells may go away while the routine sleeps.
    std::vector<TileRef> cells(lstTiles.begin(), lstTiles.end());

    co_await engine::Seconds(kSpecialTrail);
    if (objS)
        if (auto* burstS = objS->GetComponent<BurstSpecialMain>()) burstS->ShowPostSpecialMain();
    co_await engine::Seconds(kSpecialPost);
    // By now 1.2 seconds have passed, so each cell and its block are looked up again. Mission
    // blocks and blocks that are already of a pop category keep what they have.
    if (targetFeature != FeatureCategory::None)
        for (const TileRef& t : cells) {
            Block* b = t ? t->block() : nullptr;
            if (!b || b->IsPopCategory() || t->IsMissionBlock()) continue;
            if (HasBits(targetFeature, FeatureCategory::Stripe)) {
                CheckMakeFeatureTarget(b);
                // A feature holding the Stripe bit converts to stripes even if it has other bits;
                // the ribbon branch needs an exact match.
                t->EquipStripeBlock(VXDirection::Random, true);
            } else if (targetFeature == FeatureCategory::Ribbon) {
                CheckMakeFeatureTarget(b);
                t->EquipRibbonBlock(true);
            }
        }
    // Leaves the converted blocks on view for a second before they burst.
    co_await engine::Seconds(kSpecialConvert);

    if (special) special->ShowBreakStarEff();
    if (objS) BoardPool::Give(BurstSpecialMain::kPool, objS.Get());
    std::vector<BoardTile*> alive;
    for (const TileRef& t : cells)
        if (t) alive.push_back(t.Get());
    // Sorting waits until the conversion is over, so the comparison sees the blocks as they are
    // about to burst.
    SortByPriority(alive);
    for (BoardTile* t : alive)
        if (Block* b = t->block()) b->SetDefaultColor();
    CheckWaffle(special.Get(), rhsTile.Get());
    // Also true when there was no partner at all, since the feature is then None.
    const bool plainPartner =
        !HasBits(targetFeature, FeatureCategory::Stripe) && !HasBits(targetFeature, FeatureCategory::Ribbon);
    for (BoardTile* t : alive) {
        t->SetLocked(false);
        t->SetHighlight(false);
        // The batter pours into an empty plate under each struck cell.
        if (!t->IsBubbled())
            if (Waffle* w = GetWaffle(t, static_cast<int>(Waffle::WaffleState::Empty)))
                w->SetWaffleInfo(Waffle::WaffleState::Mix, true);
        if (plainPartner && !t->IsPrison())
            if (Block* b = t->block()) {
                // Has to be set before the Burst call below. The action holds a ref because it may
                // run after the cell is gone.
                b->SetBreakAction([ref = TileRef(t)] {
                    if (ref) ref->ShowBreakSpecialEff();
                });
            }
        t->Burst(nullptr, true, false);
    }
    // The Special goes after all the struck cells, and its lock is held until then.
    if (special) {
        special->SetHighlight(false);
        special->SetLocked(false);
        // The hidden Special always leaves, whatever its cell's gimmick answers.
        special->BreakFeature();
        special->BurstBlock(true, false);
    }
    if (rhsTile) {
        // The block and its cell are tested apart, because either can disappear without the other
        // during the waits.
        if (target) target->SetDefaultColor();
        rhsTile->SetHighlight(false);
        rhsTile->SetLocked(false);
        rhsTile->Burst(nullptr, true, false);
    }
    Lower();
}

// Tells the colour fixtures among the swept cells which colours are about to hit them. The first
// matching kind wins, and a jewel box takes no colours from the list. Null tiles are skipped.
void GameUIControl::ReserveSweptFixtures(const std::vector<BoardTile*>& normalTiles,
                                         const std::vector<Category>& colours) {
    for (BoardTile* t : normalTiles) {
        BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
        if (!fc) continue;
        if (t->HasTileFeature(TileProperty::ColorStone))
            BoardTileBurstControl::ReserveColorStone(t, colours);
        else if (t->HasTileFeature(TileProperty::SquareColorStone) || t->isPinwheel())
            fc->AddReserveCategory(colours);
        else if (t->isJewelBox())
            fc->AddReserveLastCategory();
    }
}

// ---- whole board -----------------------------------------------------------------------------------------

void GameUIControl::BurstAllBlocks(BoardTile* lhs, BoardTile* rhs, bool isMaterial) {
    (void)rhs;
    StartBurstAllBlocks(lhs, isMaterial);
}

void GameUIControl::StartBurstAllBlocks(BoardTile* lhs, bool isMaterial) {
    if (CanHostRoutines()) StartRoutine("_burstAllBlocks", _burstAllBlocks(TileRef(lhs), isMaterial));
}

// Clears the whole board in one of two ways. The material form first whitens the collected
// material blocks, steers the colour fixtures towards Happiness and breaks after a short fixed
// delay; the other form times the break to the effect's clip. A null lhs falls back to the central
// cell.
engine::Routine GameUIControl::_burstAllBlocks(TileRef lhs, bool isMaterial) {
    SetEffCount(effCount() + 1);
    if (lhs)
        if (Block* b = lhs->block(); b && b->burstControl())
            b->burstControl()->PlayBurstSound("sfx_block_17", "sfx_block_22");
    BoardTile* center = lhs ? lhs.Get() : GetBurstCenter();
    if (isMaterial) {
        for (auto& b : _lstBurstMaterial) {
            BoardTile* t = b ? b->tile() : nullptr;
            if (!t) continue;
            // The 0.08 fade matches the wait after this loop, so the blocks have turned white
            // before the board breaks.
            if (!t->isMoleOut()) b->SetWhiteColor(0, 0.08f, nullptr);
            if (auto* bc = t->burstControl())
                bc->CheckAdjacentTileFeature(true, t, Category::Happiness, FeatureCategory::None, false);
        }
        // Emptied before the wait, so entries added while the routine sleeps are not lost.
        _lstBurstMaterial.clear();
        co_await engine::Seconds(0.08);
    }
    // Collected after the wait above, so the list reflects the board as it is now.
    std::vector<BoardTile*> cells = GetBreakableBoardTiles();
    // In this mission, sushi of any category but Happiness is taken off the list and so survives
    // the clear.
    if (isMaterial && missionType() == MissionType::MakeSushi)
        std::erase_if(cells, [](BoardTile* t) {
            Block* b = t->block();
            return b && b->feature() == FeatureCategory::Sushi && b->category() != Category::Happiness;
        });
    const std::vector<Category> happiness{Category::Happiness};
    for (BoardTile* t : cells) {
        if (isMaterial) {
            BoardTileFeatureControl* fc = t->featureControl();
            if (fc && t->HasTileFeature(TileProperty::ColorStone)) {
                // A side that already is Happiness takes the reserve, the left one first. Two
                // Random sides are settled by a coin toss. Any other pair, such as one fixed
                // colour beside one Random, gets the reserve on both sides.
                if (fc->lhsCategory() == Category::Happiness)
                    fc->AddReserveLhsCategory(happiness, false);
                else if (fc->rhsCategory() == Category::Happiness)
                    fc->AddReserveRhsCategory(happiness, false);
                else if (fc->lhsCategory() == Category::Random && fc->rhsCategory() == Category::Random)
                    engine::Random::Range(0, 2) == 1 ? fc->AddReserveRhsCategory(happiness, false)
                                                     : fc->AddReserveLhsCategory(happiness, false);
                else {
                    fc->AddReserveLhsCategory(happiness, false);
                    fc->AddReserveRhsCategory(happiness, false);
                }
            } else if (fc && (t->HasTileFeature(TileProperty::SquareColorStone) || t->isPinwheel())) {
                fc->AddReserveCategory(happiness);
            }
        }
        Block* b = t->block();
        if (b && !b->isBubbled() && b->feature() != FeatureCategory::Foot && b->feature() != FeatureCategory::Dice &&
            !t->IsPrison() && !t->isMoleOut())
            b->SetBreakAction([ref = TileRef(t)] {
                if (ref) ref->ShowCombiSSEff();
            });
    }
    // The CombiSS_Burst effect keeps the cells that can burst, locked until BurstAllTiles.
    engine::Ref<engine::Node> obj(BoardPool::Take(BurstCombiSS::kPool, GetNode()));
    BurstCombiSS* burst = obj ? obj->GetComponent<BurstCombiSS>() : nullptr;
    if (!burst) {
        // Without the effect component nobody else filters or locks the cells, so it is done here;
        // BurstAllTiles lifts the locks.
        std::erase_if(cells, [](BoardTile* t) { return t->CantBurst(); });
        for (BoardTile* t : cells) t->SetLocked(true);
    }
    if (obj) obj->SetLocalPosition(engine::Vec3(18, 0, -60));
    if (!isMaterial) {
        if (burst) {
            burst->SetBurstAni(GetBurstCenter(), false, cells);
            engine::Ref<engine::ClipPlayer> anim(burst->burstAni());
            float length = 0;
            if (anim) {
                anim->Play(BurstCombiSS::kClip);
                length = anim->Length(BurstCombiSS::kClip);
            }
            // The cells break 0.1 seconds before the clip ends, so a 1.5 second clip breaks them
            // at 1.4. Without a clip player the length is 0 and the max turns -0.1 into no wait.
            // The loop below then keeps the node out of the pool until the clip has finished.
            co_await engine::Seconds(std::max(length - 0.1f, 0.0f));
            if (obj) burst->BreakAllBlock();
            while (anim && anim->IsPlaying(BurstCombiSS::kClip)) co_await engine::NextFrame();
        } else {
            BurstAllTiles(GetBurstCenter(), false, cells);
        }
    } else {
        if (burst) burst->SetBurstAni(center, true, cells);
        if (center) PlaySkeletalEffect("vix_effect", "vix_effect", center->anchor(), {0, 0, -65});
        co_await engine::Seconds(0.1);
        // The component belongs to the node, so the node is tested again after the wait before the
        // raw pointer is used.
        if (obj && burst)
            burst->BreakAllBlock();
        else
            BurstAllTiles(center, true, cells);
        co_await engine::Seconds(0.07);
    }
    if (obj) BoardPool::Give(BurstCombiSS::kPool, obj.Get());
    SetEffCount(effCount() - 1);
    co_await engine::NextFrame();
}

void GameUIControl::BurstWheel() {
    // Counted before the routine starts, so the effect is already registered when this call
    // returns. _burstFixtureClear takes it off at its end, and the else branch does so when no
    // routine can run.
    SetEffCount(effCount() + 1);
    if (CanHostRoutines())
        StartRoutine(_burstWheel());
    else
        SetEffCount(effCount() - 1);
}

void GameUIControl::BurstJewel() {
    SetEffCount(effCount() + 1);
    if (CanHostRoutines())
        StartRoutine(_burstJewel());
    else
        SetEffCount(effCount() - 1);
}

engine::Routine GameUIControl::_burstWheel() { co_await _burstFixtureClear("PinwheelClear", "pinwheel_clear"); }

engine::Routine GameUIControl::_burstJewel() { co_await _burstFixtureClear("JewelBoxClear", "jewelBox_clear"); }

// The names are taken by value because they are needed after the waits; the pool name is used
// again to give the node back.
engine::Routine GameUIControl::_burstFixtureClear(std::string pool, std::string clip) {
    std::vector<BoardTile*> cells = GetBreakableBoardTiles();
    for (BoardTile* t : cells) {
        Block* b = t->block();
        if (b && !b->isBubbled() && b->feature() != FeatureCategory::Foot && b->feature() != FeatureCategory::Dice &&
            !t->IsPrison() && !t->isMoleOut())
            b->SetBreakAction([ref = TileRef(t)] {
                if (ref) ref->ShowCombiSSEff();
            });
    }
    Sound::Play("sfx_mission_21_2");
    engine::Ref<engine::Node> obj(BoardPool::Take(pool, GetNode()));
    if (obj) {
        obj->SetLocalPosition(engine::Vec3(18, 0, -60));
        const float length = PlayEffectClip(obj.Get(), clip);
        // Starts the burst kWheelClearLead before the clip ends, or at once if the clip is shorter
        // than that. The same lead is waited out after the burst, even when the pool gave no node.
        co_await engine::Seconds(std::max(0.0f, length - kWheelClearLead));
    }
    BurstAllTiles(GetBurstCenter(), false, cells);
    co_await engine::Seconds(kWheelClearLead);
    if (obj) BoardPool::Give(pool, obj.Get());
    co_await engine::NextFrame();
    // Balances the increment in BurstWheel or BurstJewel, so any new caller has to raise the count
    // first.
    SetEffCount(effCount() - 1);
}

// ---- the deferred per-cell actions ---------------------------------------------------------------------------

void GameUIControl::BurstAllTiles(BoardTile* center, bool isMaterial, std::vector<BoardTile*> tiles) {
    // The list is a copy, so sorting it leaves the caller's order alone.
    SortByPriority(tiles);
    const engine::Vec3 from = center ? center->node().Position() : engine::Vec3(0, 0, 0);
    for (BoardTile* t : tiles) {
        t->SetLocked(false);
        Block* b = t->block();
        // Tested before the block, so a fixed cell takes the fixture path even if it also holds a
        // pop block.
        if (t->IsFixedProperty()) {
            if (CanHostRoutines()) StartRoutine(_delayedBurst(TileRef(t), true, isMaterial));
        } else if (b && b->IsPopCategory()) {
            if (CanHostRoutines()) StartRoutine(_delayedBurst(TileRef(t), false, isMaterial));
        } else {
            // The remaining cells are pushed away from the centre and burst from the impact's
            // callback, not from a timed routine.
            t->AddImpact(
                from, 12,
                [ref = TileRef(t), block = BlockRef(b)] {
                    if (block) block->SetDefaultColor();
                    // The lock is checked again because another burst may have claimed the cell
                    // since it was unlocked above.
                    if (ref && !ref->isLocked()) ref->Burst(nullptr, false, false);
                },
                nullptr, false, 0);
        }
    }
}

// Bursts one cell 0.2 seconds later. With reserveFixture set it first reserves the colours that
// the fixture should count as hit, which has to happen before the Burst at the end.
engine::Routine GameUIControl::_delayedBurst(TileRef cell, bool reserveFixture, bool isMaterial) {
    co_await engine::Seconds(0.2);
    if (!cell) co_return;
    if (reserveFixture) {
        BoardTileFeatureControl* fc = cell->featureControl();
        // In the material form _burstAllBlocks has already reserved Happiness for these stones, so
        // nothing is added here.
        if (fc && cell->HasTileFeature(TileProperty::ColorStone) && !isMaterial) {
            std::vector<Category> all;
            // Reserves the seven categories with values 0 to 6, so the stone is hit whichever of
            // them it wants.
            for (int c = 0; c <= 6; ++c) all.push_back(static_cast<Category>(c));
            // If either side is used up, say 0 on the left and 2 on the right, both sides get the
            // reserve, so the remaining one is sure to be included. With both sides intact, a coin
            // toss picks just one.
            if (fc->lhsDurability() < 1 || fc->rhsDurability() < 1) {
                fc->AddReserveLhsCategory(all, false);
                fc->AddReserveRhsCategory(all, false);
            } else if (engine::Random::Range(0, 2) == 1) {
                fc->AddReserveRhsCategory(all, false);
            } else {
                fc->AddReserveLhsCategory(all, false);
            }
        } else if (fc && cell->HasTileFeature(TileProperty::SquareColorStone)) {
            fc->AddReserveCategory({Category::None});
        } else if (fc && cell->HasTileFeature(TileProperty::JewelBox)) {
            fc->AddReserveLastCategory();
        }
    }
    cell->Burst(nullptr, false, false);
}

}  // namespace game::puzzle
