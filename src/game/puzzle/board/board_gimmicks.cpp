// The board's turn-end rules of tile gimmicks.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/random.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/lottery_effect.h"
#include "game/puzzle/effects/trail_effects.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

// False for a cell off the board as well as for one under prison or dust.
bool GameUIControl::CheckMoveTilePrison(int x, int y) const {
    BoardTile* t = GetBoardTile(x, y);
    return t && !t->IsPrison() && !t->HasTileFeature(TileProperty::Dust);
}

// Lets dust spread to at most one cell and tells whether it did. Nothing spreads while cleanDust()
// is set. Chimneys get their try only when no dust cell could spread, and a cell with both
// features counts as dust.
bool GameUIControl::CheckDust() {
    if (cleanDust()) return false;
    std::vector<BoardTile*> dust, chimneys;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->isLocked()) continue;
            if (t->HasTileFeature(TileProperty::Dust))
                dust.push_back(t);
            else if (t->HasTileFeature(TileProperty::Chimney))
                chimneys.push_back(t);
        }
    return SpreadDust(std::move(dust)) || SpreadDust(std::move(chimneys));
}

// Takes the list by value because it shuffles it. Returns true at the first cell that takes dust,
// and false when there is no source or no neighbour accepts.
bool GameUIControl::SpreadDust(std::vector<BoardTile*> lstDust) {
    if (lstDust.empty()) return false;
    // Each step moves a randomly chosen source among those not yet moved to the end.
    for (size_t left = lstDust.size(); lstDust.size() > 1 && left > 0; --left) {
        // The draw covers just the first `left` entries, the ones not yet moved. With A, B, C and
        // picks 1, 0, 0 the list becomes A C B, then C B A, then B A C: the order in which they
        // were picked.
        const int pick = engine::Random::Range(0, static_cast<int>(left));
        BoardTile* t = lstDust[pick];
        lstDust.erase(lstDust.begin() + pick);
        lstDust.push_back(t);
    }
    // Plain blocks first, then random boxes, stars, bombs and popcorn, then specials. A cell
    // takes dust through its feature control; one without it cannot take any.
    auto qualifies = [](BoardTile* n, int pass) {
        if (!n || n->state() != TileState::Normal || n->IsFixedProperty() || !n->block() || !n->featureControl())
            return false;
        const Block* b = n->block();
        const FeatureCategory f = b->feature();
        switch (pass) {
            case 0: return !b->isBubbled() && f == FeatureCategory::None;
            case 1:
                return f == FeatureCategory::RandomBox || f == FeatureCategory::Star || f == FeatureCategory::Bomb ||
                       f == FeatureCategory::Popcorn;
            default: return b->IsPopCategory();
        }
    };
    // The pass is the outer loop, so a plain block beside the last source is taken before a
    // special block beside the first. The sources are shuffled, but the four directions of each
    // are tried in fixed order.
    for (int pass = 0; pass < 3; ++pass)
        for (BoardTile* source : lstDust)
            for (int d = 0; d < 4; ++d) {
                BoardTile* n = source->GetBoardTile(static_cast<VXDirection>(d));
                if (n == source || !qualifies(n, pass)) continue;
                // Spread only when the dust is really there: a turn that spread nothing goes on.
                if (n->featureControl()->EquipDust(true, true)) return true;
            }
    return false;
}

}  // namespace game::puzzle

