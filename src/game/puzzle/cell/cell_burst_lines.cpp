// Stripe, cross-stripe and ribbon bursts of a cell.
#include <algorithm>

#include "engine/core/random.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace game::puzzle {

namespace {

// How far a ribbon's blast knocks the blocks around it, and a happiness ribbon's.
constexpr int kRibbonImpact = 4, kRibbonImpactHappy = 6;
GameUIControl* Board() { return GameUIControl::instance; }
void RaiseBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() + 1); }
void LowerBurst() { GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1); }
bool Has(FeatureCategory f, FeatureCategory bits) { return (Bits(f) & Bits(bits)) == Bits(bits); }
using TileRef = engine::Ref<BoardTile>;
using P = TileProperty;

void SortByPriority(std::vector<TileRef>& tiles) {
    StableSort(tiles.begin(), tiles.end(), [](const TileRef& a, const TileRef& b) {
        return a && b && GameUIControl::CompareBurstPriority(a.Get(), b.Get()) < 0;
    });
}

enum class Sweep { Stripe, Cross, Ribbon };

// Reserves the hits of multi-colour gimmicks on the sweep's Normal cells; some join.
void Reserve(const std::vector<TileRef>& normalTiles, std::vector<TileRef>& tiles, const std::vector<Category>& colours,
             Sweep sweep) {
    auto join = [&](const TileRef& t) {
        if (std::find(tiles.begin(), tiles.end(), t) == tiles.end()) tiles.push_back(t);
    };
    for (const TileRef& ref : normalTiles) {
        BoardTile* cell = ref.Get();
        if (!cell) continue;
        BoardTileFeatureControl* fc = cell->featureControl();
        if (cell->HasTileFeature(P::ColorStone)) {
            BoardTileBurstControl::ReserveColorStone(cell, colours);
        } else if (cell->HasTileFeature(P::SquareColorStone)) {
            if (sweep == Sweep::Ribbon) {
                if (fc) fc->AddReserveCategory(colours);
            } else if (fc && fc->CanDamage(colours)) {
                fc->AddReserveCategory(colours);
                join(ref);
            }
        } else if (cell->isPinwheel()) {
            if (sweep == Sweep::Ribbon) {
                if (fc) fc->AddReserveCategory(colours);
            } else if (sweep == Sweep::Cross) {
                if (fc) fc->AddReserveLastCategory();
                join(ref);
            } else if (fc && fc->CanDamage(colours)) {
                fc->AddReserveCategory(colours);
                join(ref);
            }
        } else if (cell->isJewelBox()) {
            if (fc) fc->AddReserveLastCategory();
            if (sweep != Sweep::Ribbon) join(ref);
        } else if (!cell->IsFixedProperty() && !cell->IsBubbled() &&
                   std::find(tiles.begin(), tiles.end(), ref) == tiles.end()) {
            cell->BreakFeature();
        }
    }
}

// The list to burst: the set less matched cells, cells that cannot burst and fixtures.
std::vector<TileRef> Filter(const OrderedSet<TileRef>& set, const OrderedSet<TileRef>& matched,
                            const std::vector<Category>& colours) {
    std::vector<TileRef> out;
    for (const TileRef& t : set) {
        BoardTile* cell = t.Get();
        if (!cell || matched.Contains(t) || cell->CantBurst() ||
            BoardTileBurstControl::FailsFixtureFilter(cell, colours))
            continue;
        out.push_back(t);
    }
    return out;
}

}  // namespace

// The batter pours on the burst's own cell and its partner's and spreads over the hit cells;
// the dust collected beside the burst takes its hit.
void BoardTileBurstControl::MixAndDust(const std::vector<TileRef>& tiles, const TileRef& lhs, const TileRef& rhs) {
    auto* board = GameUIControl::instance;
    if (!board) return;
    if (!board->_lstWaffle.empty()) {
        std::vector<BoardTile*> hit;
        for (const TileRef& t : tiles)
            if (t) hit.push_back(t.Get());
        board->CheckWaffle(hit, lhs.Get(), rhs.Get());
    }
    board->CheckAdjacentDust();
}

