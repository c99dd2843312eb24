// Match detection, the move test and refill colour choice.
#include <algorithm>

#include "engine/core/log.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

// Builds the match list from scratch on each call, so matches from the previous check must have
// been used before it. _hashBurst is cleared along with it, as it holds the cells of exactly these
// matches.
bool GameUIControl::CheckBreakable(bool) {
    _lstBreakable.clear();
    _hashBurst.Clear();
    CheckBreakableBlockList();
    return !_lstBreakable.empty();
}

void GameUIControl::CheckBreakableBlockList() {
    // Columns before rows, so a row run is the one that merges into a crossing column run.
    // The top row takes part in no match.
    for (int x = 0; x < BOARD_WIDTH; ++x) FindBreakableBlocks(GetBoardTile(x, BOARD_HEIGHT - 2), VXDirection::South);
    for (int y = 0; y < BOARD_HEIGHT - 1; ++y) FindBreakableBlocks(GetBoardTile(0, y), VXDirection::East);
}

// Walks from the given cell to the edge and collects neighbours of one category into a run. A run
// that ends is saved if it has at least MIN_MATCH blocks and is dropped otherwise.
void GameUIControl::FindBreakableBlocks(BoardTile* target, VXDirection direction) {
    std::vector<Block*> run;
    auto flush = [&] {
        if (static_cast<int>(run.size()) >= MIN_MATCH) SaveBreakeableList(run);
        run.clear();
    };
    for (BoardTile* cell = target; cell; cell = cell->GetBoardTile(direction)) {
        Block* b = cell->block();
        // An empty, locked or unbreakable cell, or a block already set to burst twice, ends the
        // run and belongs to none. Blocks on either side of it therefore never join into one
        // match.
        if (!cell->IsBreakable() || cell->isLocked() || !b || _hashBlockToBurstTwice.Contains(BlockRef(b))) {
            flush();
            continue;
        }
        // A new category ends the run, but this block then starts the next one.
        if (!run.empty() && (b->category() != run.front()->category() || cell->isMoleOut())) flush();
        run.push_back(b);
    }
    // A run that reaches the edge meets no cell that would end it, so it is saved here.
    flush();
}

// Records one straight run, which must not be empty. If it shares a block with an earlier match it
// is merged into that one, so an L, T or cross shape ends up as a single match.
void GameUIControl::SaveBreakeableList(const std::vector<Block*>& match) {
    MatchList found;
    for (Block* b : match) {
        found._lstBlock.push_back(BlockRef(b));
        _hashBurst.Add(TileRef(b->tile()));
    }
    found._categoy = match.front()->category();
    found._direction = VXDirection::None;
    // The length of the straight run alone sets the first feature. It may be raised below when the
    // run merges with a crossing one.
    const int n = static_cast<int>(match.size());
    found._feature = n >= FEATURE_SPECIAL  ? FeatureCategory::Special
                     : n == FEATURE_STRIPE ? FeatureCategory::Stripe
                                           : FeatureCategory::None;

    MatchList* crossing = nullptr;
    for (auto& ref : found._lstBlock)
        for (auto& m : _lstBreakable)
            if (m.Contains(ref)) {
                crossing = &m;  // the first match holding this block; the one noted last wins
                break;
            }
    if (!crossing) {
        _lstBreakable.push_back(std::move(found));
        return;
    }
    bool swapSet = false;
    for (auto& ref : found._lstBlock) {
        // Shared blocks are not added again: two runs of three that cross at one block make a
        // match of five. The first shared block, the corner or crossing, becomes the swap block
        // unless the match already has one.
        if (!crossing->Contains(ref))
            crossing->_lstBlock.push_back(ref);
        else if (!swapSet) {
            swapSet = true;
            if (!crossing->_swapBlock) crossing->_swapBlock = ref;
        }
    }
    // Special comes only from a straight run that is long enough, and once set it is kept. The
    // merged count can give no more than a ribbon, however large the shape grows.
    if (n >= FEATURE_SPECIAL) crossing->_feature = FeatureCategory::Special;
    if (crossing->_feature != FeatureCategory::Special) {
        const int merged = crossing->matchCount();
        if (merged >= FEATURE_RIBBON)
            crossing->_feature = FeatureCategory::Ribbon;
        else if (merged == FEATURE_STRIPE)
            crossing->_feature = FeatureCategory::Stripe;
    }
}

