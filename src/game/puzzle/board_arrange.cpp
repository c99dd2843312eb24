// The first arrangement: one planted move, then colours that make no run.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/puzzle/block.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/list_shuffle.h"
#include "game/puzzle/tile_feature_control.h"
#include "game/puzzle/tile_gift_box.h"
#include "game/puzzle/tile_gimmicks.h"
#include "game/puzzle/tile_jewel_box.h"
#include "game/puzzle/tile_pinwheel.h"

namespace game::puzzle {

namespace {
// A cell with no block is open, and so is one whose block is still Random. A block that already
// has its colour keeps the cell out of the list, so SetArrangeRandom draws nothing for it.
bool IsOpenCell(BoardTile* t) {
    if (!t->IsMatchable() || t->startState() != StartState::None) return false;
    return !t->block() || t->block()->category() == Category::Random;
}
}  // namespace

// Gathers the open cells in one pass, then plants the move before filling the rest, because the
// fill tests each colour against what already stands on the board. The features that draw their
// own colours or counts follow once the blocks are set.
void GameUIControl::ArrangeBlock() {
    // TODO(puzzle): the foot and number start-ups run here for their goals.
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
                    // Whichever end is met first creates the entry and the other end fills the
                    // remaining half, so the order in which the pass reaches them does not matter.
                    if (!pair) pair = &dicWormhole.Set(hole->pairIndex(), WormholePair{});
                    (hole->holeType() == WormholeType::In ? pair->_enterance : pair->_exit) = TileRef(t);
                }
                // The flag is written both ways, so a block is also shown again when the feature
                // control answers false.
                if (t->block()) t->block()->SetIsBlockHidden(fc->InvisableBlockInJelly());
            }
            if (t->HasTileFeature(TileProperty::ChainCreator)) _hasChainCreator = true;
        }
    if (!open.empty()) {
        // Takes the cells it plants out of the list, so the random fill after it cannot overwrite
        // the move.
        SetFirstMatchable(open);
        SetArrangeRandom(open);
    }
    // Paper takes its first colour, gift boxes their first count, column by column.
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->featureControl()) {
                if (Paper* p = t->featureControl()->GetTileFeature<Paper>("Paper")) p->ResetPaper();
                if (GiftBox* g = t->featureControl()->GetTileFeature<GiftBox>("GiftBox")) g->ResetGiftBox();
            }
    // Pinwheels and jewel boxes draw their open colours, column by column.
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->featureControl()) {
                if (Pinwheel* p = t->featureControl()->GetTileFeature<Pinwheel>("Pinwheel")) p->SetRandomWheel();
                if (JewelBox* j = t->featureControl()->GetTileFeature<JewelBox>("JewelBox")) j->SetRandomJewel();
            }
    // TODO(puzzle): CheckComponent.
    SetRailGroup();
    // Comes last, so it works on a board whose open cells already have their colours.
    if (missionType() == MissionType::MakeWaffle) ArrangeWaffleMission();
}

// Tries candidate cells in random order, each at most once, until the three cells of a pattern can
// share one colour. If no candidate works, lstTile is left as it was and no move is planted.
void GameUIControl::SetFirstMatchable(std::vector<BoardTile*>& lstTile) {
    std::vector<BoardTile*> candidates;
    for (BoardTile* t : lstTile)
        if (!t->IsReservedByMoleOnFirstTurn()) candidates.push_back(t);
    // Holds positions in candidates. Only this list shrinks while searching, so the remaining
    // positions stay valid; candidates itself is changed after a success, just before returning.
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
            // Anything but exactly three cells is no pattern, and the next of the four directions
            // is tried.
            if (pattern.size() != 3) continue;
            bool noHappiness = false, failed = false;
            Category fixed = Category::None;
            for (BoardTile* cell : pattern) {
                Block* b = cell->block();
                // One prison cell or one block with a feature sets the flag for the whole pattern,
                // because all three cells will share the colour.
                if (cell->IsPrison() || (b && b->feature() != FeatureCategory::None)) noHappiness = true;
                if (b && b->category() != Category::Random) {
                    const Category c = b->category();
                    // Colours already on the pattern must agree and lie below _maxCategory. With a
                    // maximum of 5, cells of 2, Random and 2 fix the colour at 2, cells of 2 and 3
                    // fail, and a cell of 5 fails at once.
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
            if (failed) continue;
            std::vector<Category> colours;
            // A fixed colour is the sole choice; otherwise the usable colours are shuffled, so
            // that the first one to pass is a random one.
            if (fixed != Category::None)
                colours.push_back(fixed);
            else {
                colours = GetUsableCategory(noHappiness, Category::None);
                if (colours.size() >= 2) RandomSort(colours);
            }
            bool anySpecial = false;
            for (BoardTile* cell : pattern)
                if (cell->block() && cell->block()->feature() != FeatureCategory::None) anySpecial = true;
            bool lastPassed = false;
            chosen = Category::None;
            for (Category c : colours) {
                bool passes = true;
                // One cell that would complete a run along either axis rules the colour out for
                // the whole pattern, as the planted move must not be a finished match.
                for (BoardTile* cell : pattern)
                    if (HasMatch(cell, c, VXDirection::North, VXDirection::South, &pattern) ||
                        HasMatch(cell, c, VXDirection::East, VXDirection::West, &pattern)) {
                        passes = false;
                        break;
                    }
                lastPassed = passes;
                if (!passes) continue;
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
        // Dropped whether or not the pattern worked, so a failed cell is not drawn again and the
        // loop comes to an end.
        index.erase(index.begin() + m);
        if (!success) continue;
        for (BoardTile* cell : pattern) {
            if (Block* b = cell->block())
                b->SetCategory(chosen);
            else
                cell->AddBlock(chosen);
            std::erase(candidates, cell);
            std::erase(lstTile, cell);
            if (cell->HasTileFeature(TileProperty::Mole)) {
                // TODO(puzzle): that mole may not come out on the first turn.
                engine::Log::Debug("SetFirstMatchable  Mole x = {} y = {}", cell->x(), cell->y());
            }
        }
        return;
    }
}

// Works from the front and empties the caller's list. Each colour is placed before the next cell
// is tested, so later cells are checked against earlier ones.
void GameUIControl::SetArrangeRandom(std::vector<BoardTile*>& lstArrage) {
    const auto all = GetUsableCategory(false, Category::None);
    const auto noHappiness = GetUsableCategory(true, Category::None);
    while (!lstArrage.empty()) {
        BoardTile* cell = lstArrage.front();
        Block* b = cell->block();
        // The Dice bit is masked out first: a block with no other feature bit still draws from the
        // full list, while any further bit, or a prison, switches to the restricted one.
        const bool restricted = cell->IsPrison() || (b && (Bits(b->feature()) & ~Bits(FeatureCategory::Dice)) != 0);
        std::vector<Category> allowed;
        for (Category c : restricted ? noHappiness : all)
            if (!HasMatch(cell, c, VXDirection::North, VXDirection::South, nullptr) &&
                !HasMatch(cell, c, VXDirection::East, VXDirection::West, nullptr))
                allowed.push_back(c);
        const Category colour = CaculateChanceCategory(GetChanceCategory(&allowed));
        // When each colour would make a run, the drawn one is dropped for the highest below the
        // limit, such as 4 when _maxCategory is 5.
        const Category use = allowed.empty() ? static_cast<Category>(_maxCategory - 1) : colour;
        if (b)
            b->SetCategory(use);
        else
            cell->AddBlock(use);
        lstArrage.erase(lstArrage.begin());
    }
}

}  // namespace game::puzzle