void BoardTileBurstControl::ReserveColorStone(BoardTile* cell, const std::vector<Category>& colours) {
    BoardTileFeatureControl* fc = cell ? cell->featureControl() : nullptr;
    if (!fc) return;
    auto in = [&](Category c) { return std::find(colours.begin(), colours.end(), c) != colours.end(); };
    if (fc->lhsDurability() < 1 || fc->rhsDurability() < 1) {
        fc->AddReserveLhsCategory(colours, false);
        fc->AddReserveRhsCategory(colours, false);
    } else if ((in(fc->lhsCategory()) && in(fc->rhsCategory())) ||
               (fc->lhsCategory() == Category::Random && fc->rhsCategory() == Category::Random)) {
        if (engine::Random::Range(0, 2) == 1)
            fc->AddReserveRhsCategory(colours, false);
        else
            fc->AddReserveLhsCategory(colours, false);
    } else if (in(fc->lhsCategory())) {
        fc->AddReserveLhsCategory(colours, false);
    } else if (in(fc->rhsCategory())) {
        fc->AddReserveRhsCategory(colours, false);
    } else {
        fc->AddReserveLhsCategory(colours, false);
        fc->AddReserveRhsCategory(colours, false);
    }
}

bool BoardTileBurstControl::FailsFixtureFilter(BoardTile* cell, const std::vector<Category>& colours) {
    const bool breakable = cell->IsBreakableFixture(colours);
    if (cell->isColoeStone() && !breakable) return true;
    if (const Block* b = cell->block(); b && b->feature() == FeatureCategory::Sushi && !breakable &&
                                        std::find(colours.begin(), colours.end(), b->category()) == colours.end())
        return true;
    if (cell->isPinwheel() && !breakable) return true;
    if (cell->isJewelBox() && !breakable) return true;
    return false;
}

const char* BoardTileBurstControl::StripeClipPrefix(Category category) {
    switch (category) {
        case Category::Happiness: return "sunglass_brown_";
        case Category::Blue: return "sunglass_blue_";
        case Category::Brown: return "sunglass_green_";
        case Category::Yellow: return "sunglass_orange_";
        case Category::White: return "sunglass_white_";
        case Category::Red: return "sunglass_red_";
        default: return "sunglass_pink_";
    }
}

BoardTileBurstControl::TileSet BoardTileBurstControl::GetBoardTileInRange(int maxRange, int minRange,
                                                                          bool ignoreEdge) const {
    TileSet out;
    auto* board = Board();
    if (!board || !tile()) return out;
    const int m = std::max(maxRange, 1);
    for (int i = -m; i <= m; ++i)
        for (int j = -m; j <= m; ++j) {
            BoardTile* t = board->GetBoardTile(x() + i, y() + j);
            if (!t || t->state() != TileState::Normal) continue;
            if (minRange >= 1 && std::abs(i) < minRange && std::abs(j) < minRange) continue;
            if (ignoreEdge && std::abs(i) == m && std::abs(j) == m) continue;
            out.Add(TileRef(t));
        }
    return out;
}

void BoardTileBurstControl::AddLine(BoardTile* through, VXDirection direction) {
    auto* board = Board();
    if (!board || !through) return;
    for (const TileRef& t : board->GetBoardTileLine(through, direction, TileState::Normal, TileProperty::None))
        lstBurst.Add(t);
}

void BoardTileBurstControl::AddDustLine(int lx, int ly, VXDirection direction) {
    auto* board = Board();
    if (!board) return;
    BoardTile* through = board->GetBoardTile(lx, ly);
    if (!through) return;
    for (const TileRef& t : board->GetBoardTileLine(through, direction, TileState::None, TileProperty::Dust))
        board->_hashAdjacentDust.Add(t);
}

void BoardTileBurstControl::SetBurstStripe(Block* matchBlock, bool bOverlap) {
    Block* b = block();
    RaiseBurst();
    lstBurst.Clear();
    const FeatureCategory f = b ? b->feature() : FeatureCategory::None;
    if (Has(f, FeatureCategory::StripeNS)) {
        AddLine(tile(), VXDirection::South);
        AddDustLine(x() + 1, y(), VXDirection::South);
        AddDustLine(x() - 1, y(), VXDirection::South);
    }
    if (Has(f, FeatureCategory::StripeEW)) {
        AddLine(tile(), VXDirection::West);
        AddDustLine(x(), y() + 1, VXDirection::West);
        AddDustLine(x(), y() - 1, VXDirection::West);
    }
    lstBurst.Remove(TileRef(tile()));
    ShowBurstStripe(matchBlock, bOverlap, false);
}