// Joins matches of one category that share blocks. Happiness goes first, and within each group
// Special goes first, giving ranks 0 to 3. The match taken first keeps its own feature when it
// absorbs another, so the order decides which feature survives.
void GameUIControl::MergeBreakable() {
    auto rank = [](const MatchList& m) {
        return (m._categoy == Category::Happiness ? 0 : 2) + (m._feature == FeatureCategory::Special ? 0 : 1);
    };
    StableSort(_lstBreakable.begin(), _lstBreakable.end(),
               [&](const MatchList& a, const MatchList& b) { return rank(a) < rank(b); });
    std::list<MatchList> work(std::make_move_iterator(_lstBreakable.begin()),
                              std::make_move_iterator(_lstBreakable.end()));
    _lstBreakable.clear();
    while (!work.empty()) {
        MatchList main = std::move(work.front());
        work.pop_front();
        // Sharing is tested against the match as it was before absorbing anything. If A touches B
        // and B touches only C, then A takes in B, and C stays a match of its own.
        const MatchList before = main;
        for (auto it = work.begin(); it != work.end();) {
            bool shares = false;
            if (it->_categoy == main._categoy)
                for (auto& b : it->_lstBlock)
                    if (before.Contains(b)) {
                        shares = true;
                        break;
                    }
            if (!shares) {
                ++it;
                continue;
            }
            for (auto& b : it->_lstBlock)
                if (!main.Contains(b)) main._lstBlock.push_back(b);
            it = work.erase(it);
        }
        _lstBreakable.push_back(std::move(main));
    }
}

// Tells whether at least one move is left, trying each block against its neighbours and stopping
// at the first success. Nothing on the board is changed; the swaps are only imagined.
bool GameUIControl::CheckMatchable() {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* cell = GetBoardTile(x, y);
            Block* b = cell ? cell->block() : nullptr;
            if (!b || b->isBubbled() || cell->IsFixedProperty()) continue;
            for (int d = 0; d < 4; ++d) {
                BoardTile* n = cell->GetBoardTile(static_cast<VXDirection>(d));
                Block* nb = n ? n->block() : nullptr;
                if (!nb || n->IsFixedProperty()) continue;
                // Swapping two blocks of one category cannot form a new line, so such a pair
                // counts only when both are of a pop category, with no wall between and no bubble.
                if (b->category() == nb->category()) {
                    if (b->IsPopCategory() && nb->IsPopCategory() && !CheckHasWall(cell, n) && !nb->isBubbled())
                        return true;
                    continue;
                }
                if (CheckHasWall(cell, n)) continue;
                if ((b->feature() == FeatureCategory::Special || (b->IsPopCategory() && nb->IsPopCategory())) &&
                    !n->IsBubbled())
                    return true;
                // Imagines this block in the neighbour's place and looks along the column and the
                // row through it.
                if (FindMatchableBlocks(cell, n, VXDirection::North, VXDirection::South).size() >= 3 ||
                    FindMatchableBlocks(cell, n, VXDirection::East, VXDirection::West).size() >= 3)
                    return true;
            }
        }
    return false;
}

// Lists the blocks that would line up with target's block if it stood at targetPos. The result is
// either empty or has at least three cells: with two matching blocks to the north and none to the
// south it has three.
std::vector<BoardTile*> GameUIControl::FindMatchableBlocks(BoardTile* target, BoardTile* targetPos,
                                                           VXDirection direcFirst, VXDirection direcSecond) {
    std::vector<BoardTile*> list{target};
    const Category colour = target->block()->category();
    for (VXDirection d : {direcFirst, direcSecond}) {
        BoardTile* cell = targetPos->GetBoardTile(d);
        // The way back leads through the cell the block has just left, so that side cannot
        // continue the line.
        if (cell == target) continue;
        while (cell && cell->block() && cell->block()->category() == colour && cell->IsBreakable() &&
               !cell->block()->IsNumberBlockDisable()) {
            list.push_back(cell);
            cell = cell->GetBoardTile(d);
        }
    }
    if (list.size() <= 2) list.clear();
    return list;
}

// The costlier question goes to the blockedWall hook only if one of the two cells has a wall.
// Without a hook, nothing is blocked.
bool GameUIControl::CheckHasWall(BoardTile* first, BoardTile* second) const {
    if (!first || !second) return false;
    if (!first->HasTileFeature(TileProperty::Wall) && !second->HasTileFeature(TileProperty::Wall)) return false;
    return blockedWall ? blockedWall(first->GetAdjacentDirection(second), first, second) : false;
}

// Lists the categories in play, those below _maxCategory, without the ignored one. Happiness is
// also left out for a prison cell. The result can be empty.
std::vector<Category> GameUIControl::GetUsableCategory(bool isPrison, Category ignoreCategory) const {
    std::vector<Category> out;
    for (int c = 0; c < _maxCategory; ++c) {
        auto cat = static_cast<Category>(c);
        if (cat == ignoreCategory || (isPrison && cat == Category::Happiness)) continue;
        out.push_back(cat);
    }
    return out;
}

std::vector<Category> GameUIControl::GetUsableCategory(BoardTile* target, Category ignoreCategory) const {
    // A cell whose block has a feature is treated like a prison, so Happiness is not offered there
    // either. A null cell counts as neither.
    const bool prison =
        target && (target->IsPrison() || (target->block() && target->block()->feature() != FeatureCategory::None));
    return GetUsableCategory(prison, ignoreCategory);
}

