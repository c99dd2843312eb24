// Board queries, the per-frame fall driver and burst order.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

namespace {
// FallBlocks visits the keys 0 to 21 of _dicMove, so a cell filed under a higher key would not be
// moved.
constexpr int kHighestFallKey = 21;  // rows 0 to 10
}

// Scans the row through baseTile for West, or its column below row BOARD_HEIGHT - 1 for South. The
// scan is not limited to one side of baseTile, which can itself be in the result. Any other
// direction, or a null base, gives an empty set. None for the state or the property switches that
// filter off; with both given, a cell must pass both.
OrderedSet<GameUIControl::TileRef> GameUIControl::GetBoardTileLine(BoardTile* baseTile, VXDirection direction,
                                                                   TileState tileState,
                                                                   TileProperty tileProperty) const {
    OrderedSet<TileRef> out;
    if (!baseTile) return out;
    auto take = [&](BoardTile* t) {
        if (!t) return;
        const bool prop = tileProperty == TileProperty::None || t->HasTileFeature(tileProperty);
        if (tileState == TileState::None ? prop : (t->state() == tileState && prop)) out.Add(TileRef(t));
    };
    if (direction == VXDirection::West)
        for (int x = BOARD_WIDTH - 1; x >= 0; --x) take(GetBoardTile(x, baseTile->y()));
    else if (direction == VXDirection::South)
        for (int y = BOARD_HEIGHT - 2; y >= 0; --y) take(GetBoardTile(baseTile->x(), y));
    return out;
}

// Follows the neighbour links away from baseTile, which is left out. Cells that are not Normal are
// stepped over without ending the walk; it ends at a missing neighbour or when the links lead back
// to baseTile.
OrderedSet<GameUIControl::TileRef> GameUIControl::GetBoardTileLineByDirection(BoardTile* baseTile,
                                                                              VXDirection direction) const {
    OrderedSet<TileRef> out;
    if (!baseTile) return out;
    for (BoardTile* t = baseTile->GetBoardTile(direction); t && t != baseTile; t = t->GetBoardTile(direction))
        if (t->state() == TileState::Normal) out.Add(TileRef(t));
    return out;
}

std::vector<BoardTile*> GameUIControl::GetBreakableBoardTiles() const {
    std::vector<BoardTile*> out;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && t->state() == TileState::Normal) out.push_back(t);
    return out;
}

std::vector<BoardTile*> GameUIControl::GetSameCategoryBlocks(Category category) const {
    // Foot blocks and popcorn pots keep their colour only for the look, and a block deep in
    // jelly cannot be reached by colour.
    std::vector<BoardTile*> out;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->state() != TileState::Normal || !t->block() || t->block()->category() != category ||
                t->isMoleOut())
                continue;
            const FeatureCategory f = t->block()->feature();
            if (f == FeatureCategory::Foot || f == FeatureCategory::PopcornPot) continue;
            if (const BoardTileFeatureControl* fc = t->featureControl(); fc && fc->InvisableBlockInJelly()) continue;
            out.push_back(t);
        }
    return out;
}

// Refiles the cells that FallBlocks will drive. The comparison leans on the order of TileState:
// Empty and the values below it are left out. Each block also forgets its previous direction.
void GameUIControl::CheckFallBlock() {
    RemoveAllMove();
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || static_cast<int>(t->state()) <= static_cast<int>(TileState::Empty)) continue;
            AddMove(t);
            if (t->block()) t->block()->SetPrevDirection(VXDirection::None);
        }
}

// Advances the fall by one frame and returns how many cells reported a move; zero means that
// nothing moved in this frame.
int GameUIControl::FallBlocks() {
    int moving = 0;
    const float dt = engine::Time::Delta();
    for (int key = 0; key <= kHighestFallKey; ++key) {
        auto it = _dicMove.find(key);
        if (it == _dicMove.end() || it->second.empty()) continue;
        const auto cells = it->second;  // a snapshot: cells may change while they move
        // A new draw for each key that has cells decides which end of its list goes first, so
        // neither end is favoured all the time.
        if (KRandom::Range(0, 2) == 1) {
            for (auto& t : cells)
                if (t && t->CheckMoveBlock(dt)) ++moving;
        } else {
            for (auto r = cells.rbegin(); r != cells.rend(); ++r)
                if (*r && (*r)->CheckMoveBlock(dt)) ++moving;
        }
    }
    return moving;
}

// A negative result puts a before b. Prison is tested first, so an imprisoned pop block ranks 0
// and not 3. An imprisoned cell against a plain block compares 0 with 2 and gives -1; two plain
// blocks tie at 0. Both pointers must be non-null.
int GameUIControl::CompareBurstPriority(BoardTile* a, BoardTile* b) {
    auto rank = [](BoardTile* t) {
        if (t->IsPrison()) return 0;
        if (!t->block()) return 1;
        return t->block()->IsPopCategory() ? 3 : 2;
    };
    const int ra = rank(a), rb = rank(b);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// BurstAllTiles is with the board-wide bursts (board_bursts.cpp).

void GameUIControl::BurstMatchedTileList() {
    // The set is copied and cleared before the first burst, so cells that a Burst adds wait for
    // the next call and the loop's list stays fixed. Locked cells are skipped, and they leave the
    // set as well.
    const auto cells = _hashBurst.Snapshot();
    _hashBurst.Clear();
    if (cells.empty()) engine::Log::Info("BurstTileList : _hashBurst count = 0");
    // A special block made by this match stays, but its cell still takes the hit and its
    // neighbours are damaged through it.
    for (auto& t : cells)
        if (t && !t->isLocked()) t->Burst(nullptr, true, false);
}

}  // namespace game::puzzle