namespace game::puzzle {

namespace {
// A cell next to the heart path that may join it.
bool CanConnect(BoardTile* n) {
    return n && n->state() == TileState::Normal && !n->HasTileFeature(TileProperty::HeartTile) &&
           !n->HasTileFeature(TileProperty::ConnectHeartTile) && !n->HasTileFeature(TileProperty::LonelyFriends) &&
           !n->HasTileFeature(TileProperty::HeartSignal) && n->featureControl();
}
}  // namespace

// Turns each LonelyFriends neighbour of the tile into a heart and opens that heart's own
// surroundings for connection. It does not go on from the new heart to further friends. The goals
// are updated once for each friend reached.
void GameUIControl::CheckHeartSignalMission(BoardTile* tile) {
    if (!tile) return;
    for (BoardTile* n : tile->GetAdjacentList()) {
        BoardTileFeatureControl* fc = n->featureControl();
        if (!fc || !n->HasTileFeature(TileProperty::LonelyFriends)) continue;
        fc->RemoveLonelyFriends();
        fc->EquipHeartTile(false);
        for (BoardTile* m : n->GetAdjacentList())
            if (CanConnect(m)) m->featureControl()->EquipConnectHeartTile();
        if (MissionControl::instance) MissionControl::instance->UpdateMission();
    }
}

// Turns the cells queued in _hashEquipHeartTile into hearts and empties the queue. A cell gives up
// its connect mark before it becomes a heart, because CanConnect treats the two as separate
// features.
void GameUIControl::EquipHeartTiles() {
    for (const TileRef& ref : _hashEquipHeartTile.Snapshot()) {
        BoardTile* t = ref.Get();
        BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
        if (!fc) continue;
        fc->RemoveConnectHeartTile();
        fc->EquipHeartTile(false);
        // A grown path starts the count of CheckHeartSignal again from zero.
        SetHeartMissCount(0);
        CheckHeartSignalMission(t);
        for (BoardTile* n : t->GetAdjacentList())
            if (CanConnect(n)) {
                n->featureControl()->EquipConnectHeartTile();
                // Remembers the cells that were opened for connection in this very step.
                _hashIgnoreHeartTile.Add(TileRef(n));
            }
    }
    _hashEquipHeartTile.Clear();
}

// Counts the turns in which the heart path did not grow and takes one heart away when the count
// reaches 4. A heart is a candidate when it has a Normal neighbour without a heart and its
// _ignoreRemove is off.
void GameUIControl::CheckHeartSignal() {
    std::vector<BoardTile*> loose;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            const auto* heart =
                t && t->featureControl() ? t->featureControl()->GetTileFeature<HeartTile>("HeartTile") : nullptr;
            if (!heart || heart->_ignoreRemove) continue;
            for (BoardTile* n : t->GetAdjacentList())
                if (n->state() == TileState::Normal && !n->HasTileFeature(TileProperty::HeartTile)) {
                    loose.push_back(t);
                    break;
                }
        }
    // With fewer than two candidates nothing is removed and the count stands still, so this rule
    // does not take the last loose heart.
    if (loose.size() < 2) return;
    SetHeartMissCount(heartMissCount() + 1);
    if (heartMissCount() < 4) return;
    // Starts again at 1, not 0. From zero the fourth counted call removes a heart; after that,
    // each third one does, as long as EquipHeartTiles does not reset the count.
    SetHeartMissCount(1);
    BoardTile* gone = loose[engine::Random::Range(0, static_cast<int>(loose.size()))];
    gone->featureControl()->RemoveHeartTile();
    for (BoardTile* n : gone->GetAdjacentList()) {
        BoardTileFeatureControl* fc = n->featureControl();
        if (!fc) continue;
        if (n->HasTileFeature(TileProperty::HeartTile)) {
            for (BoardTile* m : n->GetAdjacentList())
                if (!m->HasTileFeature(TileProperty::ConnectHeartTile) && m->featureControl())
                    m->featureControl()->EquipConnectHeartTile();
        } else if (n->HasTileFeature(TileProperty::ConnectHeartTile)) {
            // A connect mark stays only while some heart is still next to it. This is checked
            // after the heart was removed, so the lost one no longer counts.
            bool nearHeart = false;
            for (BoardTile* m : n->GetAdjacentList()) nearHeart |= m->HasTileFeature(TileProperty::HeartTile);
            if (!nearHeart) fc->RemoveConnectHeartTile();
        }
    }
}

}  // namespace game::puzzle