// Leaves out the categories of the neighbouring blocks, so the new block matches none beside it.
// That can use up the whole list, and GetRandomCategory has to cope with an empty one. The cell
// must not be null.
std::vector<Category> GameUIControl::GetUnBreakableCategory(BoardTile* target, Category ignoreCategory) const {
    auto list = GetUsableCategory(target, ignoreCategory);
    for (int d = 0; d < 4; ++d)
        if (BoardTile* n = target->GetBoardTile(static_cast<VXDirection>(d)); n && n->block())
            std::erase(list, n->block()->category());
    return list;
}

std::optional<OrderedMap<Category, int>> GameUIControl::GetChanceCategory(const std::vector<Category>* lst) const {
    if (!lst) return std::nullopt;
    OrderedMap<Category, int> map;
    if (lst->empty()) return map;
    // Whole-number shares: three categories get 3333 each, 9999 together. The lost remainder does
    // no harm, because the draw uses the real sum and not 10000.
    const int each = 10000 / static_cast<int>(lst->size());
    for (Category c : *lst) map.Set(c, each);
    return map;
}

std::optional<OrderedMap<Category, int>> GameUIControl::GetChanceCategory(BoardTile* tile,
                                                                          Category ignoreCategory) const {
    if (!tile) {
        engine::Log::Error("Tile is null!!!");
        return std::nullopt;
    }
    auto list = GetUsableCategory(tile, ignoreCategory);
    return GetChanceCategory(&list);
}

// Draws by weight, adding up the chances in category order until they reach the drawn number. With
// three categories at 3333 and a draw of 4000, the first stops at 3333 and the second reaches
// 6666, so the second is chosen. An empty map ends in the last category in play, a missing one in
// None.
Category GameUIControl::CaculateChanceCategory(const std::optional<OrderedMap<Category, int>>& dic) const {
    if (!dic) return Category::None;
    int sum = 0;
    for (auto& [c, chance] : *dic) sum += chance;
    const int r = sum >= 1 ? KRandom::Range(0, sum) : 0;
    int running = 0;
    for (int c = 0; c < _maxCategory; ++c)
        if (const int* chance = dic->Find(static_cast<Category>(c))) {
            running += *chance;
            if (running >= r) return static_cast<Category>(c);
        }
    return static_cast<Category>(_maxCategory - 1);
}

Category GameUIControl::GetRandomCategory(BoardTile* tile, Category ignoreCategory, bool unbreakable) const {
    if (unbreakable) {
        auto list = GetUnBreakableCategory(tile, ignoreCategory);
        if (!list.empty()) return list[KRandom::Range(0, static_cast<int>(list.size()))];
    }
    // The wider choice, also used when the neighbours have ruled out every category. Pink is the
    // last resort if even this list is empty.
    auto list = GetUsableCategory(tile, ignoreCategory);
    if (list.empty()) return Category::Pink;
    return list[KRandom::Range(0, static_cast<int>(list.size()))];
}

// Picks among the categories that would not complete a line of three at this cell. The search
// starts at 1, so the category with value 0 is never drawn, and None means that each candidate
// would make a match.
Category GameUIControl::GetNextNumberCategory(BoardTile* target) const {
    std::vector<Category> list;
    for (int c = 1; c < _maxCategory; ++c) {
        auto cat = static_cast<Category>(c);
        if (!HasMatch(target, cat, VXDirection::North, VXDirection::South, nullptr) &&
            !HasMatch(target, cat, VXDirection::West, VXDirection::East, nullptr))
            list.push_back(cat);
    }
    if (list.empty()) return Category::None;
    return list[KRandom::Range(0, static_cast<int>(list.size()))];
}

// The cell itself counts as one, and both directions add to the same count, so one match on each
// side is enough. Two cells per side suffice, as two on one side already make three. A cell
// without a block counts if it is in lstMatch; without that list it ends the walk.
bool GameUIControl::HasMatch(BoardTile* target, Category caterogy, VXDirection startDir, VXDirection endDir,
                             const std::vector<BoardTile*>* lstMatch) const {
    int count = 1;
    auto walk = [&](VXDirection d) {
        BoardTile* cell = target->GetBoardTile(d);
        for (int i = 0; i < 2 && cell; ++i, cell = cell->GetBoardTile(d)) {
            const bool counts =
                cell->block() ? cell->block()->category() == caterogy
                              : lstMatch && std::find(lstMatch->begin(), lstMatch->end(), cell) != lstMatch->end();
            if (!counts) break;
            ++count;
        }
    };
    walk(startDir);
    if (count > 2) return true;
    walk(endDir);
    return count > 2;
}

}  // namespace game::puzzle