void BoardTileBurstControl::SetBurstCrossStripe(bool bOverlap) {
    RaiseBurst();
    lstBurst.Clear();
    AddLine(tile(), VXDirection::South);
    AddDustLine(x() + 1, y(), VXDirection::South);
    AddDustLine(x() - 1, y(), VXDirection::South);
    AddLine(tile(), VXDirection::West);
    AddDustLine(x(), y() + 1, VXDirection::West);
    AddDustLine(x(), y() - 1, VXDirection::West);
    ShowBurstStripe(nullptr, bOverlap, true);
}

void BoardTileBurstControl::ShowBurstStripe(Block* matchBlock, bool bOverlap, bool bCross) {
    if (CanHostRoutines())
        StartRoutine(_showStripeEff(matchBlock, bOverlap, bCross));
    else
        LowerBurst();
}

void BoardTileBurstControl::ShowStripeSweep(BoardTile* own, Category category, FeatureCategory feature) {
    engine::Node* obj = own && own->anchor() ? BoardPool::Take(BurstStripe::kPool, own->anchor()) : nullptr;
    if (!obj) return;
    auto* sweep = obj->GetComponent<BurstStripe>();
    if (!sweep) {
        BoardPool::Give(BurstStripe::kPool, obj);
        return;
    }
    sweep->SetCategory(category);
    engine::Ref<engine::Node> ref(obj);
    sweep->SetBurstAni(own, feature, [ref] {
        if (ref) BoardPool::Give(BurstStripe::kPool, ref.Get());
    });
}

void BoardTileBurstControl::PlaySkeletonEffect(const std::string& pool, const std::string& clip,
                                               engine::Vec3 position) {
    engine::Node* effect = game::puzzle::PlaySkeletalEffect(pool, clip, anchor(), position);
    if (GameUIControl* board = Board(); board && effect) board->ClipToBoard(effect);
}

engine::Routine BoardTileBurstControl::_showStripeEff(Block* matchBlock, bool bOverlap, bool bCross) {
    BoardTile* own = tile();
    auto* board = Board();
    Block* b = block();
    const Category category = b ? b->category() : Category::None;
    const FeatureCategory feature = b ? b->feature() : FeatureCategory::None;
    const std::vector<Category> colours = b ? b->GetBurstCategory() : std::vector<Category>{};
    const OrderedSet<TileRef> hashMatched = board ? board->_hashBurst : OrderedSet<TileRef>{};
    const TileRef lhs(own);
    const TileRef rhs(matchBlock ? matchBlock->tile() : nullptr);
    own->SetLocked(true);
    std::vector<TileRef> normalTiles;
    for (const TileRef& t : lstBurst)
        if (t && t->state() == TileState::Normal) normalTiles.push_back(t);
    std::vector<TileRef> tiles = Filter(lstBurst, hashMatched, colours);
    lstBurst.Clear();
    if (b && b->burstControl()) b->burstControl()->PlayBurstSound("sfx_block_11", "sfx_block_20");
    for (const TileRef& t : tiles) {
        t->SetHighlight(true);
        t->SetLocked(true);
        if (auto* bc = t->burstControl()) bc->overlap = (t->IsPrison() || t->isMoleOut() || !t->block()) && bOverlap;
        if (board) board->AddBurstTile(t.Get());
    }
    co_await engine::NextFrame();
    const std::string prefix = StripeClipPrefix(category);
    if (bCross || Has(feature, FeatureCategory::StripeNS)) {
        PlaySkeletonEffect("sunglass_effect", prefix + "y", {0, 0, -82});
        ShowStripeSweep(own, category, FeatureCategory::StripeNS);
    }
    if (bCross || Has(feature, FeatureCategory::StripeEW)) {
        PlaySkeletonEffect("sunglass_effect", prefix + "x", {0, 0, -82});
        ShowStripeSweep(own, category, FeatureCategory::StripeEW);
    }
    co_await engine::Seconds(0.2);
    MixAndDust(tiles, lhs, rhs);
    Reserve(normalTiles, tiles, colours, bCross ? Sweep::Cross : Sweep::Stripe);
    SortByPriority(tiles);
    for (const TileRef& t : tiles) {
        if (!t) continue;
        t->SetLocked(false);
        t->SetHighlight(false);
        t->Burst(nullptr, false, false);
    }
    if (own) own->SetLocked(false);
    LowerBurst();
}