namespace game::puzzle {

namespace {
// Moves a waffle from Empty to Mix. Null or bubbled cells, cells without a waffle, fixed waffles
// and waffles in any other state are left alone, so callers need no checks of their own.
void Pour(BoardTile* t) {
    if (!t || t->IsBubbled() || !t->featureControl()) return;
    Waffle* w = t->featureControl()->GetTileFeature<Waffle>("Waffle");
    if (w && w->state() == Waffle::WaffleState::Empty && !w->isFixed())
        w->SetWaffleInfo(Waffle::WaffleState::Mix, true);
}
}  // namespace

// Pours on each cell whose block is part of a match in _lstBreakable, and so has to run while
// those blocks still know their tiles.
void GameUIControl::CheckWaffle() {
    if (_lstWaffle.empty()) return;
    for (const MatchList& m : _lstBreakable)
        for (const BlockRef& b : m._lstBlock)
            if (b) Pour(b->tile());
}

// The same for two given cells; either may be null.
void GameUIControl::CheckWaffle(BoardTile* lhs, BoardTile* rhs) {
    Pour(lhs);
    Pour(rhs);
}

// Finds the groups of waffles that are fully mixed, turns them into finished waffles and then
// plays the change through _makeWaffle. The plain pointers in rest and lstMixed are used only
// before the first wait; what has to outlive a wait is kept as Ref.
engine::Routine GameUIControl::CheckWaffleMixed() {
    if (_lstWaffle.empty()) co_return;
    std::vector<Waffle*> rest;
    for (auto& r : _lstWaffle)
        if (r) rest.push_back(r.Get());
    std::vector<engine::Ref<Waffle>> lstChanged;
    std::vector<Waffle*> lstMixed;
    while (!rest.empty()) {
        Waffle* first = rest.front();
        if (first->state() != Waffle::WaffleState::Mix) {
            rest.erase(rest.begin());
            continue;
        }
        // The group has to contain first itself: the erase below removes only members of lstMixed,
        // and that is what shortens rest and ends the loop. Dropping the whole group also means it
        // is judged just once, whichever member was met first.
        first->GetAllWaffles(lstMixed);
        if (Waffle::CheckWaffleMixed(lstMixed))
            for (Waffle* w : lstMixed) {
                // The state changes here for all of them at once; the look follows later, one
                // diagonal after another.
                w->SetState(Waffle::WaffleState::Waffle);
                lstChanged.emplace_back(w);
            }
        std::erase_if(rest,
                      [&](Waffle* w) { return std::find(lstMixed.begin(), lstMixed.end(), w) != lstMixed.end(); });
        lstMixed.clear();
    }
    if (!lstChanged.empty()) co_await _makeWaffle(std::move(lstChanged));
}

// Updates the waffles in waves, from the largest y - x down, with a wait between waves. Cells
// (0,3), (0,2), (1,3) and (1,2) have the values 3, 2, 2 and 1: the first changes, then the middle
// two together, then the last, with two waits in all.
engine::Routine GameUIControl::_makeWaffle(std::vector<engine::Ref<Waffle>> lstChanged) {
    if (lstChanged.empty()) co_return;
    // A waffle that goes away during a wait counts as 0. It is then dropped from the list without
    // an update.
    auto diagonal = [](const engine::Ref<Waffle>& w) { return w ? w->y() - w->x() : 0; };
    StableSort(lstChanged.begin(), lstChanged.end(),
               [&](const engine::Ref<Waffle>& a, const engine::Ref<Waffle>& b) { return diagonal(a) > diagonal(b); });
    int step = diagonal(lstChanged.front());
    while (!lstChanged.empty()) {
        if (diagonal(lstChanged.front()) == step) {
            if (Waffle* w = lstChanged.front().Get()) w->UpdateWaffleState(true);
            lstChanged.erase(lstChanged.begin());
        } else {
            // Only the wave's value changes here and nothing is erased; the same front entry is
            // handled on the next turn of the loop, after the wait.
            step = diagonal(lstChanged.front());
            co_await engine::Seconds(kWaffleDiagonalWait);
        }
    }
}

}  // namespace game::puzzle

