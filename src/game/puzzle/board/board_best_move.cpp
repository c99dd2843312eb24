// A goal-seeking choice of swap, for the playtest bot: every legal swap is tried on the
// board and undone, and scored by what its runs would bring towards the goal.
#include "game/puzzle/board/best_move.h"

#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {

// What one block of a run is worth: a colour still wanted by the goal counts most,
// a special made or set off counts next, anything else a little.
int Worth(const Block* b, const std::vector<MissionCounter>& wanted) {
    int worth = 1;
    for (auto& c : wanted)
        if (!c.complete() && c.category != Category::None && c.category == b->category()) worth += 10;
    if (b->IsPopCategory()) worth += 6;
    // The number block whose turn it is: the only way the RemoveNumber goal moves on.
    if (b->feature() == FeatureCategory::Number && !b->IsNumberBlockDisable()) worth += 20;
    return worth;
}

const FishingHole* FishingHoleOf(const BoardTile* t) {
    return t->featureControl() ? t->featureControl()->GetTileFeature<FishingHole>("FishingHole") : nullptr;
}

// A run beside a gimmick that wants hits (a mole out, a jewel box, a pinwheel wing or a
// colour stone of the run's colour, a sushi plate, or a fishing hole ready to cast or with
// a fish biting) is worth more.
int Beside(const Block* b) {
    BoardTile* t = b->tile();
    if (!t) return 0;
    int worth = 0;
    for (BoardTile* n : t->GetAdjacentList()) {
        if (n->isMoleOut()) worth += 8;
        if (n->isJewelBox()) worth += 4;
        BoardTileFeatureControl* fc = n->featureControl();
        if (n->isPinwheel() && fc && fc->CanDamage({b->category()})) worth += 6;
        // A colour stone half facing the run and of its colour.
        if (fc && n->HasTileFeature(TileProperty::ColorStone) &&
            (fc->CanDamageLeft(t, {b->category()}) || fc->CanDamageRight(t, {b->category()})))
            worth += 6;
        if (fc && n->HasTileFeature(TileProperty::SquareColorStone) && fc->CanDamage({b->category()})) worth += 6;
        if (n->block() && n->block()->feature() == FeatureCategory::Sushi) worth += 6;
        if (const FishingHole* hole = FishingHoleOf(n)) {
            if (hole->state() == FishingHole::FishigState::TAKE_BAIT) worth += 14;
            if (hole->state() == FishingHole::FishigState::FISHING_READY) worth += 6;
        }
    }
    return worth;
}

// The runs of three that the blocks already on the board would make by falling into the
// cells a swap's runs empty (the new blocks from above are unknown and left out): the chain
// a careless player does not see, but the bot can avoid.
int KnownFalls(GameUIControl& board, const std::vector<MatchList>& runs) {
    const int w = board.BOARD_WIDTH, h = board.BOARD_HEIGHT;
    std::vector<int> grid(static_cast<size_t>(w * h), -1);  // a colour, -1 none or unknown
    std::vector<bool> emptied(grid.size(), false);
    auto at = [&](int x, int y) { return static_cast<size_t>(y * w + x); };
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (BoardTile* t = board.GetBoardTile(x, y); t && t->block() && IsValidCategory(t->block()->category()))
                grid[at(x, y)] = static_cast<int>(t->block()->category());
    for (auto& m : runs)
        for (auto& blk : m._lstBlock)
            if (blk && blk->tile()) emptied[at(blk->tile()->x(), blk->tile()->y())] = true;
    // Each column closes its emptied cells from above; the top fills with unknowns.
    for (int x = 0; x < w; ++x) {
        std::vector<int> kept;
        bool moved = false;
        for (int y = 0; y < h; ++y) {
            if (emptied[at(x, y)]) {
                moved = true;
                continue;
            }
            kept.push_back(grid[at(x, y)]);
        }
        if (!moved) continue;
        for (int y = 0; y < h; ++y)
            grid[at(x, y)] = y < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(y)] : -1;
    }
    int runsMade = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = grid[at(x, y)];
            if (c < 0) continue;
            if (x + 2 < w && grid[at(x + 1, y)] == c && grid[at(x + 2, y)] == c) ++runsMade;
            if (y + 2 < h && grid[at(x, y + 1)] == c && grid[at(x, y + 2)] == c) ++runsMade;
        }
    return runsMade;
}

// The careless player's weights: any help to the goal counts above the top-row preference,
// a special swap above everything else.
constexpr int kHarm = 100;
constexpr int kHarmSpecialSwap = 100000;

}  // namespace

std::optional<BestMove> FindBestMove(GameUIControl& board, const GameControl* control, MoveChoice choice) {
    const std::vector<MissionCounter> wanted =
        control ? control->missionControl.Counters() : std::vector<MissionCounter>{};
    std::optional<BestMove> best;
    int bestHarm = 0;
    for (int x = 0; x < board.BOARD_WIDTH; ++x)
        for (int y = 0; y < board.BOARD_HEIGHT; ++y)
            for (VXDirection d : {VXDirection::East, VXDirection::North}) {
                BoardTile* a = board.GetBoardTile(x, y);
                BoardTile* n = a ? a->GetBoardTile(d) : nullptr;
                if (!a || !n || !a->block() || !n->block() || a->IsFixedProperty() || n->IsFixedProperty()) continue;
                if (control && control->BlockedWall(d, a, n)) continue;
                Block* first = a->block();
                Block* second = n->block();
                int score = 0;
                // What the swap gives the goal, for the careless player to avoid: a block the goal
                // wants, a special made, set off or swapped, or a gimmick hit outweighs any plain run.
                int harm = 0;
                if (GameControl::IsSpecialSwap(first, second)) {
                    score = 40 + Worth(first, wanted) + Worth(second, wanted);
                    harm = kHarmSpecialSwap;
                } else {
                    first->SwapBlock(second);
                    if (board.CheckBreakable(false))
                        for (auto& m : board.GetBreakableList()) {
                            if (m.matchCount() >= 4) harm += kHarm;
                            for (auto& blk : m._lstBlock)
                                if (blk) {
                                    const int worth = Worth(blk.Get(), wanted);
                                    const int beside = Beside(blk.Get());
                                    score += worth + beside + (m.matchCount() >= 4 ? 3 : 0);
                                    harm += (worth > 1 ? kHarm : 0) + (beside > 0 ? kHarm : 0);
                                }
                        }
                    if (choice == MoveChoice::Weakest && score > 0)
                        harm += kHarm * KnownFalls(board, board.GetBreakableList());
                    second->SwapBlock(first);
                    board.GetBreakableList().clear();
                    board.GetBurstTileList().Clear();
                }
                if (score <= 0) continue;
                // The careless player also keeps to the top rows, where a run brings down no
                // chain of falls.
                const bool better =
                    !best || (choice == MoveChoice::Best ? score > best->score
                                                         : harm < bestHarm || (harm == bestHarm && y > best->from.y));
                if (better) {
                    best = BestMove{{x, y}, {n->x(), n->y()}, score};
                    bestHarm = harm;
                }
            }
    return best;
}

}  // namespace game::puzzle