void BoardTileBurstControl::SetBurstRibbon(Block* matchBlock) {
    lstBurst.Clear();
    Block* b = block();
    const bool material = b && b->category() == Category::Happiness;
    if (auto* board = Board()) {
        const int r = material ? 3 : 2;
        for (const TileRef& t : GetBoardTileInRange(r, r, true)) board->_hashAdjacentDust.Add(t);
    }
    lstBurst = GetBoardTileInRange(material ? 2 : 1, 0, false);
    lstBurst.Remove(TileRef(tile()));
    ShowBurstRibbon(matchBlock, material);
}

void BoardTileBurstControl::ShowBurstRibbon(Block* matchBlock, bool isMaterial) {
    if (CanHostRoutines()) StartRoutine(_showBurstRibbon(matchBlock, isMaterial));
}

engine::Routine BoardTileBurstControl::_showBurstRibbon(Block* matchBlock, bool isMaterial) {
    BoardTile* own = tile();
    auto* board = Board();
    own->SetLocked(true);
    RaiseBurst();
    Block* b = block();
    const Category category = b ? b->category() : Category::None;
    const std::vector<Category> colours = b ? b->GetBurstCategory() : std::vector<Category>{};
    const OrderedSet<TileRef> hashMatched = board ? board->_hashBurst : OrderedSet<TileRef>{};
    const TileRef lhs(own);
    const TileRef rhs(matchBlock ? matchBlock->tile() : nullptr);
    if (b && b->burstControl()) b->burstControl()->PlayBurstSound("sfx_block_13", "sfx_block_21");
    std::vector<TileRef> normalTiles;
    for (const TileRef& t : lstBurst)
        if (t && t->state() == TileState::Normal) normalTiles.push_back(t);
    std::vector<TileRef> tiles = Filter(lstBurst, hashMatched, colours);
    lstBurst.Clear();
    for (const TileRef& t : tiles) {
        t->SetLocked(true);
        if (board) board->AddBurstTile(t.Get());
    }
    PlaySkeletonEffect("cap_effect", isMaterial ? "cap_cap_effect" : "cap_effect", {0, 0, -80});
    MixAndDust(tiles, lhs, rhs);
    Reserve(normalTiles, tiles, colours, Sweep::Ribbon);
    SortByPriority(tiles);
    if (category == Category::Happiness && board) {
        for (const auto& mb : board->_lstBurstMaterial)
            if (mb && mb->tile())
                if (auto* bc = mb->tile()->burstControl())
                    bc->CheckAdjacentTileFeature(true, mb->tile(), Category::Happiness, FeatureCategory::None, false);
        board->_lstBurstMaterial.clear();
    }
    for (const TileRef& t : tiles) {
        if (!t) continue;
        t->SetLocked(false);
        if (t->state() != TileState::Normal) continue;
        if (Block* tb = t->block();
            tb && (tb->feature() == FeatureCategory::None || tb->feature() == FeatureCategory::Bomb) &&
            !t->IsFixedProperty() && !tb->isBubbled()) {
            BoardTile* cell = t.Get();
            tb->SetBurstAction([ref = TileRef(cell)] {
                if (ref) ref->ShowBurstRibbonEff();
            });
        }
        t->Burst(nullptr, false, false);
    }
    // The blast knocks the blocks around it: 4 cells out, 6 for a happiness ribbon.
    if (board) {
        const int reach = category == Category::Happiness ? kRibbonImpactHappy : kRibbonImpact;
        board->SetTileImpacted(own, GetBoardTileInRange(reach, 0, false), tiles, reach);
    }
    tiles.clear();
    co_await engine::Seconds(0.15);
    LowerBurst();
    if (own) own->SetLocked(false);
}

}  // namespace game::puzzle