namespace game::puzzle {

namespace {
// Calls f for each cell that carries a FishingHole, column by column. The fishing rules and the
// fish count go through here, so they agree on what counts as a hole.
template <class F>
void ForEachHole(const GameUIControl& board, F f) {
    for (int x = 0; x < board.BOARD_WIDTH; ++x)
        for (int y = 0; y < board.BOARD_HEIGHT; ++y) {
            BoardTile* t = board.GetBoardTile(x, y);
            if (FishingHole* h = t && t->featureControl()
                                     ? t->featureControl()->GetTileFeature<FishingHole>("FishingHole")
                                     : nullptr)
                f(*h);
        }
}
}  // namespace

// Moves each hole on by one turn and tells whether any hole had something to do. A hole takes one
// case per call: one that goes from THROW_BAIT to WAITING starts to lose bite turns on the next
// call.
bool GameUIControl::CheckFishingHoleAction() {
    using S = FishingHole::FishigState;
    bool any = false;
    ForEachHole(*this, [&](FishingHole& h) {
        switch (h.state()) {
            case S::TAKE_BAIT: h.SetRemainTurn(h.remainTurn() - 1), any = true; break;
            case S::WAITING: h.SetBiteTurn(h.biteTurn() - 1), any = true; break;
            case S::THROW_BAIT: h.SetState(S::WAITING), any = true; break;
            default: break;
        }
    });
    return any;
}

void GameUIControl::SetFishingHoleWaitingState() {
    // The mirror's burst reached the holes while they threw their bait: they wait from now.
    if (isMirrorImpacked)
        ForEachHole(*this, [](FishingHole& h) {
            if (h.state() == FishingHole::FishigState::THROW_BAIT) h.SetState(FishingHole::FishigState::WAITING);
        });
    // Cleared even when no hole was throwing, so the flag works for one call only.
    isMirrorImpacked = false;
}

void GameUIControl::RefreshMissedFish() {
    if (_missionType != MissionType::Fishing) return;
    ForEachHole(*this, [](FishingHole& h) { h.RefreshMissedFish(); });
}

// Adds up the numbers on the blocks, not the blocks: two blocks that show 3 and 5 give 8.
int GameUIControl::GetNumberCount() const {
    int n = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->block() && t->block()->feature() == FeatureCategory::Number)
                n += t->block()->GetNumberCount();
    return n;
}

// Counts blocks, one for each, unlike the sums around it.
int GameUIControl::GetFootCount() const {
    int n = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->block() && t->block()->feature() == FeatureCategory::Foot)
                ++n;
    return n;
}

// Adds up the durability still left, so a stone with 2 left and one with 1 give 3.
int GameUIControl::GetStoneCount() const {
    int n = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->featureControl())
                if (const Stone* stone = t->featureControl()->GetTileFeature<Stone>("Stone")) n += stone->durability;
    return n;
}

// Adds up what is left on both kinds of colour stone. A cell is asked for a ColorStone first and
// adds to the sum once.
int GameUIControl::GetColorStoneCount() const {
    int n = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
            if (!fc) continue;
            if (const ColorStone* c = fc->GetTileFeature<ColorStone>("ColorStone"))
                n += c->total();
            else if (const SquareColorStone* s = fc->GetTileFeature<SquareColorStone>("SquareColorStone"))
                n += s->durability;
        }
    return n;
}

int GameUIControl::GetHeartSignalMissionCount() const {
    int n = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->HasTileFeature(TileProperty::LonelyFriends)) ++n;
    return n;
}

// Goes by the mole list, not the board, and leaves out moles whose durability has reached zero.
int GameUIControl::GetMoleCount() const {
    return static_cast<int>(
        std::count_if(_lstMole.begin(), _lstMole.end(), [](const MoleState& m) { return m.durability > 0; }));
}

