// The first arrangement: one planted move, then colours that make no run.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/extension.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_jewel_box.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/gimmicks/tile_pinwheel.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

namespace {
// Cells whose block already has a set colour are not open, so the draw leaves the stage's own
// colours alone.
bool IsOpenCell(BoardTile* t) {
    if (!t->IsMatchable() || t->startState() != StartState::None) return false;
    return !t->block() || t->block()->category() == Category::Random;
}

// The board's cells column by column from the west, each column bottom up.
template <class F>
void EachTile(const GameUIControl& board, F each) {
    // Skips positions without a tile, so the callback never gets null.
    for (int x = 0; x < board.BOARD_WIDTH; ++x)
        for (int y = 0; y < board.BOARD_HEIGHT; ++y)
            if (BoardTile* t = board.GetBoardTile(x, y)) each(t);
}
}  // namespace

// Order matters: the open cells are gathered first, then the planted move takes its cells, then
// the rest are filled. The steps after that work on a board whose open cells have blocks.
void GameUIControl::ArrangeBlock() {
    // The goals that hide something under the blocks deal it before the colours are drawn.
    if (missionType() == MissionType::FindFoot) InitFootState();
    if (missionType() == MissionType::RemoveNumber) InitNumberState();
    // Drops pairs from an earlier arrangement, so no end keeps pointing at an old tile.
    dicWormhole.Clear();
    std::vector<BoardTile*> open;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t) continue;
            if (IsOpenCell(t)) open.push_back(t);
            // Wormholes pair by index: blocks fall into the Out end and come out of the In end.
            if (BoardTileFeatureControl* fc = t->featureControl()) {
                if (const Wormhole* hole = fc->GetTileFeature<Wormhole>("Wormhole")) {
                    WormholePair* pair = dicWormhole.Find(hole->pairIndex());
                    // Whichever end is met first creates the pair; the other end finds it by index
                    // and fills the remaining side.
                    if (!pair) pair = &dicWormhole.Set(hole->pairIndex(), WormholePair{});
                    (hole->holeType() == WormholeType::In ? pair->_enterance : pair->_exit) = TileRef(t);
                }
                if (t->block()) t->block()->SetIsBlockHidden(fc->InvisableBlockInJelly());
            }
            if (t->HasTileFeature(TileProperty::ChainCreator)) _hasChainCreator = true;
        }
    if (!open.empty()) {
        // Takes the cells it colours out of open, so SetArrangeRandom can't recolour the planted
        // move.
        SetFirstMatchable(open);
        SetArrangeRandom(open);
    }
    CheckComponent();
    SetRailGroup();
    ShowPaper();
    ShowPinwheel();
    ShowJewelBox();
    // Gift boxes take their first colour and count when play starts (ShowGiftBox): a random box
    // shows its question mark over the start show, not a colour that changes as play begins.
}

// Runs after the colouring, because cells that started empty only get their block there.
void GameUIControl::CheckComponent() {
    EachTile(*this, [](BoardTile* t) {
        if (Block* b = t->block()) b->SetRandomComponent();
    });
}

void GameUIControl::ShowPaper() {
    EachTile(*this, [](BoardTile* t) {
        if (Paper* p = t->featureControl() ? t->featureControl()->GetTileFeature<Paper>("Paper") : nullptr)
            p->ResetPaper();
    });
}

void GameUIControl::ShowPinwheel() {
    EachTile(*this, [](BoardTile* t) {
        if (Pinwheel* p = t->featureControl() ? t->featureControl()->GetTileFeature<Pinwheel>("Pinwheel") : nullptr)
            p->SetRandomWheel();
    });
}

void GameUIControl::ShowJewelBox() {
    EachTile(*this, [](BoardTile* t) {
        if (JewelBox* j = t->featureControl() ? t->featureControl()->GetTileFeature<JewelBox>("JewelBox") : nullptr)
            j->SetRandomJewel();
    });
}