int GameUIControl::GetFishMissionCount() const {
    int n = 0;
    ForEachHole(*this, [&](FishingHole& h) { n += h.catchableFishCount(); });
    return n;
}

}  // namespace game::puzzle

namespace game::puzzle {

namespace {

// Tells whether a gift may land on the cell. With randomBox the block has to be a random box;
// without it, a plain block or a star. Locked, imprisoned and hidden blocks and those of category
// Happiness are refused either way.
bool GiftTarget(BoardTile* t, bool randomBox) {
    if (!t || t->isLocked() || !t->block() || t->IsPrison()) return false;
    const Block* b = t->block();
    if (b->IsBlockHidden() || b->category() == Category::Happiness) return false;
    return randomBox ? b->feature() == FeatureCategory::RandomBox
                     : b->feature() == FeatureCategory::None || b->feature() == FeatureCategory::Star;
}
}  // namespace

void GameUIControl::ShowGiftBoxEff(BoardTile* from) {
    std::vector<BoardTile*> targets;
    // Random boxes are looked at only when the board has no plain block or star left to take the
    // gift.
    for (bool randomBox : {false, true}) {
        for (int x = 0; x < BOARD_WIDTH; ++x)
            for (int y = 0; y < BOARD_HEIGHT; ++y)
                if (BoardTile* t = GetBoardTile(x, y); GiftTarget(t, randomBox)) targets.push_back(t);
        if (!targets.empty()) break;
    }
    if (targets.empty() || !CanHostRoutines()) return;
    BoardTile* target = targets[engine::Random::Range(0, static_cast<int>(targets.size()))];
    // The gift flies from the given cell, or from the board's anchor when there is none.
    StartRoutine(ShowGiftBoxEff(from ? from->anchor() : _anchor, TileRef(target)));
}

// The stage's creator weights, walked in their stored order: the colour weights pick a
// created block's colour, with none a colour 1..maxCategory - 1.
void GameUIControl::SetCreatorNormalBlockType(Block* block) {
    if (!block) return;
    int total = 0;
    // Only names that parse as a category count, because the same table also holds the special
    // kinds read by SetCreatorFeatureBlockType.
    for (auto& [name, weight] : dicCreatorInfo)
        if (ParseCategory(name)) total += weight;
    if (total <= 0) {
        // The upper end is excluded: a _maxCategory of 6 draws 1 to 5. The lower limit of 2 keeps
        // the range from being empty, so smaller values give category 1.
        block->SetCategory(static_cast<Category>(engine::Random::Range(1, std::max(_maxCategory, 2))));
        return;
    }
    const int draw = engine::Random::Range(0, total);
    int running = 0;
    for (auto& [name, weight] : dicCreatorInfo) {
        const auto colour = ParseCategory(name);
        if (!colour) continue;
        running += weight;
        if (running < draw) continue;
        block->SetCategory(*colour);
        return;
    }
}

// The special-kind weights are out of 10000; a draw past their sum leaves the block plain.
bool GameUIControl::SetCreatorFeatureBlockType(Block* block) {
    if (!block) return false;
    // The total is fixed and does not depend on the weights. With weights 300 and 200 a draw of
    // 450 passes the first (300) and stops at the second (500); a draw of 800 passes both and
    // returns false.
    const int draw = engine::Random::Range(0, kCreatorFeatureTotal);
    int running = 0;
    for (auto& [name, weight] : dicCreatorInfo) {
        const auto kind = ParseFeatureCategory(name);
        if (!kind) continue;
        running += weight;
        if (running < draw) continue;
        switch (*kind) {
            case FeatureCategory::Ribbon: block->MakeFeatureRibbon(false); break;
            case FeatureCategory::Special: block->MakeFeatureSpecial(false); break;
            case FeatureCategory::StripeNS: block->MakeFeatureStripe(VXDirection::North, false); break;
            case FeatureCategory::StripeEW: block->MakeFeatureStripe(VXDirection::East, false); break;
            default: break;
        }
        return true;
    }
    return false;
}

// Like SetCreatorFeatureBlockType, but the draw runs over the sum of the stage's own weights
// instead of a fixed total.
bool GameUIControl::SetGiftBoxType(Block* block) {
    if (!block) return false;
    // The weights in the stage's order; the first whose running total reaches the draw wins.
    int total = 0;
    for (auto& [name, weight] : dicGiftBoxInfo) total += weight;
    const int draw = engine::Random::Range(0, total);
    int running = 0;
    for (auto& [name, weight] : dicGiftBoxInfo) {
        const auto kind = ParseFeatureCategory(name);
        if (!kind) continue;
        running += weight;
        if (running < draw) continue;
        switch (*kind) {
            case FeatureCategory::Ribbon: block->MakeFeatureRibbon(true); break;
            case FeatureCategory::Special: block->MakeFeatureSpecial(true); break;
            case FeatureCategory::StripeNS: block->MakeFeatureStripe(VXDirection::North, true); break;
            case FeatureCategory::StripeEW: block->MakeFeatureStripe(VXDirection::East, true); break;
            default: break;
        }
        return true;
    }
    return false;
}

// Sends a trail from source to the target cell. The cell stays locked during the flight so that
// other rules pass it by, and is unlocked when the trail is done. target is checked again after
// the wait, because the cell may be gone by then.
engine::Routine GameUIControl::ShowGiftBoxEff(engine::Node* source, TileRef target) {
    if (!target || !source) co_return;
    Sound::Play("sfx_item_05");
    const engine::Vec3 start = source->Position() + engine::Vec3(0, 20, 0);
    const engine::Vec3 end = target->GetNode()->Position();
    const engine::Vec2 toward(end.x - start.x, end.y - start.y);
    const float distance = glm::length(toward);
    // The turn that points the up direction at the target.
    const float angle = glm::degrees(std::atan2(toward.y, toward.x)) - 90;
    BlockRef block(target->block());
    // The block sits at this depth for the flight; the end of the routine puts the cell's block
    // back to zero.
    if (block) block->GetNode()->SetLocalPosition(engine::Vec3(0, 0, -55));
    engine::Node* obj = target->anchor() ? BoardPool::Take(GiftBoxTrailEff::kPool, target->anchor()) : nullptr;
    target->SetLocked(true);
    if (GiftBoxTrailEff* trail = obj ? obj->GetComponent<GiftBoxTrailEff>() : nullptr) {
        co_await trail->SetEquipEff(block.Get(), start, distance, angle);
    } else if (block) {
        // Without a trail there is nothing to wait for, so the block gets its kind right here.
        SetGiftBoxType(block.Get());
    }
    if (target) target->SetLocked(false);
    if (obj) BoardPool::Give(GiftBoxTrailEff::kPool, obj);
    // Asks the cell for its block again, since it may hold another one than at the start.
    if (Block* b = target ? target->block() : nullptr) b->GetNode()->SetLocalPosition(engine::Vec3(0, 0, 0));
}

}  // namespace game::puzzle

namespace game::puzzle {

// Tells whether the board has enough groups of three or more plates for the matches the stage
// wants. With three plates in group 1, two in group 2 and three in group 3, two groups count:
// enough for 2 matches, too few for 3. A stage that wants no match gets false.
bool GameUIControl::CheckLotteryCount() const {
    if (lotteryMatchingCount() == 0) return false;
    OrderedMap<int, int> plates;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Lottery* l = t && t->featureControl() ? t->featureControl()->GetTileFeature<Lottery>("Lottery") : nullptr;
            if (!l) continue;
            if (int* n = plates.Find(l->lotteryGroup))
                ++*n;
            else
                plates.Set(l->lotteryGroup, 1);
        }
    int groups = 0;
    for (auto& [group, count] : plates) groups += count >= 3;
    return groups >= lotteryMatchingCount();
}

// Draws a colour only where the stage left it at None; colours already set stay. The two sides of
// a ColorStone are drawn separately and can come out the same.
void GameUIControl::SetColorStoneCategory() {
    const int colours = std::max(_maxCategory, 1);
    auto draw = [&] { return static_cast<Category>(KRandom::Range(0, colours)); };
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
            if (!fc) continue;
            if (ColorStone* c = fc->GetTileFeature<ColorStone>("ColorStone")) {
                if (c->categoryLhs() == Category::None) c->SetCategoryLhs(draw());
                if (c->categoryRhs() == Category::None) c->SetCategoryRhs(draw());
            } else if (SquareColorStone* s = fc->GetTileFeature<SquareColorStone>("SquareColorStone")) {
                if (s->category() == Category::None) s->SetCategory(draw());
            }
        }
}