// Tries the candidates in random order, each in up to four directions, for a pattern of three
// cells that can share one colour without making a run already. The first success is written to
// the board and its cells leave lstTile. If no candidate works, the board and the list stay
// unchanged.
void GameUIControl::SetFirstMatchable(std::vector<BoardTile*>& lstTile) {
    std::vector<BoardTile*> candidates;
    // Cells reserved by a mole can't start the search, but they stay in lstTile and are coloured
    // later with the rest.
    for (BoardTile* t : lstTile)
        if (!t->IsReservedByMoleOnFirstTurn()) candidates.push_back(t);
    // Holds positions in candidates, not tiles. One is removed each round, so 20 candidates mean
    // at most 20 rounds.
    std::vector<int> index;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) index.push_back(i);

    while (!index.empty()) {
        const int m = KRandom::Range(0, static_cast<int>(index.size()));
        BoardTile* candidate = candidates[index[m]];
        std::vector<BoardTile*> pattern;
        Category chosen = Category::None;
        bool success = false;
        for (int d = 0; d < 4 && !success; ++d) {
            pattern = FindFirstMatchList(candidate, static_cast<VXDirection>(d), false);
            if (pattern.size() != 3) continue;
            bool noHappiness = false, failed = false;
            Category fixed = Category::None;
            for (BoardTile* cell : pattern) {
                Block* b = cell->block();
                // One prison cell or one block with a feature is enough to restrict the colours
                // for the whole pattern.
                if (cell->IsPrison() || (b && b->feature() != FeatureCategory::None)) noHappiness = true;
                // A block with a set colour decides the colour of all three cells. Colours 1,
                // Random, 1 fix the pattern to 1, while 1 and 2 together rule it out. A colour at
                // or above _maxCategory also fails: with a maximum of 5, colour 5 is refused.
                if (b && b->category() != Category::Random) {
                    const Category c = b->category();
                    if (static_cast<int>(c) >= _maxCategory ||
                        (fixed != Category::None && static_cast<int>(fixed) >= _maxCategory))
                        failed = true;
                    else if (fixed != Category::None && fixed != c)
                        failed = true;
                    else
                        fixed = c;
                }
                engine::Log::Debug("SetFirstMatchable tile x = {} y = {}", cell->x(), cell->y());
                if (failed) break;
            }
            // Goes on to the next direction of the same candidate; the candidate itself is dropped
            // only after all four.
            if (failed) continue;
            std::vector<Category> colours;
            if (fixed != Category::None)
                colours.push_back(fixed);
            else {
                colours = GetUsableCategory(noHappiness, Category::None);
                // Shuffled because the loop below stops at the first suitable colour, which would
                // otherwise favour the front of the list.
                if (colours.size() >= 2) Extension::RandomSort(colours);
            }
            // With such a block in the pattern, Happiness is refused below even when it was the
            // fixed colour.
            bool anySpecial = false;
            for (BoardTile* cell : pattern)
                if (cell->block() && cell->block()->feature() != FeatureCategory::None) anySpecial = true;
            bool lastPassed = false;
            chosen = Category::None;
            for (Category c : colours) {
                bool passes = true;
                // Each of the three cells is tested along both axes; a single match rejects the
                // colour, since the move must still be waiting for the player.
                for (BoardTile* cell : pattern)
                    if (HasMatch(cell, c, VXDirection::North, VXDirection::South, &pattern) ||
                        HasMatch(cell, c, VXDirection::East, VXDirection::West, &pattern)) {
                        passes = false;
                        break;
                    }
                lastPassed = passes;
                if (!passes) continue;
                // Any other passing colour is final and ends the search.
                if (c != Category::Happiness) {
                    chosen = c;
                    break;
                }
                if (!anySpecial)
                    chosen = c;  // noted; a later passing colour replaces it
                else
                    lastPassed = false;
            }
            success = lastPassed && chosen != Category::None;
        }
        // Removed whether or not it worked, which is what makes the loop end.
        index.erase(index.begin() + m);
        if (!success) continue;
        for (BoardTile* cell : pattern) {
            // A Random block keeps its object and only gets a colour; an empty cell gets a new
            // block.
            if (Block* b = cell->block())
                b->SetCategory(chosen);
            else
                cell->AddBlock(chosen);
            std::erase(candidates, cell);
            std::erase(lstTile, cell);
            // A mole under the planted move stays down, so the move is still there to make.
            if (Mole* mole = cell->featureControl() ? cell->featureControl()->GetTileFeature<Mole>("Mole") : nullptr) {
                mole->SetCantMoleOut(true);
                engine::Log::Debug("SetFirstMatchable  Mole x = {} y = {}", cell->x(), cell->y());
            }
        }
        return;
    }
}

// Fills the cells from front to back and leaves the caller's list empty. Each colour is set before
// the next cell is looked at, so later cells are tested against the earlier ones.
void GameUIControl::SetArrangeRandom(std::vector<BoardTile*>& lstArrage) {
    const auto all = GetUsableCategory(false, Category::None);
    const auto noHappiness = GetUsableCategory(true, Category::None);
    while (!lstArrage.empty()) {
        BoardTile* cell = lstArrage.front();
        Block* b = cell->block();
        // Dice is masked out: a block whose only feature is Dice draws from the full list, while
        // Dice together with another feature is restricted.
        const bool restricted = cell->IsPrison() || (b && (Bits(b->feature()) & ~Bits(FeatureCategory::Dice)) != 0);
        std::vector<Category> allowed;
        for (Category c : restricted ? noHappiness : all)
            if (!HasMatch(cell, c, VXDirection::North, VXDirection::South, nullptr) &&
                !HasMatch(cell, c, VXDirection::East, VXDirection::West, nullptr))
                allowed.push_back(c);
        const Category colour = CaculateChanceCategory(GetChanceCategory(&allowed));
        // When every colour would make a run, the drawn one is ignored and the highest colour is
        // used, for example 4 with _maxCategory 5.
        const Category use = allowed.empty() ? static_cast<Category>(_maxCategory - 1) : colour;
        if (b)
            b->SetCategory(use);
        else
            cell->AddBlock(use);
        lstArrage.erase(lstArrage.begin());
    }
}

// Accepts the bounds in either order. The + 1 is there because Range leaves out its upper end:
// bounds 6 and 1 become Range(1, 7), which gives 1 to 6.
int GameUIControl::RollDice() const {
    const auto [low, high] = std::minmax(diceMin, diceMax);
    return KRandom::Range(low, high + 1);
}

}  // namespace game::puzzle