// Deals the lottery: gathers the plates by group, draws which groups will match and which will
// not, and sets their shapes to suit. Groups with fewer than three plates and groups left without
// a role are taken off the board. The results go into the two lists that UpdateLotteryGroup
// watches.
void GameUIControl::InitLotteryGroup() {
    using Shape = Lottery::LotteryShape;
    using Colour = Lottery::LotteryColor;
    _lstMatchedLottery.clear();
    _lstUnmatchedLottery.clear();
    OrderedMap<int, std::vector<engine::Ref<Lottery>>> groups;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Lottery* l = t && t->featureControl() ? t->featureControl()->GetTileFeature<Lottery>("Lottery") : nullptr;
            if (!l) continue;
            auto* list = groups.Find(l->lotteryGroup);
            if (!list) list = &groups.Set(l->lotteryGroup, {});
            list->push_back(engine::Ref<Lottery>(l));
        }
    auto leave = [](std::vector<engine::Ref<Lottery>>& plates) {
        for (auto& p : plates)
            if (p) p->ReturnObject();
    };
    // The draws pick the roles; the shapes are then dealt in the order the groups were met.
    enum class Role { None, Matching, Unmatching };
    // Points into the values of groups, so groups must not gain or lose entries from here on.
    std::vector<std::vector<engine::Ref<Lottery>>*> order;
    for (auto& [group, plates] : groups) {
        if (plates.size() < 3)
            leave(plates);
        else
            order.push_back(&plates);
    }
    std::vector<Role> roles(order.size(), Role::None);
    std::vector<size_t> undrawn(order.size());
    for (size_t i = 0; i < undrawn.size(); ++i) undrawn[i] = i;
    // Takes a group's index out of undrawn as it gives the role, so no group gets two. Callers
    // must check that undrawn is not empty.
    auto draw = [&](Role role) {
        const int i = engine::Random::Range(0, static_cast<int>(undrawn.size()));
        roles[undrawn[i]] = role;
        undrawn.erase(undrawn.begin() + i);
    };
    // Matching groups are drawn first, so when groups are short the unmatching ones go without.
    // With four groups, 1 matching and 2 unmatching, three get a role and one leaves.
    for (int i = 0; i < lotteryMatchingCount() && !undrawn.empty(); ++i) draw(Role::Matching);
    for (int i = 0; i < lotteryUnmatchingCount() && !undrawn.empty(); ++i) draw(Role::Unmatching);
    for (size_t i = 0; i < order.size(); ++i) {
        std::vector<engine::Ref<Lottery>>& g = *order[i];
        switch (roles[i]) {
            case Role::Matching: {
                // Every plate takes the shape of the first plate's colour; the plates keep their own colours.
                const Shape shape = g.front()->color() == Colour::Yellow ? Shape::Heart : Shape::Club;
                for (auto& p : g) p->SetShapeType(shape);
                _lstMatchedLottery.push_back(g);
                break;
            }
            case Role::Unmatching: {
                // The first two plates empty the bag, so they get one Club and one Heart in random
                // order and the group cannot match. Plates from the third on are drawn freely.
                std::vector<Shape> bag{Shape::Club, Shape::Heart};
                for (auto& p : g) {
                    Shape shape;
                    if (!bag.empty()) {
                        const int k = engine::Random::Range(0, static_cast<int>(bag.size()));
                        shape = bag[k];
                        bag.erase(bag.begin() + k);
                    } else {
                        shape = engine::Random::Range(0, 2) == 0 ? Shape::Heart : Shape::Club;
                    }
                    p->SetShapeType(shape);
                    // Here the colour follows the shape, where a matching group's shape follows
                    // its first plate's colour.
                    p->SetColor(shape == Shape::Heart ? Colour::Yellow : Colour::White);
                }
                _lstUnmatchedLottery.push_back(g);
                break;
            }
            case Role::None: leave(g); break;
        }
    }
}

// Switches the covers on or off, not the plates beneath them.
void GameUIControl::ShowLotteryGroup(bool show) {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y))
                if (TileFeature* cover = t->GetTileFeature(TileProperty::LotteryCover))
                    cover->GetNode()->SetActive(show);
}

// Plays the end of one finished group. The show is centred on the average position of the plates
// that still exist, and a group with none left shows nothing.
void GameUIControl::ShowLotteryGroup(const std::vector<engine::Ref<Lottery>>& group, bool matched) {
    std::vector<Lottery*> plates;
    engine::Vec3 centre(0, 0, 0);
    for (const auto& p : group)
        if (p) {
            plates.push_back(p.Get());
            centre += p->GetNode()->Position();
        }
    if (plates.empty()) return;
    centre /= static_cast<float>(plates.size());
    // Without a goal panel the board's own node takes its place.
    engine::Node* goal = _missionItem ? _missionItem.Get() : GetNode();
    engine::Node* obj = BoardPool::Take(LotteryEff::kPool, goal);
    auto* eff = obj ? obj->GetComponent<LotteryEff>() : nullptr;
    if (!eff) {
        // The pool's object carries no effect, so it goes back. The sound still plays and the
        // plates leave at once, so a missing effect does not keep them on the board.
        if (obj) BoardPool::Give(LotteryEff::kPool, obj);
        Sound::Play(matched ? "sfx_mission_11" : "sfx_mission_12");
        for (Lottery* p : plates) p->ReturnObject();
        return;
    }
    eff->SetLotteryEff(goal, centre, plates);
    // The callback runs after the show, so it holds a Ref and gives the object back only if it
    // still exists.
    engine::Ref<engine::Node> ref(obj);
    auto done = [ref] {
        if (ref) BoardPool::Give(LotteryEff::kPool, ref.Get());
    };
    if (matched)
        eff->ShowMatching(done);
    else
        eff->ShowUnmatching(done);
}

// Shows and drops the groups whose covers are all gone, and returns how many matching groups are
// still waiting.
int GameUIControl::UpdateLotteryGroup() {
    auto uncovered = [](const std::vector<engine::Ref<Lottery>>& g) {
        // A plate that no longer exists counts as uncovered, so it cannot hold its group back.
        return std::none_of(g.begin(), g.end(), [](const auto& p) { return p && p->HasCover(); });
    };
    // A finished group gathers into a "LotteryEff": a match flies into the goal counter, a
    // mismatch fades where it lies; its plates leave when the show ends.
    for (auto* list : {&_lstMatchedLottery, &_lstUnmatchedLottery}) {
        // Without a goal panel the finished groups only leave the lists.
        if (_missionItem)
            for (auto& g : *list)
                if (uncovered(g)) ShowLotteryGroup(g, list == &_lstMatchedLottery);
        // Runs after the shows and with the same test, so each group that was shown leaves the
        // list and is not shown again on the next call.
        std::erase_if(*list, uncovered);
    }
    return static_cast<int>(_lstMatchedLottery.size());
}

}  // namespace game::puzzle
